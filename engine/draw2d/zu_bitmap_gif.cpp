// GIF pictures (GIF87a and GIF89a, the first image only) and the GIF87a writer.
//
// A file is the signature, the logical screen descriptor (width, height,
// flags, background, aspect), an optional global colour table, then blocks:
// extensions (0x21, a label, data sub-blocks ended by a 0 length), images
// (0x2C, left, top, width, height, flags, an optional local colour table,
// then the LZW data) and the trailer 0x3B. The LZW data are a minimum code
// size byte and sub-blocks of at most 255 bytes, each after its length byte.
//
// Decisions of this file:
// - Between the screen descriptor and the first image, extension blocks are
//   skipped whole, so a byte 44 inside an extension's data (a transparent
//   colour index or a delay of 44, a comment) is not taken for the image
//   separator; any other byte is skipped alone.
// - The record has the image's size; the image's place on the logical screen
//   is not used. Palette entries beyond the colour table are opaque black.
// - The decoder never writes beyond the picture and never reads beyond the
//   data: it stops at the end code, at a code above the next free one, at the
//   end of the data (a sub-block length past the end included) or when the
//   last row is written. Rows it never reaches keep index 0. Data of a
//   minimum code size outside 2 to 8 are not decoded; the picture is then
//   all index 0 and the console says so.
// - The table holds 4,096 strings; once it is full, codes keep 12 bits and
//   no string is added until the next clear code.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_bitmap_pixel.h"
#include "zu_mem.h"

