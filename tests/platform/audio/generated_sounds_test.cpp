#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/sounds/GeneratedSounds.h"
#include "content/sounds/SoundRecipes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipPacking.h"

namespace {

// The clip's samples, unpacked when the library holds it packed.
std::vector<int16_t> Samples(const pf::AudioClip& c) {
    if (!c.isPacked()) return c.samples;
    std::vector<int16_t> out(c.frames() * size_t(c.channels));
    pf::ClipReader reader;
    if (!reader.Open(c)) return {};
    out.resize(reader.Read(out.data(), c.frames()) * size_t(c.channels));
    return out;
}

// The largest step between neighbouring samples that the clip itself takes 999 times in 1000.
float TypicalLargeStep(const std::vector<int16_t>& samples, int channels, int channel) {
    std::vector<float> d;
    const size_t ch = size_t(channels), frames = samples.size() / ch;
    for (size_t i = 1; i < frames; ++i)
        d.push_back(std::fabs(float(samples[i * ch + size_t(channel)]) -
                              float(samples[(i - 1) * ch + size_t(channel)])));
    std::sort(d.begin(), d.end());
    return d.empty() ? 0.0f : d[d.size() * 999 / 1000];
}

TEST(GeneratedSounds, RegistersEveryNameLazilyAndRendersIt) {
    zx::RegisterGeneratedSounds();
    zx::RegisterGeneratedSounds(); // twice is harmless
    const std::set<std::string> loops = {"EngineIdle", "EngineLow", "EngineHigh",  "TrafficEngine", "Horn",
                                         "Siren",      "CountTick", "NitrousHiss", "Music1",        "Music2",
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
        EXPECT_EQ(clip->isPacked(), music) << "the library holds music packed, and only music";
        if (music) {
            EXPECT_LT(clip->packed.size(), clip->pcmBytes() * 4 / 5) << "packing pays";
        }

        const std::vector<int16_t> samples = Samples(*clip);
        ASSERT_EQ(samples.size(), clip->frames() * size_t(clip->channels));
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32000) << "never at full scale, so nothing clips";
        // The loops are levelled from their loudest frame without the mix ever being held whole, so
        // the level is worked out rather than measured: the loudest sample must land on it exactly.
        if (music) {
            EXPECT_EQ(peak, std::lround(0.85f * 32767.0f)) << "every loop peaks at the same level";
        }

        for (int ch = 0; ch < clip->channels; ++ch) {
            size_t last = (clip->frames() - 1) * size_t(clip->channels) + size_t(ch);
            float first = samples[size_t(ch)], end = samples[last];
            if (loops.count(name)) {
                // Wrapping from the end to the start must be no bigger a step than the sound takes anyway.
                EXPECT_LE(std::fabs(first - end), TypicalLargeStep(samples, clip->channels, ch))
                    << "seam, channel " << ch;
            } else {
                // One-shots start and end at rest: no click as they begin or stop.
                EXPECT_LT(std::fabs(first), 400.0f);
                EXPECT_LT(std::fabs(end), 400.0f);
            }
        }
    }
    EXPECT_TRUE(zx::GenerateSound("NoSuchSound").samples.empty());
}

