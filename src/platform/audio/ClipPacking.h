#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace pf {

/// Packs a long clip (music) losslessly with FLAC, which holds a generated loop in a third to a
/// half of its 16-bit size, and lets its samples go. Short clips, clips already packed and clips
/// the encoder refuses are left as they are (the last with a log line). Takes tens of
/// milliseconds for a music loop in one go; a ClipPacker does the same in slices.
void PackLongClip(AudioClip& clip);

/// Packs a long clip as PackLongClip does, a few blocks of the encoder at a time, so a clip made
/// over several frames is packed over several more rather than in one. The clip must stay where
/// it is until the packing is done.
class ClipPacker {
public:
    ClipPacker();
    ~ClipPacker();
    ClipPacker(const ClipPacker&) = delete;
    ClipPacker& operator=(const ClipPacker&) = delete;

    /// Starts packing `clip`; false when there is nothing to pack (a short clip, one already
    /// packed, or one the encoder refuses, which is logged and kept unpacked).
    bool Begin(AudioClip& clip);
    /// Encodes up to `blocks` more of the clip's blocks (4096 frames each); true once the clip is
    /// packed, or left unpacked with a log line when the encoder fails.
    bool Step(size_t blocks = 1);

    /// Starts packing a clip of `frames` frames whose samples are handed over in order by Feed as
    /// they are made, so that the clip is never held whole unpacked; the same stream as Begin and
    /// Step give for the same samples. False, with a log line, when the encoder refuses.
    bool Start(const std::string& name, int sampleRate, int channels, size_t frames);
    /// Packs the next `count` frames (`count` × channels samples, interleaved). False, with a log
    /// line, when the encoder fails or is handed more frames than it was started for.
    bool Feed(const int16_t* samples, size_t count);
    /// Ends what Start began and puts the stream in `clip` (its packed data and length; its samples
    /// are let go). False, with a log line, when the packing failed or was fed short.
    bool Finish(AudioClip& clip);

private:
    struct Encoder;
    std::unique_ptr<Encoder> _encoder;
};

/// Reads a clip's frames in order, packed or not, so a long clip is streamed without ever being
/// unpacked whole. A packed clip's decoder is made by Open, never by Read.
class ClipReader {
public:
    ClipReader();
    ~ClipReader();
    ClipReader(ClipReader&&) noexcept;
    ClipReader& operator=(ClipReader&&) noexcept;

    /// Reads `clip` from `frame` on. The clip must outlive the reading. False, with a log line,
    /// when a packed clip's data cannot be read; Read then gives nothing.
    bool Open(const AudioClip& clip, size_t frame = 0);
    /// Goes back (or on) to `frame` of the open clip.
    bool Seek(size_t frame);
    /// Up to `count` frames into `out` (`count` × channels samples) from where the last read
    /// ended. Fewer only at the clip's end, or where its packed data turns out to be damaged.
    size_t Read(int16_t* out, size_t count);
    /// The next frame Read gives.
    size_t position() const { return _position; }
    /// Lets go of the clip and of the decoder's buffers.
    void Close();

private:
    struct Decoder;
    /// Logs what is wrong with the clip's packed data and stops reading it.
    bool Fail(const char* what);
    const AudioClip* _clip = nullptr;
    size_t _position = 0;
    std::unique_ptr<Decoder> _decoder;
};

} // namespace pf
