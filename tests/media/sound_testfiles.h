// Sound files built by hand for the sound module's tests: SOUN chunks with
// any sub-chunk left out, changed or damaged, and RIFF WAVE files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zu_chunkbytes.h"
#include "zu_crunch.h"
#include "zu_sound.h"

namespace soundfiles {

using chunkbytes::Bytes;
using chunkbytes::cat;
using chunkbytes::chunk;
using chunkbytes::intchunk;

inline Bytes le16(int32_t v) { return {uint8_t(v), uint8_t(uint32_t(v) >> 8)}; }

inline Bytes le32(int32_t v)
{
    Bytes b;
    chunkbytes::put32(b, uint32_t(v));
    return b;
}

// The packed string of a name: unpacked size, packed size, method-3 bytes.
inline Bytes packedname(const std::string& name)
{
    const Bytes text(name.c_str(), name.c_str() + name.size() + 1);
    Bytes out(size_t(zu_crunch_getsize(int32_t(text.size()))));
    int32_t size = int32_t(text.size());
    zu_crunch_pack(text.data(), nullptr, out.data(), 0, &size, 3);
    out.resize(size_t(size));
    return cat({le16(int32_t(text.size())), le16(size), out});
}

// 16-bit samples as little-endian bytes.
inline Bytes samplebytes(const std::vector<int16_t>& samples)
{
    Bytes out;
    for (int16_t s : samples) {
        const Bytes b = le16(uint16_t(s));
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// A SOUN chunk: each sub-chunk's whole bytes (header included), empty to
// leave it out, in the order written.
struct soun {
    Bytes vers = intchunk("VERS", 8194);
    Bytes pack = intchunk("PACK", 0);
    Bytes name = chunk("NAME", packedname("made"));
    Bytes freq = intchunk("FREQ", 22050);
    Bytes ster = intchunk("STER", 0);
    Bytes size = intchunk("SIZE", 6);
    Bytes csze = intchunk("CSZE", 6);
    Bytes samp = chunk("SAMP", samplebytes({1, -2, 300}));

    Bytes build() const { return chunk("SOUN", cat({vers, pack, name, freq, ster, size, csze, samp})); }
};

// A RIFF chunk: tag, length of the body alone, body.
inline Bytes riff(const char* tag, const Bytes& body)
{
    Bytes out(tag, tag + 4);
    chunkbytes::put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes fmt(int32_t channels, int32_t rate, int32_t bits, int32_t tag = 1)
{
    const int32_t align = channels * bits / 8;
    return riff("fmt ", cat({le16(tag), le16(channels), le32(rate), le32(rate * align), le16(align), le16(bits)}));
}

// A RIFF file of the form holding the chunks.
inline Bytes wav(std::initializer_list<Bytes> chunks, const char* form = "WAVE", const char* tag = "RIFF")
{
    Bytes body(form, form + 4);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return riff(tag, body);
}

inline std::vector<int16_t> samplesof(zu_tsound* s)
{
    if (!s || !s->buffer || s->crunch != 0) return {};
    const auto* p = static_cast<const int16_t*>(s->buffer);
    return {p, p + s->size / 2};
}

}  // namespace soundfiles