// 64-bit FNV-1a over the samples: the loops' exact bits, as the whole-loop renderer made them
// before the loops could be made a slice at a time (glibc's libm on x86-64).
uint64_t Fingerprint(const std::vector<int16_t>& samples) {
    uint64_t h = 1469598103934665603ull;
    for (int16_t s : samples)
        for (int b = 0; b < 2; ++b) {
            h ^= (uint16_t(s) >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    return h;
}
constexpr uint64_t kLoopFingerprints[6] = {0x315802daa1dda342ull, 0x262360f2812925a8ull,
                                           0xdc90368d77aa0380ull, 0x66c5936f0f51ba76ull,
                                           0x3d57f60ec4462ee5ull, 0xb1b7047bf96aa404ull};

// Made a slice at a time (as a scene makes its music), every loop comes out as it always has. A
// slicing that skipped or repeated a piece, or reordered the noise the drums draw on, would not.
TEST(GeneratedSounds, MusicLoopsMadeInSlicesKeepTheirSamplesToTheBit) {
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<pf::ClipMaker> maker = zx::sounds::MakeMusicLoop(i);
        int slices = 1;
        while (!maker->Step())
            ++slices;
        EXPECT_TRUE(maker->Step()) << "done stays done";
        EXPECT_GT(slices, 100) << "the work is cut fine, not in a few big pieces";
        const pf::AudioClip clip = maker->Take();
        EXPECT_EQ(clip.channels, 2);
        EXPECT_TRUE(clip.isPacked()) << "packed as it was mixed";
        EXPECT_EQ(Fingerprint(Samples(clip)), kLoopFingerprints[i]);
    }
}

// Packed a block at a time, a loop is the same stream as packed in one go.
TEST(GeneratedSounds, PackingInSlicesGivesTheSameStream) {
    pf::AudioClip whole = zx::GenerateSound("Music3"), sliced = whole;
    pf::PackLongClip(whole);
    pf::ClipPacker packer;
    ASSERT_TRUE(packer.Begin(sliced));
    int slices = 1;
    while (!packer.Step(1))
        ++slices;
    EXPECT_GT(slices, 100);
    ASSERT_TRUE(sliced.isPacked());
    EXPECT_EQ(sliced.packed, whole.packed);
    EXPECT_EQ(sliced.frames(), whole.frames());
    EXPECT_TRUE(sliced.samples.empty());
    pf::AudioClip shortClip;
    shortClip.samples.assign(1000, 5);
    EXPECT_FALSE(packer.Begin(shortClip)) << "a short clip is left as it is";

    // Packed as its last pass is mixed, the loop is that stream too.
    std::unique_ptr<pf::ClipMaker> maker = zx::sounds::MakeMusicLoop(2);
    while (!maker->Step()) {
    }
    const pf::AudioClip mixed = maker->Take();
    EXPECT_EQ(mixed.packed, whole.packed);
    EXPECT_EQ(mixed.frames(), whole.frames());
    EXPECT_TRUE(mixed.samples.empty());
}

// Samples fed to the packer as they are made give the stream of the whole clip packed; fed more
// or fewer frames than it was started for, it says so rather than hand over a cut stream.
TEST(GeneratedSounds, PackingSamplesAsTheyAreMadeGivesTheSameStream) {
    pf::AudioClip whole = zx::GenerateSound("Music1");
    const std::vector<int16_t> samples = whole.samples;
    const size_t frames = whole.frames();
    pf::PackLongClip(whole);
    pf::ClipPacker packer;
    ASSERT_TRUE(packer.Start("Test", whole.sampleRate, 2, frames));
    for (size_t at = 0; at < frames; at += 5000)
        ASSERT_TRUE(packer.Feed(samples.data() + 2 * at, std::min<size_t>(5000, frames - at)));
    pf::AudioClip fed;
    ASSERT_TRUE(packer.Finish(fed));
    EXPECT_EQ(fed.packed, whole.packed);
    EXPECT_EQ(fed.frames(), frames);

    ASSERT_TRUE(packer.Start("Test", whole.sampleRate, 2, frames));
    ASSERT_TRUE(packer.Feed(samples.data(), frames - 1));
    pf::AudioClip cut;
    EXPECT_FALSE(packer.Finish(cut)) << "fed short";
    EXPECT_FALSE(cut.isPacked());
    ASSERT_TRUE(packer.Start("Test", whole.sampleRate, 2, 100));
    EXPECT_FALSE(packer.Feed(samples.data(), 101)) << "fed more than it was started for";
    EXPECT_FALSE(packer.Finish(cut));
}

} // namespace
