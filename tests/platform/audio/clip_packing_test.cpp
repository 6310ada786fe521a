/*
 * Checks that packing a long clip loses nothing and that a reader serves packed and plain clips
 * alike. MusicLike makes a repeatable clip, PackLongClip packs a copy of it in place, and ReadAll
 * pulls the frames back through a ClipReader for comparison with the original samples. Packing
 * empties the sample buffer, so the tests keep an untouched clip as the reference. The last two
 * tests turn to clips that must stay unpacked and to packed bytes that were cut short or
 * overwritten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/ClipPacking.h"
#include "platform/core/Log.h"

namespace {

// A clip with the texture of music: tones that move, a little noise, both channels different.
pf::AudioClip MusicLike(float seconds, int channels, int rate = 22050) {
    pf::AudioClip c;
    // The damaged-data test looks for this name in the log.
    c.name = "Test Music";
    c.sampleRate = rate;
    c.channels = channels;
    const size_t frames = size_t(seconds * float(rate));
    c.samples.resize(frames * size_t(channels));
    unsigned noise = 12345;
    for (size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch) {
            // The seed is fixed and the unsigned product wraps, so the same arguments give the
            // same samples. The top seven bits less 64 make noise from -64 to 63.
            noise = noise * 1103515245u + 12345u;
            const double t = double(i) / rate;
            // The tones reach at most 9000 + 4000 and the noise adds at most 64, so a sample stays
            // within 13064 and fits int16_t.
            const double v = 9000.0 * std::sin(2 * M_PI * (220.0 + 30.0 * ch) * t) *
                                 (0.6 + 0.4 * std::sin(2 * M_PI * 0.5 * t)) +
                             4000.0 * std::sin(2 * M_PI * 660.0 * t + ch) + double(int(noise >> 25) - 64);
            c.samples[i * size_t(channels) + size_t(ch)] = int16_t(std::lround(v));
        }
    return c;
}

// Asks for at most step frames at a time and stops at the first Read that returns 0, so the result
// is shorter than requested when the clip ends or its data breaks off.
std::vector<int16_t> ReadAll(pf::ClipReader& r, size_t frames, int channels, size_t step) {
    std::vector<int16_t> out(frames * size_t(channels));
    size_t done = 0;
    while (done < frames) {
        size_t n = r.Read(out.data() + done * size_t(channels), std::min(step, frames - done));
        if (n == 0) break;
        done += n;
    }
    out.resize(done * size_t(channels));
    return out;
}

TEST(ClipPacking, ALongClipPacksSmallerAndReadsBackExactlyInAnySteps) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        // Both shapes hold the same amount of PCM: 14 s of mono and 7 s of stereo at 22050 Hz are
        // each 308700 samples, or 617400 bytes.
        const pf::AudioClip original = MusicLike(channels == 1 ? 14.0f : 7.0f, channels);
        ASSERT_GE(original.pcmBytes(), pf::kLongClipBytes);
        pf::AudioClip clip = original;
        pf::PackLongClip(clip);
        ASSERT_TRUE(clip.isPacked());
        EXPECT_TRUE(clip.samples.empty()) << "the samples go once packed";
        EXPECT_EQ(clip.frames(), original.frames());
        EXPECT_FLOAT_EQ(clip.length(), original.length());
        EXPECT_EQ(clip.pcmBytes(), original.pcmBytes());
        EXPECT_LT(clip.packed.size(), original.pcmBytes() * 3 / 4);

        // Steps smaller than, equal to and larger than the packing's blocks, and a prime.
        for (size_t step : {size_t(7), size_t(4096), size_t(16384), size_t(100000)}) {
            SCOPED_TRACE(step);
            pf::ClipReader reader;
            ASSERT_TRUE(reader.Open(clip));
            // Ten frames more than the clip holds are requested, so equality also shows that
            // reading stops at the last frame.
            EXPECT_EQ(ReadAll(reader, clip.frames() + 10, channels, step), original.samples);
            EXPECT_EQ(reader.position(), clip.frames());
            int16_t spare[2];
            EXPECT_EQ(reader.Read(spare, 1), 0u) << "nothing past the end";
        }
    }
}

TEST(ClipPacking, AReaderStartsAndSeeksToAnyFrameOfAPackedOrPlainClip) {
    const pf::AudioClip plain = MusicLike(7.0f, 2);
    pf::AudioClip packed = plain;
    pf::PackLongClip(packed);
    ASSERT_TRUE(packed.isPacked());
    const size_t frames = plain.frames();
    // The cast gives both entries one pointer type, without which the braced list has no type to
    // deduce.
    for (const pf::AudioClip* clip : {&plain, static_cast<const pf::AudioClip*>(&packed)}) {
        SCOPED_TRACE(clip->isPacked() ? "packed" : "plain");
        // Inside a block, on a block's edge, the last frame, past the end.
        for (size_t at : {size_t(12345), size_t(4096 * 3), frames - 1, frames + 5}) {
            SCOPED_TRACE(at);
            pf::ClipReader reader;
            ASSERT_TRUE(reader.Open(*clip, at));
            // A start past the end counts as the end: for frames + 5 nothing is expected, for
            // frames - 1 a single stereo frame.
            const size_t from = std::min(at, frames);
            std::vector<int16_t> want(plain.samples.begin() + std::ptrdiff_t(from * 2),
                                      plain.samples.begin() +
                                          std::ptrdiff_t(std::min(from + 5000, frames) * 2));
            EXPECT_EQ(ReadAll(reader, 5000, 2, 1000), want);
        }
        // Back to the start after reading to the end, as a loop does at its seam.
        pf::ClipReader reader;
        ASSERT_TRUE(reader.Open(*clip, frames - 100));
        ReadAll(reader, 100, 2, 64);
        ASSERT_TRUE(reader.Seek(0));
        std::vector<int16_t> head(plain.samples.begin(), plain.samples.begin() + 2 * 3000);
        EXPECT_EQ(ReadAll(reader, 3000, 2, 3000), head);
    }
}

TEST(ClipPacking, ShortOrUnplayableClipsAreLeftAsTheyAre) {
    pf::AudioClip beep = MusicLike(0.5f, 1);
    const auto samples = beep.samples;
    pf::PackLongClip(beep);
    EXPECT_FALSE(beep.isPacked());
    EXPECT_EQ(beep.samples, samples);

    // As mono this clip is long enough to be packed, so the channel count is what must keep it
    // plain.
    pf::AudioClip odd = MusicLike(14.0f, 1);
    odd.channels = 3;
    pf::PackLongClip(odd);
    EXPECT_FALSE(odd.isPacked());
}

// Packed data that breaks off or was overwritten: the reader logs it and gives what it can, never
// noise or a crash.
TEST(ClipPacking, DamagedPackedDataIsReadAsFarAsItGoesAndLogged) {
    const pf::AudioClip plain = MusicLike(7.0f, 2);
    pf::AudioClip packed = plain;
    pf::PackLongClip(packed);
    ASSERT_TRUE(packed.isPacked());

    pf::AudioClip cut = packed;
    cut.packed.resize(cut.packed.size() / 2);
    {
        pf::LogCapture log;
        pf::ClipReader reader;
        // Opening succeeds on the shortened stream; the loss shows only when ReadAll comes back
        // early with a correct prefix.
        ASSERT_TRUE(reader.Open(cut));
        std::vector<int16_t> got = ReadAll(reader, cut.frames(), 2, 16384);
        EXPECT_GT(got.size(), plain.samples.size() / 4);
        EXPECT_LT(got.size(), plain.samples.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), plain.samples.begin()))
            << "what is read is the clip's";
    }

    pf::AudioClip garbage = packed;
    std::fill(garbage.packed.begin(), garbage.packed.end(), uint8_t(0x5a));
    pf::LogCapture log;
    pf::ClipReader reader;
    // The result is left unchecked: whether the damage shows here or at the first Read, that Read
    // must give 0 frames.
    reader.Open(garbage);
    int16_t out[2 * 1000];
    EXPECT_EQ(reader.Read(out, 1000), 0u);
    EXPECT_TRUE(log.Contains("Test Music")) << "the log names the clip";
}

} // namespace
