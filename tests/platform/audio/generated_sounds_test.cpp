#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/sounds/GeneratedSounds.h"
#include "platform/audio/AudioClip.h"

namespace {

// The largest step between neighbouring samples that the clip itself takes 999 times in 1000.
float TypicalLargeStep(const pf::AudioClip& c, int channel) {
    std::vector<float> d;
    size_t ch = size_t(c.channels);
    for (size_t i = 1; i < c.frames(); ++i)
        d.push_back(std::fabs(float(c.samples[i * ch + size_t(channel)]) - float(c.samples[(i - 1) * ch + size_t(channel)])));
    std::sort(d.begin(), d.end());
    return d.empty() ? 0.0f : d[d.size() * 999 / 1000];
}

TEST(GeneratedSounds, RegistersEveryNameLazilyAndRendersIt) {
    zx::RegisterGeneratedSounds();
    zx::RegisterGeneratedSounds(); // twice is harmless
    const std::set<std::string> loops = {"EngineIdle", "EngineLow", "EngineHigh", "TrafficEngine", "Horn",
                                         "Siren",      "CountTick", "NitrousHiss", "Music1", "Music2",
                                         "Music3",     "Music4",    "Music5",      "Music6"};
    ASSERT_GE(zx::GeneratedSoundNames().size(), 21u);
    for (const std::string& name : zx::GeneratedSoundNames()) {
        SCOPED_TRACE(name);
        pf::AudioClipPtr clip = pf::AudioClips::Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(pf::AudioClips::Find(name), clip) << "made once, then shared";
        bool music = name.rfind("Music", 0) == 0;
        EXPECT_EQ(clip->channels, music ? 2 : 1) << "effects must be mono to be placed in the world";
        EXPECT_GT(clip->length(), music ? 28.0f : 0.05f);

        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32000) << "never at full scale, so nothing clips";
        // The loops are levelled from their loudest frame without the mix ever being held whole, so
        // the level is worked out rather than measured: the loudest sample must land on it exactly.
        if (music) {
            EXPECT_EQ(peak, std::lround(0.85f * 32767.0f)) << "every loop peaks at the same level";
        }

        for (int ch = 0; ch < clip->channels; ++ch) {
            size_t last = (clip->frames() - 1) * size_t(clip->channels) + size_t(ch);
            float first = clip->samples[size_t(ch)], end = clip->samples[last];
            if (loops.count(name)) {
                // Wrapping from the end to the start must be no bigger a step than the sound takes anyway.
                EXPECT_LE(std::fabs(first - end), TypicalLargeStep(*clip, ch)) << "seam, channel " << ch;
            } else {
                // One-shots start and end at rest: no click as they begin or stop.
                EXPECT_LT(std::fabs(first), 400.0f);
                EXPECT_LT(std::fabs(end), 400.0f);
            }
        }
    }
    EXPECT_TRUE(zx::GenerateSound("NoSuchSound").samples.empty());
}

} // namespace
