// What the foreign-format readers and writers share (see zu_bitmap_format.h).
#include "zu_bitmap_format.h"

#include <cstdio>
#include <cstring>

#include "zu_bitmap_pixel.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_report.h"

// Common ground for the image readers and writers: a reader pulls a whole file into engine memory,
// checks the picture's size and builds its record, while a writer converts a private copy of the
// bitmap, collects its output in a growing buffer and writes the file in one go at the end.
// Failures past opening a file for reading come back as null or false, mostly with one console
// line. Buffers are owned by the two byte classes and released in their destructors.
void zu_bitmap_formaterror(const char* reader, const char* what, const char* name)
{
    char line[640];
    std::snprintf(line, sizeof line, "%s() error: %s: %s", reader, what, name ? name : "");
    zu_report_printcolor(line, zu_color::kRed);
}

zu_tbitmapfilebytes::~zu_tbitmapfilebytes() { zu_mem_deallocdebug(data_, ZU_BITMAP_SRC, __LINE__); }

// The size is found by seeking to the end and asking for the position, so the handle must be
// rewound before the caller reads. The caller closes it.
int32_t zu_bitmap_formatopen(const char* name, int32_t* file)
{
    *file = -1;
    if (!name || zu_file_open(name, file, ZU_FILE_READ) < 0 || *file < 0) {
        *file = -1;
        return -1;
    }
    zu_file_seek(*file, 0, ZU_FILE_SEEK_END);
    const int32_t size = zu_file_getpos(*file);
    zu_file_seek(*file, 0, ZU_FILE_SEEK_START);
    return size;
}

bool zu_tbitmapfilebytes::read(const char* name, const char* reader)
{
    int32_t file = -1;
    const int32_t size = zu_bitmap_formatopen(name, &file);
    // Tests the handle, not the size: a missing file ends quietly here, while an open but empty
    // one goes on to its console line.
    if (file < 0) return false;
    if (size <= 0) {
        zu_file_close(file);
        zu_bitmap_formaterror(reader, "empty file", name);
        return false;
    }
    data_ = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(size), ZU_BITMAP_SRC, __LINE__));
    if (!data_) {
        zu_file_close(file);
        zu_bitmap_formaterror(reader, "out of memory", name);
        return false;
    }
    const int32_t got = zu_file_read(file, data_, size);
    zu_file_close(file);
    if (got != size) {
        zu_bitmap_formaterror(reader, "read error", name);
        return false;
    }
    // Set only after a complete read, so size() stays 0 after a failure; a block already allocated
    // is still released by the destructor.
    size_ = size;
    return true;
}

int64_t zu_bitmap_formatpicturesize(int64_t width, int64_t height, int32_t depth)
{
    const int32_t bpp = zu_bitmap_bytesperpixel(depth);
    if (!bpp || width < 1 || height < 1 || width > ZU_BITMAP_MAXPICTURE || height > ZU_BITMAP_MAXPICTURE) return -1;
    const int64_t n = width * height * bpp;
    return n > ZU_BITMAP_MAXPICTURE ? -1 : n;
}

void* zu_bitmap_formatalloc(int64_t bytes)
{
    // The range test comes first because the cast to 32 bits would otherwise wrap a large or
    // negative count into a plausible one.
    if (bytes < 1 || bytes > INT32_MAX || !zu_mem_canalloc(static_cast<uint32_t>(bytes))) return nullptr;
    return zu_mem_allocdebug(static_cast<uint32_t>(bytes), ZU_BITMAP_SRC, __LINE__);
}

bool zu_bitmap_formatcanhold(int64_t picturebytes)
{
    const int64_t room = picturebytes + ZU_BITMAP_PALETTESIZE + int64_t(sizeof(zu_tbitmap)) + 4096;
    return picturebytes >= 0 && room <= INT32_MAX && zu_mem_canalloc(static_cast<uint32_t>(room));
}

