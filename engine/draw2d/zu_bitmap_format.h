// What the readers and writers of the foreign image formats share: the whole
// file in memory, a cursor that never reads past it, the checks on picture
// sizes, the record they build and the console lines they print.
//
// Decisions of these files:
// - A reader takes the whole file into memory through the file layer and
//   parses it from there; every field is read through the cursor below, which
//   answers 0 past the end and remembers that it ran out, so a truncated
//   header is caught once, after the fields are read.
// - A picture whose data are shorter than its header promises is refused,
//   never padded; a picture of the GIF format, whose decoder stops where its
//   data stop, keeps index 0 in the rows it never reached.
// - Width x height x bytes per pixel is computed in 64 bits and must stay
//   within ZU_BITMAP_MAXPICTURE, as for the bitmap chunk reader.
// - Palette entries that a file does not give are opaque black.
// - A file that cannot be opened is not an error (the by-extension loader
//   probes for files); one that opens and is refused gets one console line
//   naming the reader, the reason and the file.
#pragma once
#include <cstdint>
#include <cstring>

#include "zu_bitmap.h"

// Opens the named file for reading at its start and gives its size, or -1
// (nothing open, *file -1) when it cannot be opened.
int32_t zu_bitmap_formatopen(const char* name, int32_t* file);

// A whole file read into engine memory.
class zu_tbitmapfilebytes {
public:
    zu_tbitmapfilebytes() = default;
    ~zu_tbitmapfilebytes();
    zu_tbitmapfilebytes(const zu_tbitmapfilebytes&) = delete;
    zu_tbitmapfilebytes& operator=(const zu_tbitmapfilebytes&) = delete;

    // Reads the named file; false when it cannot be opened or read (silently)
    // or is empty (with a console line for reader).
    bool read(const char* name, const char* reader);
    const uint8_t* data() const { return data_; }
    int32_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    int32_t size_ = 0;
};

// Reads fields from a byte range; past the end every read answers 0 and the
// cursor is marked short.
class zu_tbitmapcursor {
public:
    zu_tbitmapcursor(const uint8_t* data, int32_t size) : data_(data), size_(size) {}
    int32_t u8()
    {
        if (pos_ >= size_) {
            short_ = true;
            pos_ = size_;
            return 0;
        }
        return data_[pos_++];
    }
    int32_t le16()
    {
        const int32_t a = u8();
        return a | (u8() << 8);
    }
    int32_t be16()
    {
        const int32_t a = u8();
        return (a << 8) | u8();
    }
    uint32_t le32()
    {
        const uint32_t a = static_cast<uint32_t>(le16());
        return a | (static_cast<uint32_t>(le16()) << 16);
    }
    void skip(int64_t n)
    {
        if (n < 0 || n > size_ - pos_) {
            short_ = true;
            pos_ = size_;
        } else {
            pos_ += static_cast<int32_t>(n);
        }
    }
    void seek(int64_t at)
    {
        if (at < 0 || at > size_) {
            short_ = true;
            pos_ = size_;
        } else {
            pos_ = static_cast<int32_t>(at);
        }
    }
    // Pointer to the next n bytes and past them, or null (and short) when
    // fewer remain.
    const uint8_t* take(int64_t n)
    {
        if (n < 0 || n > size_ - pos_) {
            short_ = true;
            pos_ = size_;
            return nullptr;
        }
        const uint8_t* p = data_ + pos_;
        pos_ += static_cast<int32_t>(n);
        return p;
    }
    int32_t pos() const { return pos_; }
    int32_t left() const { return size_ - pos_; }
    bool isshort() const { return short_; }

private:
    const uint8_t* data_;
    int32_t size_;
    int32_t pos_ = 0;
    bool short_ = false;
};

// Console line "<reader>() error: <what>: <name>" in the error colour. The
// one place through which these files print.
void zu_bitmap_formaterror(const char* reader, const char* what, const char* name);

// Byte size of a width x height picture at the depth when both sides are at
// least 1 and it stays within ZU_BITMAP_MAXPICTURE; otherwise -1.
int64_t zu_bitmap_formatpicturesize(int64_t width, int64_t height, int32_t depth);

// New record of a size already checked with zu_bitmap_formatpicturesize: an
// 8-bit one with every palette entry opaque black, a deeper one with the
// default palette; null (with a console line for reader) when the heap cannot
// hold the picture.
zu_tbitmap* zu_bitmap_formatcreate(const char* name, int32_t width, int32_t height, int32_t depth,
                                   const char* reader);

