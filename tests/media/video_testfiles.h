// Video streams for the stream tests: streams written through the ZUVD
// writer into the test's work root, ZUVD files built by hand (any chunk left
// out, changed or cut), the frame bitmap's pixels and the bytes the engine
// holds.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/host_config.h"
#include "zu_bitmap.h"
#include "zu_chunkbytes.h"
#include "zu_crunch.h"
#include "zu_driverbackend.h"
#include "zu_file.h"
#include "zu_lowmem.h"
#include "zu_sound.h"
#include "zu_videostream.h"

namespace videofiles {

using chunkbytes::Bytes;
using chunkbytes::cat;
using chunkbytes::chunk;
using chunkbytes::intchunk;

using Pixels = std::vector<uint16_t>;
using Samples = std::vector<int16_t>;

// Bytes the engine holds: the driver's blocks and the heap manager's, less
// the file layer's handle table (module state that grows at the first open
// and stays).
inline uint64_t held()
{
    uint64_t n = host::config().arena1Size - zu_driver_memgetallocatable(16);
    if (zu_lowmem_getnbheap() > 0) n += zu_lowmem_getused();
    return n - uint64_t(ptr_tfileglobal.nbhandle) * sizeof(zu_tfilehandle);
}

inline Pixels pixelsof(zu_tbitmap* b)
{
    if (!b || b->bitpixel != 16 || !b->picture) return {};
    Pixels p(size_t(b->sizex) * size_t(b->sizey));
    std::memcpy(p.data(), b->picture, p.size() * 2);
    return p;
}

inline void setpixels(zu_tbitmap* b, const Pixels& p)
{
    if (b && b->picture && p.size() * 2 == size_t(b->size)) std::memcpy(b->picture, p.data(), p.size() * 2);
}

inline Samples soundsamples(zu_tsound* s)
{
    if (!s || !s->buffer || s->crunch != 0) return {};
    const auto* p = static_cast<const int16_t*>(s->buffer);
    return {p, p + s->size / 2};
}

inline void setsamples(zu_tsound* s, const Samples& v)
{
    if (s && s->buffer && v.size() * 2 == size_t(s->size)) std::memcpy(s->buffer, v.data(), v.size() * 2);
}

// What a written stream is made of.
struct streamspec {
    int32_t sizex = 32;
    int32_t sizey = 24;
    int32_t method = 0;
    int32_t framepersecond = 25;
    int32_t frequency = 0;
    int32_t stereo = 0;
    int32_t quantization = 0;
    int32_t maxsizeperframe = 0;
};

struct frame {
    frame() = default;
    frame(Pixels p, Samples s = {}) : pixels(std::move(p)), samples(std::move(s)) {}
    Pixels pixels;    // empty: left as the frame bitmap holds it
    Samples samples;  // empty: left as the frame sound holds it
};

// Writes the frames as a ZUVD file; answers the frame bitmap's pixels after
// each write (what a reader must see), empty when the open failed.
inline std::vector<Pixels> writestream(const char* filename, const streamspec& spec, const std::vector<frame>& frames)
{
    std::vector<Pixels> shown;
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setsizex(s, spec.sizex);
    zu_videostream_setsizey(s, spec.sizey);
    zu_videostream_setvideocrunch(s, spec.method);
    zu_videostream_setframepersecond(s, spec.framepersecond);
    zu_videostream_setsoundfrequency(s, spec.frequency);
    zu_videostream_setsoundstereo(s, spec.stereo);
    zu_videostream_setquantization(s, spec.quantization);
    zu_videostream_setmaxsizeperframe(s, spec.maxsizeperframe);
    if (zu_videostream_open(s, filename, ZU_VIDEOSTREAM_WRITE)) {
        for (const frame& f : frames) {
            if (!f.pixels.empty()) setpixels(zu_videostream_getbitmap(s), f.pixels);
            if (!f.samples.empty()) setsamples(zu_videostream_getsound(s), f.samples);
            zu_videostream_write(s);
            shown.push_back(pixelsof(zu_videostream_getbitmap(s)));
        }
        zu_videostream_close(s);
    }
    zu_videostream_free(s);
    return shown;
}

inline Pixels solid(int32_t n, uint16_t colour) { return Pixels(size_t(n), colour); }

// A gradient that moves with the frame number.
inline Pixels gradient(int32_t w, int32_t h, int32_t frame)
{
    Pixels p(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t r = (x * 31 / w + frame) & 31, g = (y * 63 / h + 2 * frame) & 63, b = ((x + y + frame) >> 2) & 31;
            p[size_t(y) * size_t(w) + size_t(x)] = uint16_t((r << 11) | (g << 5) | b);
        }
    return p;
}

// ---- ZUVD files built by hand -------------------------------------------------

inline Bytes le16(int32_t v) { return {uint8_t(v), uint8_t(uint32_t(v) >> 8)}; }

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

// A method-0 stream of 4 x 2 pictures and 8 mono samples a frame at 8000 Hz:
// each header chunk's whole bytes (empty to leave it out) and the frames'
// chunks, in the order written.
struct zuvd {
    static constexpr int32_t kSizex = 4, kSizey = 2, kSamples = 8;
    Bytes vers = intchunk("VERS", 8194);
    Bytes name = chunk("NAME", packedname("made"));
    Bytes sizx = intchunk("SIZX", kSizex);
    Bytes sizy = intchunk("SIZY", kSizey);
    Bytes pack = intchunk("PACK", 0);
    Bytes nbfr = intchunk("NBFR", 3);
    Bytes fsec = intchunk("FSEC", 25);
    Bytes sfre = intchunk("SFRE", 8000);
    Bytes samp = intchunk("SAMP", kSamples);
    Bytes ster = intchunk("STER", 0);
    Bytes scru = intchunk("SCRU", 4);
    std::vector<Bytes> frames = {framechunks(0), framechunks(1), framechunks(2)};

    // Frame i: a picture of colour 0x1111 * (i + 1), samples of codec-4 bytes.
    static Bytes picture(int32_t i)
    {
        Bytes b;
        for (int32_t p = 0; p < kSizex * kSizey; ++p) {
            const Bytes w = le16(0x1111 * (i + 1));
            b.insert(b.end(), w.begin(), w.end());
        }
        return b;
    }
    static Bytes sound(int32_t i) { return Bytes(kSamples / 2, uint8_t(0x71 + 0x11 * i)); }
    static Bytes framechunks(int32_t i) { return cat({chunk("VIDE", picture(i)), chunk("SOUN", sound(i))}); }

    Bytes body() const
    {
        Bytes b = cat({vers, name, sizx, sizy, pack, nbfr, fsec, sfre, samp, ster, scru});
        for (const Bytes& f : frames) b.insert(b.end(), f.begin(), f.end());
        return b;
    }
    Bytes build() const { return chunk("ZUVD", body()); }
};

}  // namespace videofiles
