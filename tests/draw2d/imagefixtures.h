// Tiny picture files built field by field from the formats' public
// descriptions, for the reader tests and the seeds of the image fuzz target.
// Nothing here uses the engine's own writers.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace imagefixtures {

using Bytes = std::vector<uint8_t>;

// Keeps the low 8 bits, so 300 is stored as 44 and -1 as 255. The wider writers rely on this and
// pass their values unmasked.
inline void put8(Bytes& b, int32_t v) { b.push_back(static_cast<uint8_t>(v)); }
// Low byte first: 0x1234 becomes 34 12.
inline void put16(Bytes& b, int32_t v)
{
    put8(b, v);
    put8(b, v >> 8);
}
// Takes 64 bits so that a test can pass any unsigned 32-bit value without a sign problem; the bits
// above 32 are dropped.
inline void put32(Bytes& b, int64_t v)
{
    put16(b, static_cast<int32_t>(v & 0xFFFF));
    put16(b, static_cast<int32_t>((v >> 16) & 0xFFFF));
}
// High byte first, as the IFF chunks need it: 0x1234 becomes 12 34.
inline void putbe16(Bytes& b, int32_t v)
{
    put8(b, v >> 8);
    put8(b, v);
}
inline void putbe32(Bytes& b, int64_t v)
{
    putbe16(b, static_cast<int32_t>((v >> 16) & 0xFFFF));
    putbe16(b, static_cast<int32_t>(v & 0xFFFF));
}
// The terminating zero is not written.
inline void puttext(Bytes& b, const char* text)
{
    for (const char* p = text; *p; p++) b.push_back(static_cast<uint8_t>(*p));
}
inline void putbytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// The first argument is a copy, so the caller's bytes stay unchanged.
inline Bytes cat(Bytes a, const Bytes& b)
{
    putbytes(a, b);
    return a;
}
// The first n bytes.
inline Bytes cut(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size()))); }

// n palette entries of red, green, blue: entry i is (i, 255 - i, 3 * i).
inline Bytes rgbtable(int32_t n)
{
    Bytes t;
    for (int32_t i = 0; i < n; i++) {
        put8(t, i);
        put8(t, 255 - i);
        // Wraps past 255 from entry 86 on: entry 100 is (100, 155, 44). The three channels differ
        // in most entries, so swapped channels show up.
        put8(t, 3 * i);
    }
    return t;
}

// --- .bpq ---
inline Bytes bpq(int32_t w, int32_t h, const char* colours, const char* code, const Bytes& palette768,
                 const Bytes& picture)
{
    char header[64];
    // Sizes are stored less one, in hexadecimal: 256 x 16 gives 00FF*000F. The last field pads
    // with 17 spaces. The fixed parts take 43 characters, so colours and code may have 20 together
    // before snprintf cuts the header.
    std::snprintf(header, sizeof header, "VOXEM %04X*%04X %s %s 00000000%17s", w - 1, h - 1, colours, code, "");
    Bytes b;
    puttext(b, header);
    // Byte 26 ends the text; the palette follows at once, at whatever length the caller gave it.
    put8(b, 26);
    putbytes(b, palette768);
    putbytes(b, picture);
    puttext(b, "T_Brellon_Quix");
    return b;
}

// --- IFF ---
inline Bytes iffchunk(const char* tag, const Bytes& payload)
{
    Bytes b;
    puttext(b, tag);
    // The size counts the payload only, without the 8 bytes of tag and size.
    putbe32(b, static_cast<int64_t>(payload.size()));
    putbytes(b, payload);
    return b;
}
// By default a 2 x 2 uncompressed picture with 8 planes and a full colour map, whose body the test
// supplies. The fields are not checked against each other, so a test can build a header that
// contradicts its data or leave a chunk out.
struct Iff {
    const char* formtype = "PBM ";
    int32_t width = 2, height = 2, planes = 8, compression = 0;
    Bytes cmap = rgbtable(256);
    Bytes body;
    bool withcmap = true, withbody = true;
    Bytes build() const
    {
        Bytes bmhd;
        putbe16(bmhd, width);
        putbe16(bmhd, height);
        put32(bmhd, 0);  // x, y
        put8(bmhd, planes);
        put8(bmhd, 0);  // masking
        put8(bmhd, compression);
        put8(bmhd, 0);
        put16(bmhd, 0);  // transparent colour
        put8(bmhd, 1);
        put8(bmhd, 1);  // aspect
        putbe16(bmhd, width);
        putbe16(bmhd, height);
        Bytes form;
        puttext(form, formtype);
        putbytes(form, iffchunk("BMHD", bmhd));
        if (withcmap) putbytes(form, iffchunk("CMAP", cmap));
        if (withbody) putbytes(form, iffchunk("BODY", body));
        // The outer chunk comes last because its size covers the form type and all inner chunks.
        return iffchunk("FORM", form);
    }
};

