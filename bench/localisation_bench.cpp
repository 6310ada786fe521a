// Text costs on the hot path: the HUD formats six numbers every frame, and a panel refreshes its
// localised labels each time it is shown.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "localisation/XTextCatalogue.h"
#include "platform/text/XNumberFormat.h"

namespace {

// One HUD frame's numbers, written into strings that keep their capacity across frames.
void BM_HudNumbersPerFrame(benchmark::State& state) {
    std::string texts[6];
    for (auto& t : texts)
        t.reserve(32);
    float v = 1234.5678f;
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        v += 0.37f;
        texts[0].clear(), XNumberFormat::AppendFixed(texts[0], v, 0);
        texts[1].clear(), XNumberFormat::AppendFixed(texts[1], v * 0.1f, 0);
        texts[2].clear(), XNumberFormat::AppendFixed(texts[2], v * 0.001f, 2);
        texts[3].clear(), XNumberFormat::AppendFixed(texts[3], v * 0.01f, 1);
        texts[4].clear(), XNumberFormat::AppendFixed(texts[4], v * 0.02f, 1);
        texts[5].clear(), XNumberFormat::AppendInteger(texts[5], static_cast<long long>(v) % 50);
        benchmark::DoNotOptimize(texts);
        allocations += scope.count();
    }
    state.counters["allocs_per_frame"] =
        double(allocations) / double(state.iterations() ? state.iterations() : 1);
}
BENCHMARK(BM_HudNumbersPerFrame);

// Looking up a label's text, as one widget does when its panel is shown.
void BM_CatalogueLookup(benchmark::State& state) {
    const XTextCatalogue& cat = XTextCatalogue::Game();
    const char* ids[] = {"XMAIN MENU", "XTutorialCompleteText", "XPerformanceText", "XNoSuchText"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cat.Text(ids[i & 3], "German"));
        ++i;
    }
}
BENCHMARK(BM_CatalogueLookup);

} // namespace
