#include "platform/audio/ClipPacking.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace pf {

namespace {

// Level 5 is FLAC's own default; the higher levels pack a generated loop only a few per cent
// smaller for twice the encoding time.
constexpr unsigned kCompressionLevel = 5;
// Level 5's own block size, set so the reader knows the largest block it will be handed.
constexpr size_t kBlockFrames = 4096;

// The stream as the encoder writes it, in pages the allocator maps on their own (see
// MapLargeBlocksOnTheirOwn): it grows without being copied and without room for the whole clip
// being set aside first, and it is joined into one block at the end a page at a time, each page
// given back once copied, so the stream is never held twice over.
struct PagedOut {
    static constexpr size_t kPage = 512 * 1024;
    std::vector<std::vector<uint8_t>> pages;
    size_t size = 0, at = 0;

    void Write(const uint8_t* bytes, size_t n) {
        while (n > 0) {
            const size_t index = at / kPage, offset = at % kPage, m = std::min(n, kPage - offset);
            if (index == pages.size()) pages.emplace_back().reserve(kPage);
            std::vector<uint8_t>& page = pages[index];
            if (page.size() < offset + m) page.resize(offset + m);
            std::memcpy(page.data() + offset, bytes, m);
            at += m;
            bytes += m;
            n -= m;
            size = std::max(size, at);
        }
    }
    std::vector<uint8_t> Join() {
        std::vector<uint8_t> all;
        all.reserve(size);
        for (std::vector<uint8_t>& page : pages) {
            all.insert(all.end(), page.begin(), page.end());
            std::vector<uint8_t>().swap(page);
        }
        pages.clear();
        return all;
    }
};

FLAC__StreamEncoderWriteStatus WriteOut(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                        uint32_t, uint32_t, void* data) {
    static_cast<PagedOut*>(data)->Write(buffer, bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// With seeking, the encoder goes back at the end and writes the stream's length and checksum
// into its header.
FLAC__StreamEncoderSeekStatus SeekOut(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
    auto& out = *static_cast<PagedOut*>(data);
    if (offset > out.size) return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    out.at = size_t(offset);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus TellOut(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* data) {
    *offset = static_cast<PagedOut*>(data)->at;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

} // namespace

// A FLAC encoder over one clip, fed a block at a time: from the clip's samples, or from samples
// handed over as they are made.
struct ClipPacker::Encoder {
    FLAC__StreamEncoder* flac = nullptr;
    AudioClip* clip = nullptr; ///< the clip packed from its own samples; null when fed
    std::string name;
    size_t channels = 0, frames = 0;
    PagedOut out;
    std::vector<FLAC__int32> block;
    size_t next = 0; // first frame not yet encoded

    ~Encoder() {
        if (flac) FLAC__stream_encoder_delete(flac);
    }

    bool Start(int sampleRate, int channelCount, size_t frameCount) {
        channels = size_t(channelCount);
        frames = frameCount;
        flac = FLAC__stream_encoder_new();
        if (!flac) return false;
        bool ok = FLAC__stream_encoder_set_channels(flac, uint32_t(channels)) &&
                  FLAC__stream_encoder_set_bits_per_sample(flac, 16) &&
                  FLAC__stream_encoder_set_sample_rate(flac, uint32_t(sampleRate)) &&
                  FLAC__stream_encoder_set_compression_level(flac, kCompressionLevel) &&
                  FLAC__stream_encoder_set_blocksize(flac, uint32_t(kBlockFrames)) &&
                  FLAC__stream_encoder_set_total_samples_estimate(flac, frames);
        ok = ok && FLAC__stream_encoder_init_stream(flac, WriteOut, SeekOut, TellOut, nullptr, &out) ==
                       FLAC__STREAM_ENCODER_INIT_STATUS_OK;
        block.resize(kBlockFrames * channels);
        return ok;
    }

    // Encodes `count` frames from `from`, a block at a time; false when the encoder fails.
    bool Encode(const int16_t* from, size_t count) {
        while (count > 0) {
            const size_t n = std::min(kBlockFrames, count);
            for (size_t i = 0; i < n * channels; ++i)
                block[i] = from[i];
            if (!FLAC__stream_encoder_process_interleaved(flac, block.data(), uint32_t(n))) return false;
            next += n;
            from += n * channels;
            count -= n;
        }
        return true;
    }

    // Encodes up to `blocks` more blocks of the clip's own samples; false when the encoder fails.
    bool EncodeBlocks(size_t blocks) {
        for (; blocks > 0 && next < frames; --blocks) {
            const size_t count = std::min(kBlockFrames, frames - next);
            if (!Encode(clip->samples.data() + next * channels, count)) return false;
        }
        return true;
    }

    bool done() const { return next >= frames; }

    // Ends the stream; false when the encoder fails.
    bool End() {
        const bool ok = FLAC__stream_encoder_finish(flac);
        FLAC__stream_encoder_delete(flac);
        flac = nullptr;
        return ok;
    }

    // Puts the ended stream in `c` in place of any samples. The samples go before the stream is
    // joined into one block, which copies it: the copy, the stream and the samples side by side
    // would be the packing's peak, on top of whatever the scene holds.
    void Into(AudioClip& c) {
        c.packedFrames = frames;
        std::vector<int16_t>().swap(c.samples);
        // The encoder ends by going back to its header, so the stream is all that was written.
        c.packed = out.Join();
    }
};

ClipPacker::ClipPacker() = default;
ClipPacker::~ClipPacker() = default;

bool ClipPacker::Begin(AudioClip& clip) {
    _encoder.reset();
    if (clip.isPacked() || clip.pcmBytes() < kLongClipBytes) return false;
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) return false;
    _encoder = std::make_unique<Encoder>();
    _encoder->clip = &clip;
    _encoder->name = clip.name;
    if (_encoder->Start(clip.sampleRate, clip.channels, clip.frames())) return true;
    Log::Warn("Audio", "Clip " + clip.name + " could not be packed; it is kept unpacked");
    _encoder.reset();
    return false;
}

bool ClipPacker::Step(size_t blocks) {
    if (!_encoder || !_encoder->clip) return true;
    bool ok = _encoder->EncodeBlocks(blocks);
    if (ok && !_encoder->done()) return false;
    ok = ok && _encoder->End();
    if (ok)
        _encoder->Into(*_encoder->clip);
    else
        Log::Warn("Audio", "Clip " + _encoder->name + " could not be packed; it is kept unpacked");
    _encoder.reset();
    return true;
}

bool ClipPacker::Start(const std::string& name, int sampleRate, int channels, size_t frames) {
    _encoder.reset();
    if (channels < 1 || channels > 2 || sampleRate <= 0 || frames == 0) return false;
    _encoder = std::make_unique<Encoder>();
    _encoder->name = name;
    if (_encoder->Start(sampleRate, channels, frames)) return true;
    Log::Warn("Audio", "Clip " + name + " could not be packed as it was made");
    _encoder.reset();
    return false;
}

bool ClipPacker::Feed(const int16_t* samples, size_t count) {
    if (!_encoder || _encoder->clip) return false;
    if (count > _encoder->frames - _encoder->next || !_encoder->Encode(samples, count)) {
        Log::Warn("Audio", "Clip " + _encoder->name + " could not be packed as it was made");
        _encoder.reset();
        return false;
    }
    return true;
}

bool ClipPacker::Finish(AudioClip& clip) {
    const bool ok = _encoder && !_encoder->clip && _encoder->done() && _encoder->End();
    if (ok) {
        _encoder->Into(clip);
    } else if (_encoder) {
        Log::Warn("Audio", "Clip " + _encoder->name + " could not be packed as it was made");
    }
    _encoder.reset();
    return ok;
}

void PackLongClip(AudioClip& clip) {
    ClipPacker packer;
    if (packer.Begin(clip)) packer.Step(SIZE_MAX);
}

// A FLAC decoder over the clip's packed bytes. Decoded FLAC frames (a few thousand sample frames
// each) wait in `pending` until Read takes them.
struct ClipReader::Decoder {
    FLAC__StreamDecoder* flac = nullptr;
    const AudioClip* clip = nullptr;
    size_t at = 0; // read position in the packed bytes
    std::vector<int16_t> pending;
    size_t pendingAt = 0; // samples of `pending` already read
    bool damaged = false;

    ~Decoder() {
        if (flac) FLAC__stream_decoder_delete(flac);
    }

    static FLAC__StreamDecoderReadStatus ReadIn(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                                size_t* bytes, void* data) {
        auto& d = *static_cast<Decoder*>(data);
        const std::vector<uint8_t>& in = d.clip->packed;
        const size_t n = std::min(*bytes, in.size() - d.at);
        std::memcpy(buffer, in.data() + d.at, n);
        d.at += n;
        *bytes = n;
        return n > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
                     : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    static FLAC__StreamDecoderSeekStatus SeekIn(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
        auto& d = *static_cast<Decoder*>(data);
        if (offset > d.clip->packed.size()) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        d.at = size_t(offset);
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    }
    static FLAC__StreamDecoderTellStatus TellIn(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                void* data) {
        *offset = static_cast<Decoder*>(data)->at;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    static FLAC__StreamDecoderLengthStatus LengthIn(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                    void* data) {
        *length = static_cast<Decoder*>(data)->clip->packed.size();
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }
    static FLAC__bool EndIn(const FLAC__StreamDecoder*, void* data) {
        auto& d = *static_cast<Decoder*>(data);
        return d.at >= d.clip->packed.size();
    }
    static FLAC__StreamDecoderWriteStatus WriteIn(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                  const FLAC__int32* const buffer[], void* data) {
        auto& d = *static_cast<Decoder*>(data);
        const size_t channels = size_t(d.clip->channels), count = frame->header.blocksize;
        if (frame->header.channels != channels || frame->header.bits_per_sample != 16) {
            d.damaged = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // Seeking hands over the rest of the frame it lands in, so what waits is replaced.
        d.pending.resize(count * channels);
        d.pendingAt = 0;
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < channels; ++c)
                d.pending[i * channels + c] = int16_t(buffer[c][i]);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void ErrorIn(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
        static_cast<Decoder*>(data)->damaged = true;
    }

    bool Start(const AudioClip& c) {
        clip = &c;
        at = 0;
        pending.clear();
        pendingAt = 0;
        damaged = false;
        if (flac)
            FLAC__stream_decoder_finish(flac);
        else
            flac = FLAC__stream_decoder_new();
        // A block of our own packing, so streaming never grows the buffer.
        pending.reserve(kBlockFrames * size_t(c.channels));
        return flac && FLAC__stream_decoder_init_stream(flac, ReadIn, SeekIn, TellIn, LengthIn, EndIn,
                                                        WriteIn, nullptr, ErrorIn,
                                                        this) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    }

    bool Seek(size_t frame) {
        pending.clear();
        pendingAt = 0;
        if (frame >= clip->packedFrames) return true; // at the end: nothing is left to read
        if (FLAC__stream_decoder_seek_absolute(flac, frame)) return !damaged;
        // A failed seek leaves the decoder waiting to be flushed; one more try from there.
        FLAC__stream_decoder_flush(flac);
        return FLAC__stream_decoder_seek_absolute(flac, frame) && !damaged;
    }

    // Decodes one more FLAC frame into `pending`; false at the stream's end or on damage.
    bool Next() {
        if (damaged) return false;
        pending.clear();
        pendingAt = 0;
        while (pending.empty()) {
            if (!FLAC__stream_decoder_process_single(flac) || damaged) return false;
            FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(flac);
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED) break;
        }
        return !pending.empty();
    }
};

ClipReader::ClipReader() = default;
ClipReader::~ClipReader() = default;
ClipReader::ClipReader(ClipReader&&) noexcept = default;
ClipReader& ClipReader::operator=(ClipReader&&) noexcept = default;

bool ClipReader::Open(const AudioClip& clip, size_t frame) {
    _clip = &clip;
    _position = 0;
    if (clip.isPacked()) {
        if (!_decoder) _decoder = std::make_unique<Decoder>();
        if (!_decoder->Start(clip)) return Fail("cannot be read");
    }
    return Seek(frame);
}

bool ClipReader::Fail(const char* what) {
    Log::Error("Audio", "Clip " + _clip->name + " has packed data that " + what + "; it is left silent");
    _clip = nullptr;
    return false;
}

bool ClipReader::Seek(size_t frame) {
    if (!_clip) return false;
    _position = std::min(frame, _clip->frames());
    if (!_clip->isPacked() || _decoder->Seek(_position)) return true;
    return Fail("is damaged");
}

size_t ClipReader::Read(int16_t* out, size_t count) {
    if (!_clip) return 0;
    const size_t channels = size_t(_clip->channels);
    count = std::min(count, _clip->frames() - _position);
    if (!_clip->isPacked()) {
        std::copy_n(_clip->samples.data() + _position * channels, count * channels, out);
        _position += count;
        return count;
    }
    Decoder& d = *_decoder;
    size_t done = 0;
    while (done < count) {
        if (d.pendingAt == d.pending.size() && !d.Next()) {
            if (d.damaged) Fail("is damaged");
            break;
        }
        const size_t n = std::min(count - done, (d.pending.size() - d.pendingAt) / channels);
        std::copy_n(d.pending.data() + d.pendingAt, n * channels, out + done * channels);
        d.pendingAt += n * channels;
        done += n;
    }
    _position += done;
    return done;
}

void ClipReader::Close() {
    _clip = nullptr;
    _position = 0;
    _decoder.reset();
}

} // namespace pf