zu_tbitmap* zu_bitmap_formatcreate(const char* name, int32_t width, int32_t height, int32_t depth, const char* reader)
{
    // A picture the heap cannot hold is damage, refused without the stop.
    const int64_t bytes = zu_bitmap_formatpicturesize(width, height, depth);
    if (bytes < 0 || !zu_bitmap_formatcanhold(bytes)) {
        zu_report_toolarge(reader, bytes);
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_create(name, width, height, depth);
    if (!b) {
        zu_bitmap_formaterror(reader, "out of memory", name);
        return nullptr;
    }
    // Covers indices beyond the file's colour table: with 4 entries given, 4 to 255 stay opaque
    // black.
    if (depth == 8)
        for (int32_t i = 0; i < 256; i++) zu_bitmap_setpalette(b, i, 255, 0, 0, 0);
    return b;
}

zu_tbitmap* zu_bitmap_formatworkcopy(zu_tbitmap* b, const char* name, int32_t depth, int32_t maxside,
                                     const char* writer)
{
    if (!b || !name) return nullptr;
    if (b->sizex > maxside || b->sizey > maxside) {
        zu_bitmap_formaterror(writer, "a side too large for the format", name);
        return nullptr;
    }
    // Unpacking and conversion touch only this copy, so the caller's bitmap keeps its depth and
    // pixels. The result belongs to the caller, to be released with zu_bitmap_free.
    zu_tbitmap* c = zu_bitmap_copy(b);
    if (c) {
        zu_bitmap_crunch(c, 0);
        zu_bitmap_convert(c, depth);
    }
    if (!c || !c->picture || !c->palette || c->bitpixel != depth) {
        zu_bitmap_formaterror(writer, "cannot prepare the picture", name);
        zu_bitmap_free(c);
        return nullptr;
    }
    return c;
}

void zu_tbitmapbytewriter::writefile(const char* name, const char* writer) const
{
    if (!ok_) {
        zu_bitmap_formaterror(writer, "out of memory", name);
        return;
    }
    int32_t file = -1;
    if (zu_file_open(name, &file, ZU_FILE_REPLACE) < 0 || file < 0) {
        zu_bitmap_formaterror(writer, "cannot write the file", name);
        return;
    }
    const int32_t put = zu_file_write(file, data_, size_);
    zu_file_close(file);
    if (put != size_ || zu_file_error != 0) zu_bitmap_formaterror(writer, "write error", name);
}

zu_tbitmapbytewriter::~zu_tbitmapbytewriter() { zu_mem_deallocdebug(data_, ZU_BITMAP_SRC, __LINE__); }

bool zu_tbitmapbytewriter::grow(int64_t need)
{
    if (!ok_) return false;
    const int64_t want = int64_t(size_) + need;
    if (want <= capacity_) return true;
    // Doubling from at least 4096 keeps reallocations rare: an empty buffer asked for 10000 bytes
    // goes 4096, 8192, 16384. The cap below keeps the capacity within int32_t.
    int64_t cap = capacity_ < 4096 ? 4096 : int64_t(capacity_) * 2;
    while (cap < want) cap *= 2;
    if (cap > 0x7FFFFFFF) cap = 0x7FFFFFFF;
    if (want > cap) {
        ok_ = false;
        return false;
    }
    auto* p = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(cap), ZU_BITMAP_SRC, __LINE__));
    if (!p) {
        // The failure sticks: later writes are dropped, and writefile reports it instead of
        // writing a file with a gap.
        ok_ = false;
        return false;
    }
    if (size_) std::memcpy(p, data_, static_cast<size_t>(size_));
    zu_mem_deallocdebug(data_, ZU_BITMAP_SRC, __LINE__);
    data_ = p;
    capacity_ = static_cast<int32_t>(cap);
    return true;
}

void zu_tbitmapbytewriter::u8(int32_t v)
{
    if (!grow(1)) return;
    data_[size_++] = static_cast<uint8_t>(v);
}

void zu_tbitmapbytewriter::bytes(const void* p, int64_t n)
{
    // p must not point into this buffer, since growing frees the old block before the copy.
    if (n <= 0 || !grow(n)) return;
    std::memcpy(data_ + size_, p, static_cast<size_t>(n));
    size_ += static_cast<int32_t>(n);
}