// --- PCX ---
struct Pcx {
    int32_t version = 5, encoding = 1, bits = 8, planes = 1;
    // The maximum coordinates are inclusive, so 0 to 1 is two pixels; bytesperline is set apart
    // from them and has to be changed along with the width.
    int32_t xmin = 0, ymin = 0, xmax = 1, ymax = 1, bytesperline = 2;
    Bytes data;
    int32_t marker = 12;
    Bytes palette = rgbtable(256);
    Bytes build() const
    {
        Bytes b;
        put8(b, 10);
        put8(b, version);
        put8(b, encoding);
        put8(b, bits);
        for (int32_t v : {xmin, ymin, xmax, ymax, 72, 72}) put16(b, v);
        // Room for the 16-colour palette of the header, left at zero. It fills bytes 16 to 63.
        b.resize(b.size() + 48, 0);
        put8(b, 0);
        put8(b, planes);
        put16(b, bytesperline);
        put16(b, 1);
        put16(b, 0);
        put16(b, 0);
        // The picture data starts at byte 128, whatever the header fields hold.
        b.resize(128, 0);
        putbytes(b, data);
        // The marker and a 768-byte palette make up the last 769 bytes of the file, where readers
        // look for them counting from the end.
        put8(b, marker);
        putbytes(b, palette);
        return b;
    }
};

