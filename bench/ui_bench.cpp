/*
 * Times two stages of drawing the interface: rasterising glyphs after the atlas is emptied, and
 * filling a draw list from a panel built beforehand. Each benchmark does its setup ahead of the
 * timed loop and adds its own counters to the time. The first works on the shared font library,
 * the second on an engine it creates for itself.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "AllocCounter.h"
#include "content/ShowcasePanel.h"
#include "platform/app/Backends.h"
#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiDrawList.h"

namespace {

// One menu line per language, as the interface shows them.
constexpr const char* kTexts[] = {
    "Ready? Tap the gas and race! Garage Options Coins 0123456789",
    "¡Pulsa y corre! Año de récords, garaje, opciones",
    "准备好了吗？点击油门开始比赛 车库 选项 金币 最高分",
    "Готовы? Жмите газ — вперёд! Гараж Настройки Монеты",
    "Bereit? Größte Straßenjagd! Garage Einstellungen Münzen",
    "Începe cursa în oraș și câștigă țintă! Garaj Setări",
    "Pronto? Acelere — ação total! Garagem Opções Moedas",
    "준비됐나요? 탭하여 레이스 시작 차고 설정 코인 최고 점수",
    "İleri! Güçlü araç, yağmurda hızlı öncü sürüş Garaj Ayarlar",
    "Prêt ? Touchez pour démarrer la course Garage Réglages",
    "Pronto? Tocca per iniziare, più veloce! Garage Opzioni",
};

// Rasterising every character of the eleven languages into an empty atlas, at a body size and a
// bold title size with its two-pixel outline: what the first frame of a menu pays.
void BM_GlyphAtlasElevenLanguages(benchmark::State& state) {
    pf::Log::SetQuiet(true);
    pf::FontLibrary& fonts = pf::FontLibrary::Get();
    // Called ahead of the loop so that any work it does on first use stays out of the timing.
    fonts.available();
    size_t glyphs = 0;
    for (auto _ : state) {
        // Emptied on every pass, or the later passes would only look up what the first one
        // rasterised.
        fonts.Clear();
        glyphs = 0;
        for (const char* t : kTexts) {
            std::string_view s = t;
            // DecodeUtf8 moves i past the character it reads, so the loop needs no step of its
            // own.
            for (size_t i = 0; i < s.size();) {
                uint32_t cp = pf::DecodeUtf8(s, i);
                benchmark::DoNotOptimize(fonts.Glyph(cp, 22, false));
                benchmark::DoNotOptimize(fonts.Glyph(cp, 32, true));
                benchmark::DoNotOptimize(fonts.Halo(cp, 32, true, 8));
                // Counts requests, not distinct glyphs: the six characters of "Ready?" add 18, and
                // a repeated letter counts again.
                glyphs += 3;
            }
        }
    }
    state.counters["glyphs"] = double(glyphs);
    state.counters["pages"] = fonts.pageCount();
}
BENCHMARK(BM_GlyphAtlasElevenLanguages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Filling the interface draw list for the showcase panel once warm (layouts cached).
void BM_UiFrameFill(benchmark::State& state) {
    pf::Log::SetQuiet(true);
    pf::Screen::SetSize(1280, 720);
    pf::Engine engine(std::make_unique<pf::ManualClock>());
    engine.AddModule(pf::CreateUiModule());
    int index = engine.AddScene("UiBench", [](pf::Scene& s) { zx::BuildShowcasePanel(s); });
    engine.LoadSceneImmediate(index);
    pf::UiDrawSource fill = pf::GetUiDrawSource();
    pf::UiDrawList list;
    // This untimed fill pays for the first layouts. The same list is then filled in the loop.
    fill(list, 1280, 720);
    uint64_t allocations = 0;
    for (auto _ : state) {
        // A new scope per pass, read right after the fill, keeps the benchmark's own work out of
        // the count.
        bench::AllocationScope scope;
        fill(list, 1280, 720);
        allocations += scope.count();
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["allocsPerFrame"] = double(allocations) / double(state.iterations());
    state.counters["vertices"] = double(list.vertices.size());
    state.counters["commands"] = double(list.commands.size());
}
BENCHMARK(BM_UiFrameFill)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