// A work block of the readers: null, never the fatal stop, when the heap
// cannot hold it (or bytes is outside 1 to INT32_MAX).
void* zu_bitmap_formatalloc(int64_t bytes);
// Whether the heap can hold a new bitmap whose picture takes that many bytes:
// the record and its palette block are made first, so they are counted too.
bool zu_bitmap_formatcanhold(int64_t picturebytes);

// The engine's RGB565 word of a little-endian X1R5G5B5 word (TGA and BMP):
// red and blue copied, green's five bits at the top of its six, the top bit
// dropped.
inline int32_t zu_bitmap_format555to565(int32_t w)
{
    return ((w & 0x7C00) << 1) | ((w & 0x03E0) << 1) | (w & 0x001F);
}

// Colour blocks of 4 x 4 pixels in the DXT1, DXT3 and DXT5 layouts (zutc
// kinds 0, 1 and 2): the byte size of a width x height picture's blocks (-1
// for another kind or a size beyond the picture limit).
int64_t zu_bitmap_formatblockbytes(int32_t width, int32_t height, int32_t kind);

// A copy of the bitmap, unpacked and converted to the depth, for the writer
// of the named file; null for a null bitmap or name, and (with a console line
// for writer) for a side above maxside or when there is no memory.
zu_tbitmap* zu_bitmap_formatworkcopy(zu_tbitmap* b, const char* name, int32_t depth, int32_t maxside,
                                     const char* writer);

// Growable byte buffer of the writers, in engine memory.
class zu_tbitmapbytewriter {
public:
    zu_tbitmapbytewriter() = default;
    ~zu_tbitmapbytewriter();
    zu_tbitmapbytewriter(const zu_tbitmapbytewriter&) = delete;
    zu_tbitmapbytewriter& operator=(const zu_tbitmapbytewriter&) = delete;

    void u8(int32_t v);
    void le16(int32_t v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void bytes(const void* p, int64_t n);
    // False once an allocation failed (everything after it was dropped).
    bool ok() const { return ok_; }
    const uint8_t* data() const { return data_; }
    int32_t size() const { return size_; }
    // Writes the bytes as the named file, replacing an existing one once the
    // whole file is written; a console line for writer when that fails or an
    // allocation failed before.
    void writefile(const char* name, const char* writer) const;

private:
    bool grow(int64_t need);
    uint8_t* data_ = nullptr;
    int32_t size_ = 0;
    int32_t capacity_ = 0;
    bool ok_ = true;
};

// Run-length decoding shared by the IFF, PCX and TGA decoders. Units are
// unit bytes (one pixel). For each control byte, packet (control) answers
// what follows: a run of count copies of the next unit, count units to copy,
// or (self) the control byte itself as one unit. Reads at most insize bytes
// and writes exactly outsize bytes (a multiple of unit), cutting the last
// packet at the end of the output; answers 0, or -1 when the input ends first.
struct zu_tbitmaprunpacket {
    enum kind { run, copy, self } what;
    int32_t count;
};
template <typename PACKET>
int32_t zu_bitmap_formatrundecode(const uint8_t** source, uint8_t** destination, int64_t outsize, int32_t unit,
                                  int64_t insize, PACKET packet)
{
    const uint8_t* s = *source;
    uint8_t* d = *destination;
    int64_t in = insize < 0 ? 0 : insize, out = outsize < 0 ? 0 : outsize;
    int32_t result = 0;
    while (out > 0) {
        if (in < 1) {
            result = -1;
            break;
        }
        const int32_t control = *s++;
        in--;
        const zu_tbitmaprunpacket p = packet(control);
        if (p.what == zu_tbitmaprunpacket::self) {
            *d++ = static_cast<uint8_t>(control);
            out--;
            continue;
        }
        int64_t n = int64_t(p.count) * unit;
        if (n > out) n = out;
        const int64_t need = p.what == zu_tbitmaprunpacket::run ? unit : n;
        if (need > in) {
            result = -1;
            break;
        }
        if (p.what == zu_tbitmaprunpacket::copy) {
            std::memcpy(d, s, static_cast<size_t>(n));
        } else if (unit == 1) {
            std::memset(d, *s, static_cast<size_t>(n));
        } else {
            for (int64_t i = 0; i < n; i += unit)
                for (int32_t k = 0; k < unit && i + k < n; k++) d[i + k] = s[k];
        }
        s += need;
        in -= need;
        d += n;
        out -= n;
    }
    *source = s;
    *destination = d;
    return result;
}