namespace {

constexpr const char* kLoadGif = "zu_bitmap_loadgif";
constexpr const char* kSaveGif = "zu_bitmap_savegif";
constexpr int32_t kMaxCodes = 4096;
constexpr int32_t kHashSize = 5003;
constexpr int32_t kSubBlock = 254;

int32_t bitmap_gif_lower(int32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool signature(const uint8_t* p)
{
    const char* a = "gif89a";
    const char* b = "gif87a";
    bool ma = true, mb = true;
    for (int32_t i = 0; i < 6; i++) {
        ma = ma && bitmap_gif_lower(p[i]) == a[i];
        mb = mb && bitmap_gif_lower(p[i]) == b[i];
    }
    return ma || mb;
}

// Reads the sub-blocks of LZW data bit by bit, least significant bit first.
class codereader {
public:
    codereader(const uint8_t* data, int32_t size, int32_t pos) : d_(data), size_(size), pos_(pos) {}
    // The next code of n bits, or -1 at the end of the data.
    int32_t next(int32_t n)
    {
        while (bits_ < n) {
            if (left_ == 0) {
                if (pos_ >= size_) return -1;
                left_ = d_[pos_++];
                if (left_ == 0) {
                    pos_ = size_;  // the terminator ends the data
                    return -1;
                }
            }
            if (pos_ >= size_) return -1;
            acc_ |= uint32_t(d_[pos_++]) << bits_;
            bits_ += 8;
            left_--;
        }
        const int32_t code = static_cast<int32_t>(acc_ & ((1u << n) - 1));
        acc_ >>= n;
        bits_ -= n;
        return code;
    }

private:
    const uint8_t* d_;
    int32_t size_;
    int32_t pos_;
    int32_t left_ = 0;  // bytes left in the current sub-block
    uint32_t acc_ = 0;
    int32_t bits_ = 0;
};

// Puts decoded pixels into rows in file order, interlaced or not.
class rowwriter {
public:
    rowwriter(uint8_t* picture, int32_t width, int32_t height, bool interlaced)
        : p_(picture), w_(width), h_(height), interlaced_(interlaced)
    {
    }
    // False once the last row is complete.
    bool put(uint8_t v)
    {
        if (done_) return false;
        p_[int64_t(row_) * w_ + x_] = v;
        if (++x_ < w_) return true;
        x_ = 0;
        rows_++;
        nextrow();
        return !done_;
    }
    int32_t rows() const { return rows_; }

private:
    void nextrow()
    {
        static const int32_t s_start[4] = {0, 4, 2, 1}, s_step[4] = {8, 8, 4, 2};
        if (!interlaced_) {
            if (++row_ >= h_) done_ = true;
            return;
        }
        row_ += s_step[pass_];
        while (row_ >= h_) {
            if (++pass_ >= 4) {
                done_ = true;
                return;
            }
            row_ = s_start[pass_];
        }
    }
    uint8_t* p_;
    int32_t w_, h_;
    bool interlaced_;
    int32_t x_ = 0, row_ = 0, pass_ = 0, rows_ = 0;
    bool done_ = false;
};

// Engine-memory arrays of the decoder and the coder.
template <typename T>
T* allocarray(int32_t n)
{
    return static_cast<T*>(zu_bitmap_formatalloc(int64_t(n) * int64_t(sizeof(T))));
}
void bitmap_gif_release(void* p) { zu_mem_deallocdebug(p, ZU_BITMAP_SRC, __LINE__); }

// The LZW coder of the writer: greedy longest match, strings found through an
// open-addressed hash table keyed on (prefix code, next byte).
class lzwcoder {
public:
    explicit lzwcoder(zu_tbitmapbytewriter& out) : out_(out)
    {
        keys_ = allocarray<int32_t>(kHashSize);
        codes_ = allocarray<int32_t>(kHashSize);
    }
    ~lzwcoder()
    {
        bitmap_gif_release(keys_);
        bitmap_gif_release(codes_);
    }
    lzwcoder(const lzwcoder&) = delete;
    lzwcoder& operator=(const lzwcoder&) = delete;
    bool ok() const { return keys_ && codes_; }

    void code(const uint8_t* pixels, int64_t n)
    {
        cleartable();
        put(kClear);
        int32_t ent = pixels[0];
        for (int64_t i = 1; i < n; i++) {
            const int32_t c = pixels[i];
            const int32_t key = (c << 12) | ent;
            int32_t h = (c << 4) ^ ent;  // 0 .. 4095 ^ 255 < kHashSize
            const int32_t step = h == 0 ? 1 : kHashSize - h;
            bool found = false;
            while (keys_[h] >= 0) {
                if (keys_[h] == key) {
                    ent = codes_[h];
                    found = true;
                    break;
                }
                h -= step;
                if (h < 0) h += kHashSize;
            }
            if (found) continue;
            put(ent);
            ent = c;
            if (free_ < kMaxCodes) {
                keys_[h] = key;
                codes_[h] = free_++;
            } else {
                cleartable();
                clearing_ = true;
                put(kClear);
            }
        }
        put(ent);
        put(kEnd);
        while (bits_ > 0) {
            byte(static_cast<int32_t>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
        flush();
    }

private:
    static constexpr int32_t kClear = 256, kEnd = 257;

    void cleartable()
    {
        for (int32_t i = 0; i < kHashSize; i++) keys_[i] = -1;
        free_ = kClear + 2;
    }
    // Writes a code at the present width, then widens when the next code to
    // assign no longer fits (back to 9 bits after a clear code).
    void put(int32_t code)
    {
        acc_ |= uint32_t(code) << bits_;
        bits_ += width_;
        while (bits_ >= 8) {
            byte(static_cast<int32_t>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
        if (clearing_) {
            width_ = 9;
            clearing_ = false;
        } else if (free_ > (1 << width_) - 1 && width_ < 12) {
            width_++;
        }
    }
    void byte(int32_t v)
    {
        block_[count_++] = static_cast<uint8_t>(v);
        if (count_ >= kSubBlock) flush();
    }
    void flush()
    {
        if (count_ == 0) return;
        out_.u8(count_);
        out_.bytes(block_, count_);
        count_ = 0;
    }

    zu_tbitmapbytewriter& out_;
    int32_t* keys_ = nullptr;
    int32_t* codes_ = nullptr;
    int32_t free_ = kClear + 2;
    int32_t width_ = 9;
    bool clearing_ = false;
    uint32_t acc_ = 0;
    int32_t bits_ = 0;
    uint8_t block_[kSubBlock] = {};
    int32_t count_ = 0;
};

}  // namespace

int32_t zu_bitmap_gifdecrunch(const uint8_t* data, int32_t size, uint8_t* picture, int32_t width, int32_t height,
                              int32_t flags)
{
    if (!data || !picture || size < 1 || width < 1 || height < 1) return 0;
    const int32_t mincode = data[0];
    if (mincode < 2 || mincode > 8) return 0;
    auto* prefix = allocarray<int16_t>(kMaxCodes);
    auto* suffix = allocarray<uint8_t>(kMaxCodes);
    auto* stack = allocarray<uint8_t>(kMaxCodes + 1);
    if (!prefix || !suffix || !stack) {
        bitmap_gif_release(prefix);
        bitmap_gif_release(suffix);
        bitmap_gif_release(stack);
        return 0;
    }
    const int32_t clear = 1 << mincode, end = clear + 1;
    for (int32_t i = 0; i < clear; i++) {
        prefix[i] = -1;
        suffix[i] = static_cast<uint8_t>(i);
    }
    codereader in(data, size, 1);
    rowwriter out(picture, width, height, (flags & 0x40) != 0);
    int32_t bits = mincode + 1, next = clear + 2, old = -1;
    uint8_t first = 0;
    bool going = true;
    while (going) {
        const int32_t code = in.next(bits);
        if (code < 0 || code == end || code > next) break;
        if (code == clear) {
            bits = mincode + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (old < 0) {
            // First code after a clear: a single pixel.
            if (code >= clear) break;
            first = static_cast<uint8_t>(code);
            going = out.put(first);
            old = code;
            continue;
        }
        // Unwind the string of the code (or of old + its first pixel).
        int32_t sp = 0;
        int32_t c = code;
        if (code == next) {
            stack[sp++] = first;
            c = old;
        }
        while (c >= clear && sp < kMaxCodes) {
            stack[sp++] = suffix[c];
            c = prefix[c];
        }
        if (c < 0 || c >= clear) break;  // a table that does not lead to a pixel
        stack[sp++] = static_cast<uint8_t>(c);
        first = static_cast<uint8_t>(c);
        while (sp > 0 && going) going = out.put(stack[--sp]);
        if (next < kMaxCodes) {
            prefix[next] = static_cast<int16_t>(old);
            suffix[next] = first;
            next++;
            if (next == (1 << bits) && bits < 12) bits++;
        }
        old = code;
    }
    bitmap_gif_release(prefix);
    bitmap_gif_release(suffix);
    bitmap_gif_release(stack);
    return out.rows();
}

zu_tbitmap* zu_bitmap_loadgif(const char* name)
{
    zu_tbitmapfilebytes file;
    if (!file.read(name, kLoadGif)) return nullptr;
    const uint8_t* d = file.data();
    const int32_t size = file.size();
    if (size < 6 || !signature(d)) {
        zu_bitmap_formaterror(kLoadGif, "not a GIF87a or GIF89a file", name);
        return nullptr;
    }
    zu_tbitmapcursor c(d, size);
    c.skip(6);
    c.le16();  // screen width
    c.le16();  // screen height
    const int32_t screenflags = c.u8();
    c.skip(2);  // background, aspect
    const uint8_t* table = nullptr;
    int32_t entries = 0;
    if (screenflags & 0x80) {
        entries = 2 << (screenflags & 7);
        table = c.take(3 * entries);
    }
    // Up to the image separator.
    bool image = false;
    while (!c.isshort() && c.left() > 0) {
        const int32_t b = c.u8();
        if (b == 44) {
            image = true;
            break;
        }
        if (b == 0x21 && c.left() > 0) {
            c.u8();  // label
            for (int32_t n = c.u8(); n > 0 && !c.isshort(); n = c.u8()) c.skip(n);
        }
    }
    if (c.isshort() || !image) {
        zu_bitmap_formaterror(kLoadGif, "no image", name);
        return nullptr;
    }
    c.le16();  // left
    c.le16();  // top
    const int32_t width = c.le16(), height = c.le16(), flags = c.u8();
    if (flags & 0x80) {
        entries = 2 << (flags & 7);
        table = c.take(3 * entries);
    }
    if (c.isshort()) {
        zu_bitmap_formaterror(kLoadGif, "truncated image descriptor", name);
        return nullptr;
    }
    if (zu_bitmap_formatpicturesize(width, height, 8) < 0) {
        zu_bitmap_formaterror(kLoadGif, "bad picture size", name);
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_formatcreate(name, width, height, 8, kLoadGif);
    if (!b) return nullptr;
    for (int32_t i = 0; table && i < entries; i++)
        zu_bitmap_setpalette(b, i, 255, table[i * 3], table[i * 3 + 1], table[i * 3 + 2]);
    const int32_t left = c.left();
    const uint8_t* data = c.take(left);
    if (left < 1 || data[0] < 2 || data[0] > 8)
        zu_bitmap_formaterror(kLoadGif, "no picture data of a code size from 2 to 8", name);
    else zu_bitmap_gifdecrunch(data, left, b->picture, width, height, flags);
    return b;
}

void zu_bitmap_savegif(zu_tbitmap* b, const char* name)
{
    zu_tbitmap* c = zu_bitmap_formatworkcopy(b, name, 8, 65535, kSaveGif);
    if (!c) return;
    zu_tbitmapbytewriter out;
    out.bytes("GIF87a", 6);
    out.le16(c->sizex);
    out.le16(c->sizey);
    out.u8(0xF7);
    out.u8(0);
    out.u8(0);
    for (int32_t i = 0; i < 256; i++) out.bytes(c->palette + i * 4 + 1, 3);
    out.u8(44);
    out.le16(0);
    out.le16(0);
    out.le16(c->sizex);
    out.le16(c->sizey);
    out.u8(0);
    out.u8(8);
    bool ok = true;
    {
        lzwcoder coder(out);
        ok = coder.ok();
        if (ok) coder.code(c->picture, int64_t(c->sizex) * c->sizey);
    }
    out.u8(0);
    out.u8(59);
    zu_bitmap_free(c);
    if (!ok) {
        zu_bitmap_formaterror(kSaveGif, "out of memory", name);
        return;
    }
    out.writefile(name, kSaveGif);
}
