/*
 * Encodes and decodes PCM WAV data in memory and writes a WAV file piece by piece. The stream
 * writer puts down a header with a data size of zero, appends samples behind it and, in wavClose,
 * rewrites the header with the real size, so a stream must be closed to be complete and to be
 * freed. A failed write marks the stream for good: later appends are refused and the close returns
 * false.
 */
#include "host/host_wav.h"

#include <cstring>

#include "host/host_discwrite.h"

namespace host {

// dataBytes counts fully written samples only and so also gives the offset of the next append.
struct WavStream {
    DiscWriteFile* file = nullptr;
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint64_t dataBytes = 0;
    bool failed = false;
};

namespace {

// Keeps header and data together within 2 GiB, so the sizes fit the header's 32-bit fields.
constexpr uint64_t kMaxDataBytes = (uint64_t(1) << 31) - kWavHeaderSize;

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Fills 44 bytes at h. The RIFF size leaves out the file's first 8 bytes, hence 36 plus the data.
// Stereo at 32,000 Hz gives 128,000 bytes a second and 4 bytes a frame.
void header(uint8_t* h, uint32_t rate, uint16_t channels, uint32_t dataBytes)
{
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, channels);
    put32(h + 24, rate);
    put32(h + 28, rate * channels * 2u);
    put16(h + 32, static_cast<uint16_t>(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

// Returns false so that a caller can set the reason and leave in one statement; error may be null.
bool fail(std::string* error, const char* why)
{
    if (error) *error = why;
    return false;
}

}  // namespace

std::vector<uint8_t> wavEncode(uint32_t rate, uint16_t channels, const int16_t* samples, size_t frames)
{
    const uint64_t bytes = uint64_t(frames) * channels * 2;
    // An empty result means refusal; zero frames with a valid channel count still give a header.
    if (channels == 0 || (frames > 0 && !samples) || bytes > kMaxDataBytes) return {};
    std::vector<uint8_t> out(kWavHeaderSize + bytes);
    header(out.data(), rate, channels, static_cast<uint32_t>(bytes));
    for (size_t i = 0; i < frames * channels; ++i) put16(out.data() + kWavHeaderSize + 2 * i, static_cast<uint16_t>(samples[i]));
    return out;
}

// Walks the chunks until the data chunk and converts its samples to 16 bits. *out is changed only
// on success.
bool wavDecode(const uint8_t* data, size_t size, WavData* out, std::string* error)
{
    if (!data || !out) return fail(error, "no data");
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF WAVE file");
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t at = 12;
    // Eight bytes must remain for the chunk's name and length, which also keeps the subtraction
    // for held from going below zero.
    while (at + 8 <= size) {
        const uint8_t* chunk = data + at;
        const uint64_t length = get32(chunk + 4);
        const size_t body = at + 8;
        const uint64_t held = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach up to the 16th byte of the chunk's body.
            if (length < 16 || length > held) return fail(error, "format chunk cut short");
            if (get16(chunk + 8) != 1) return fail(error, "not integer PCM");
            channels = get16(chunk + 10);
            rate = get32(chunk + 12);
            bits = get16(chunk + 22);
            // This check and the next make frameBytes at least 1 before it is used as a divisor.
            if (channels < 1 || channels > 2) return fail(error, "channel count not 1 or 2");
            if (bits != 8 && bits != 16) return fail(error, "sample size not 8 or 16 bits");
            if (rate < 1 || rate > kWavMaxRate) return fail(error, "sample rate out of range");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail(error, "data before the format");
            // A data chunk cut short is decoded as far as it goes. With 16-bit stereo, 400 bytes
            // declared and 102 held, 25 frames are decoded, the last 2 bytes are dropped and
            // declaredFrames is 100.
            const uint64_t bytes = length < held ? length : held;
            const uint64_t frameBytes = uint64_t(channels) * (bits / 8);
            const uint64_t frames = bytes / frameBytes;
            WavData d;
            d.rate = rate;
            d.channels = channels;
            d.declaredFrames = length / frameBytes;
            d.samples.resize(static_cast<size_t>(frames * channels));
            const uint8_t* p = data + body;
            for (size_t i = 0; i < d.samples.size(); ++i) {
                // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
                // becomes 32512.
                d.samples[i] = bits == 16 ? static_cast<int16_t>(get16(p + 2 * i))
                                          : static_cast<int16_t>((int32_t(p[i]) - 128) * 256);
            }
            *out = std::move(d);
            return true;
        }
        // Chunks are padded to an even length.
        const uint64_t next = uint64_t(body) + length + (length & 1);
        // The sum is 64-bit, so a huge length cannot wrap round and send the walk backwards.
        if (next > size) break;
        at = static_cast<size_t>(next);
    }
    return fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

WavStream* wavOpen(std::string_view name, uint32_t rate, uint16_t channels)
{
    if (name.empty() || channels < 1 || channels > 2 || rate < 1 || rate > kWavMaxRate) return nullptr;
    int64_t size = 0;
    DiscWriteFile* f = discOpenWrite(name, &size, true);
    if (!f) return nullptr;
    auto* s = new WavStream{f, rate, channels, 0, false};
    uint8_t h[kWavHeaderSize];
    header(h, rate, channels, 0);
    // A failed header write still returns a stream; the failure shows in wavAppend and wavClose.
    if (discWriteAt(f, 0, h, kWavHeaderSize) != int64_t(kWavHeaderSize)) s->failed = true;
    return s;
}

bool wavAppend(WavStream* s, const int16_t* samples, size_t frames)
{
    if (!s || s->failed || (frames > 0 && !samples)) return false;
    const uint64_t bytes = uint64_t(frames) * s->channels * 2;
    // Refusing at the limit does not mark the stream as failed, so wavClose can still complete the
    // file with what it holds.
    if (s->dataBytes + bytes > kMaxDataBytes) return false;
    // The samples are put into low-byte-first order here, whatever the host's own order.
    std::vector<uint8_t> b(static_cast<size_t>(bytes));
    for (size_t i = 0; i < frames * s->channels; ++i) put16(b.data() + 2 * i, static_cast<uint16_t>(samples[i]));
    // A short write counts as failure and leaves dataBytes as it was.
    if (bytes > 0 && discWriteAt(s->file, int64_t(kWavHeaderSize + s->dataBytes), b.data(), int64_t(bytes)) != int64_t(bytes)) {
        s->failed = true;
        return false;
    }
    s->dataBytes += bytes;
    return true;
}

bool wavClose(WavStream* s)
{
    if (!s) return false;
    uint8_t h[kWavHeaderSize];
    header(h, s->rate, s->channels, static_cast<uint32_t>(s->dataBytes));
    bool ok = !s->failed && discWriteAt(s->file, 0, h, kWavHeaderSize) == int64_t(kWavHeaderSize);
    // The close stands before the && so that the file is closed even when the header could not be
    // written.
    ok = discWriteClose(s->file) && ok;
    // The stream is freed whatever the result, so the caller must drop its pointer.
    delete s;
    return ok;
}

}  // namespace host