// --- GIF ---
// LZW data for pixel values below 2^mincode, one code per pixel, with a
// clear code before the decoder's table would widen the codes: the codes
// keep mincode + 1 bits. The minimum code size byte, sub-blocks of at most
// 255 bytes and the terminator.
inline Bytes giflzw(const Bytes& pixels, int32_t mincode, bool withend = true)
{
    // The clear code is the first value above the pixels and the end code is the next one. With
    // mincode 2 they are 4 and 5, in codes of 3 bits.
    const int32_t clear = 1 << mincode, width = mincode + 1;
    std::vector<int32_t> codes{clear};
    int32_t since = 0;
    for (uint8_t p : pixels) {
        // After a clear the decoder adds a table entry for each code but the first. With mincode 2
        // the free entries start at 6: two pixels fill entry 6, and a third would fill 7 and widen
        // the codes to 4 bits, so a clear goes in after every 2 pixels.
        if (since == clear - 2) {
            codes.push_back(clear);
            since = 0;
        }
        codes.push_back(p);
        since++;
    }
    if (withend) codes.push_back(clear + 1);
    Bytes packed;
    uint32_t acc = 0;
    int32_t bits = 0;
    for (int32_t c : codes) {
        // Codes are packed from the lowest bit up and may cross bytes. With mincode 2, the single
        // pixel 1 gives the codes 4, 1, 5, which add up to 4 + 8 + 320 = 0x14C and are stored as
        // 4C 01.
        acc |= uint32_t(c) << bits;
        bits += width;
        while (bits >= 8) {
            put8(packed, static_cast<int32_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    // The last bits go out in a byte of their own, filled up with zeros.
    if (bits > 0) put8(packed, static_cast<int32_t>(acc));
    Bytes out{static_cast<uint8_t>(mincode)};
    // 600 packed bytes become blocks of 255, 255 and 90, each behind its length byte. The zero
    // length after the loop ends the data.
    for (size_t i = 0; i < packed.size(); i += 255) {
        const size_t n = std::min<size_t>(255, packed.size() - i);
        put8(out, static_cast<int32_t>(n));
        out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                   packed.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    put8(out, 0);
    return out;
}
struct Gif {
    const char* signature = "GIF89a";
    int32_t screenw = 4, screenh = 4;
    Bytes globaltable = rgbtable(256);  // empty: none
    Bytes beforeimage;                  // extension blocks and the like
    int32_t left = 0, top = 0, width = 2, height = 2;
    bool interlaced = false;
    Bytes localtable;  // empty: none
    Bytes data;        // from giflzw
    bool withimage = true;
    // The format stores a table size as k for 2^(k+1) entries of 3 bytes. This finds the smallest
    // k that holds the table: 12 bytes give 1 and 768 give 7.
    static int32_t sizebits(size_t tablebytes)
    {
        int32_t k = 0;
        while ((size_t(2) << k) * 3 < tablebytes) k++;
        return k;
    }
    Bytes build() const
    {
        Bytes b;
        puttext(b, signature);
        put16(b, screenw);
        put16(b, screenh);
        // The top bit says that a table follows, the next three give the colour resolution and the
        // low three the size: 768 bytes give 0xF7.
        put8(b, globaltable.empty() ? 0 : 0x80 | 0x70 | sizebits(globaltable.size()));
        put8(b, 0);
        put8(b, 0);
        putbytes(b, globaltable);
        putbytes(b, beforeimage);
        if (withimage) {
            put8(b, 44);
            for (int32_t v : {left, top, width, height}) put16(b, v);
            put8(b, (interlaced ? 0x40 : 0) | (localtable.empty() ? 0 : 0x80 | sizebits(localtable.size())));
            putbytes(b, localtable);
            putbytes(b, data);
        }
        put8(b, 59);
        return b;
    }
};

// --- TGA ---
struct Tga {
    int32_t idlength = 0, maptype = 0, type = 2, mapfirst = 0, maplength = 0, mapbits = 0;
    // Descriptor 0x20 puts the first row at the top; without that bit TGA rows run from the bottom
    // up.
    int32_t width = 2, height = 2, depth = 24, descriptor = 0x20;
    Bytes map, pixels;
    Bytes build() const
    {
        Bytes b;
        put8(b, idlength);
        put8(b, maptype);
        put8(b, type);
        put16(b, mapfirst);
        put16(b, maplength);
        put8(b, mapbits);
        put16(b, 0);
        put16(b, 0);
        put16(b, width);
        put16(b, height);
        put8(b, depth);
        put8(b, descriptor);
        // The identification field is filled with a visible letter, so a reader that does not skip
        // it takes these bytes for map or pixels.
        b.resize(b.size() + static_cast<size_t>(idlength), 'i');
        putbytes(b, map);
        putbytes(b, pixels);
        return b;
    }
};

// --- BMP ---
struct Bmp {
    int32_t bits = 24, width = 2, height = 2, headersize = 40, gap = 0;
    int64_t compression = 0, used = 0;
    int64_t offset = -1;  // -1: right after the table and the gap
    Bytes table;          // 4 bytes per entry: blue, green, red, 0
    Bytes rows;           // as stored, padding included
    Bytes build() const
    {
        Bytes b;
        puttext(b, "BM");
        // With the defaults the rows start at 14 + 40 = 54; a table of 256 entries moves them to
        // 1078. A given offset changes only the stored number, not where the rows really are, so
        // it can point anywhere.
        const int64_t dataoffset = offset >= 0 ? offset : 14 + headersize + int64_t(table.size()) + gap;
        put32(b, dataoffset + int64_t(rows.size()));
        put16(b, 0);
        put16(b, 0);
        put32(b, dataoffset);
        put32(b, headersize);
        put32(b, width);
        put32(b, height);
        put16(b, 1);
        put16(b, bits);
        put32(b, compression);
        put32(b, static_cast<int64_t>(rows.size()));
        put32(b, 2835);
        put32(b, 2835);
        put32(b, used);
        put32(b, 0);
        // The fields above take 54 bytes. A larger header size is filled up with zeros and a
        // smaller one cuts the fields off, so the table always begins where the header says it
        // ends.
        b.resize(static_cast<size_t>(14 + headersize), 0);
        putbytes(b, table);
        // Filled with 0xEE so that a reader that ignores the stored offset picks up wrong pixels.
        b.resize(b.size() + static_cast<size_t>(gap), 0xEE);
        putbytes(b, rows);
        return b;
    }
};

// --- DDS ---
struct Dds {
    int32_t width = 4, height = 4, headersize = 124, formatsize = 32;
    const char* fourcc = "DXT1";
    const char* magic = "DDS ";
    Bytes blocks;
    Bytes build() const
    {
        Bytes b;
        puttext(b, magic);
        put32(b, headersize);
        put32(b, 0x1007);  // caps, height, width, pixel format
        put32(b, height);
        put32(b, width);
        // The pixel format block starts at byte 76, 4 for the magic and 72 into the header; the
        // fields skipped here stay zero.
        b.resize(4 + 72, 0);
        put32(b, formatsize);
        put32(b, 4);  // four-character code present
        puttext(b, fourcc);
        // The blocks start at byte 128, 4 + 124, even when headersize holds another value.
        b.resize(128, 0);
        putbytes(b, blocks);
        return b;
    }
};

}  // namespace imagefixtures
