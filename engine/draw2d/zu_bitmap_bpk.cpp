// The bitmap chunk format (BMPK) and loading and saving by extension.
//
// A BMPK chunk holds, as written: VERS (engine version), NAME (packed
// string), SIZX, SIZY, BITP, PACK, SIZE (int32 each), PALE (8-bit pictures
// only: the 1,024 palette entry bytes packed with method 3) and PICT (SIZE
// bytes: the picture exactly as held, packed or not). The reader finds each
// sub-chunk by its tag, in any order, and reads every older layout, chosen by
// the VERS value (1280 when VERS is missing):
//   below 1282     HEAD instead of NAME..SIZE: 16-byte name, an ignored int32,
//                  width, height, depth, pack kind, picture size
//   below 1286     PALE: 256 x red, green, blue (alpha 0)
//   1286 to 6224   PALE: the raw 1,536-byte palette block
//   below 6225     NAME: the fixed 512-byte string field
//   6225, 6226     NAME: int32 byte count n, then n bytes of text
//   below 6485     pack kinds above 5 use the old numbering and are unpacked
//                  while loading
//   below 6487     pack kinds 10 and 11 are refused as obsolete
//
// Decisions of this file:
// - Everything the reader takes from the file is checked before it is used:
//   each sub-chunk must hold the bytes read from it; width and height are at
//   least 1, the raw size fits a 32-bit count, the depth is one of the six,
//   the pack kind is 0 to 11 and the picture size at least 1; a raw picture's
//   size is exactly its raw size; the palette unpacks to exactly 1,024 bytes;
//   a name must fit its 512-byte buffer. A damaged chunk gives null and one
//   console line, and leaves no chunk of the reader open.
// - The 16-bit copies of the palette are always rebuilt from the entries
//   after reading, whatever the layout stored, so the two always agree.
// - Saving writes the new file beside the old one and replaces it when done
//   (the file layer's replace mode), so a failed save never loses the old file.
// - A missing BMPK chunk gives null silently: callers probe for it.
#include <cstdio>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_bitmap_pixel.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_plugin.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_version.h"

namespace {

constexpr uint16_t kBitmapBpkErrorColor = zu_color::kRed;
constexpr int32_t kNameSize = 512;
constexpr int32_t kHeadSize = 40;
constexpr int32_t kEntries = 1024;  // 256 entries of alpha, red, green, blue
constexpr const char* kObsolete = "zu_bitmap_loadchunck() error: obsolete file found!";

int32_t le32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

void saydamaged(const char* what)
{
    char line[128];
    std::snprintf(line, sizeof line, "zu_bitmap_loadchunck() error: damaged bitmap chunk (%s)", what);
    zu_report_printcolor(line, kBitmapBpkErrorColor);
}

// The sub-chunks of one open BMPK chunk.
class Reader {
public:
    Reader(int32_t file, int32_t end) : file_(file), end_(end) {}

    // Opens the sub-chunk with the tag; answers its payload size, or -1 when
    // there is none. Every successful open is followed by close().
    int32_t open(const char* tag)
    {
        const int32_t at = zu_filechunck_openread(file_, end_, tag, 0);
        if (at < 0) return -1;
        // The chunk layer stands on the payload; its size is in the header.
        uint8_t header[4] = {};
        zu_file_seek(file_, at + 4, ZU_FILE_SEEK_START);
        const int32_t got = zu_file_read(file_, header, 4);
        zu_file_seek(file_, at + ZU_FILECHUNCK_HEADER, ZU_FILE_SEEK_START);
        const int32_t size = le32(header);
        if (got != 4 || size < ZU_FILECHUNCK_HEADER) {
            zu_filechunck_close(file_);
            return -1;
        }
        return size - ZU_FILECHUNCK_HEADER;
    }
    void close() { zu_filechunck_close(file_); }
    // Reads through the file layer, which answers the bytes it really read.
    bool read(void* buffer, int32_t n) { return n == 0 || zu_file_read(file_, buffer, n) == n; }

    // The payload's first int32; false when the sub-chunk is missing or short.
    bool readint(const char* tag, int32_t* value)
    {
        const int32_t size = open(tag);
        if (size < 0) return false;
        uint8_t b[4] = {};
        const bool ok = size >= 4 && read(b, 4);
        close();
        *value = le32(b);
        return ok;
    }
    bool has(const char* tag)
    {
        if (open(tag) < 0) return false;
        close();
        return true;
    }

private:
    int32_t file_;
    int32_t end_;
};

// What the reader gathers before it makes the record.
struct Fields {
    char name[kNameSize] = {};
    int32_t sizex = 0, sizey = 0, bitpixel = 0, crunch = 0, size = 0;
};

// NAME in the form of the version; false when it is damaged (missing is
// checked by the caller).
bool readname(Reader& r, int32_t version, Fields& f)
{
    const int32_t size = r.open("NAME");
    if (size < 0) return false;
    bool ok = false;
    if (version < 6225) {
        // The fixed 512-byte string field.
        ok = size >= kNameSize && r.read(f.name, kNameSize);
    } else if (version <= 6226) {
        // A byte count, then the text.
        uint8_t b[4] = {};
        if (size >= 4 && r.read(b, 4)) {
            const int32_t n = le32(b);
            ok = n >= 0 && n <= kNameSize && n <= size - 4 && r.read(f.name, n);
        }
    } else {
        // The packed string: unpacked length (with its zero), packed length, data.
        uint8_t b[4] = {};
        if (size >= 4 && r.read(b, 4)) {
            const int32_t unpacked = b[0] | (b[1] << 8);
            const int32_t packed = b[2] | (b[3] << 8);
            if (unpacked >= 1 && unpacked <= kNameSize && packed >= 1 && packed <= size - 4) {
                auto* data = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(packed), ZU_BITMAP_SRC, __LINE__));
                if (data && r.read(data, packed)) {
                    const uint8_t* s = data;
                    auto* d = reinterpret_cast<uint8_t*>(f.name);
                    ok = zu_crunch_unpack(&s, &d, unpacked, 3, packed) == 0;
                }
                zu_mem_deallocdebug(data, ZU_BITMAP_SRC, __LINE__);
            }
        }
    }
    r.close();
    f.name[kNameSize - 1] = 0;
    if (!ok) f.name[0] = 0;
    return ok;
}

// HEAD of the first layout: name (16 bytes), an ignored int32, then width,
// height, depth, pack kind and picture size.
bool readhead(Reader& r, Fields& f)
{
    const int32_t size = r.open("HEAD");
    if (size < 0) return false;
    uint8_t h[kHeadSize] = {};
    const bool ok = size >= kHeadSize && r.read(h, kHeadSize);
    r.close();
    if (!ok) return false;
    std::memcpy(f.name, h, 16);
    f.name[15] = 0;
    f.sizex = le32(h + 20);
    f.sizey = le32(h + 24);
    f.bitpixel = le32(h + 28);
    f.crunch = le32(h + 32);
    f.size = le32(h + 36);
    return true;
}

// PALE in the form of the version, into the entries of the palette block.
bool readpalette(Reader& r, int32_t version, uint8_t* palette)
{
    const int32_t size = r.open("PALE");
    if (size < 0) return false;
    bool ok = false;
    if (version < 1286) {
        uint8_t rgb[768];
        ok = size >= 768 && r.read(rgb, 768);
        if (ok)
            for (int32_t i = 0; i < 256; i++) {
                palette[i * 4] = 0;
                std::memcpy(palette + i * 4 + 1, rgb + i * 3, 3);
            }
    } else if (version < 6225) {
        ok = size >= ZU_BITMAP_PALETTESIZE && r.read(palette, ZU_BITMAP_PALETTESIZE);
    } else if (size >= 1) {
        // The whole payload is the packed entries.
        auto* data = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(size), ZU_BITMAP_SRC, __LINE__));
        if (data && r.read(data, size)) {
            const uint8_t* s = data;
            uint8_t* d = palette;
            ok = zu_crunch_unpack(&s, &d, kEntries, 3, size) == 0;
        }
        zu_mem_deallocdebug(data, ZU_BITMAP_SRC, __LINE__);
    }
    r.close();
    return ok;
}

// Reads the open BMPK chunk into a new record; null (with a console line for
// a damaged chunk) on failure.
zu_tbitmap* readbitmap(Reader& r)
{
    int32_t version = 1280;
    if (r.has("VERS") && !r.readint("VERS", &version)) {
        saydamaged("VERS");
        return nullptr;
    }

    Fields f;
    if (version < 1282) {
        if (!readhead(r, f)) {
            saydamaged("HEAD");
            return nullptr;
        }
    } else {
        if (!readname(r, version, f)) {
            saydamaged("NAME");
            return nullptr;
        }
        struct {
            const char* tag;
            int32_t* value;
        } const ints[] = {{"SIZX", &f.sizex}, {"SIZY", &f.sizey}, {"BITP", &f.bitpixel}, {"PACK", &f.crunch}, {"SIZE", &f.size}};
        for (const auto& i : ints) {
            if (r.readint(i.tag, i.value)) continue;
            if (std::strcmp(i.tag, "PACK") == 0 && !r.has("PACK"))
                zu_report_printcolor(kObsolete, kBitmapBpkErrorColor);
            else saydamaged(i.tag);
            return nullptr;
        }
    }
    if (!f.name[0]) std::strcpy(f.name, "null_picture");

    // The fields must describe a picture this module can hold.
    const int32_t bpp = zu_bitmap_bytesperpixel(f.bitpixel);
    const int64_t raw = int64_t(f.sizex) * f.sizey * bpp;
    // A packed picture can claim any size; one beyond the cap is damage.
    if (f.sizex < 1 || f.sizey < 1 || !bpp || raw > ZU_BITMAP_MAXPICTURE) {
        saydamaged("picture size or depth");
        return nullptr;
    }
    if (f.crunch < 0 || f.crunch > 11 || f.size < 1 || (f.crunch == 0 && f.size != raw)) {
        saydamaged("pack kind or picture size");
        return nullptr;
    }
    // A packed picture unpacks at its first use into its raw size (the codec
    // kinds into twice their 16-bit size): a size the heap cannot hold is
    // damage, refused now rather than stopping the program then.
    const int64_t unpacked = f.crunch >= 10 ? 2 * int64_t(f.sizex) * f.sizey * 2 : raw;
    if (!zu_bitmap_formatcanhold(f.size) || unpacked > INT32_MAX || !zu_mem_canalloc(uint32_t(unpacked))) {
        zu_report_toolarge("zu_bitmap_loadchunck", unpacked > f.size ? unpacked : f.size);
        return nullptr;
    }

    auto* b = static_cast<zu_tbitmap*>(zu_mem_clearallocdebug(sizeof(zu_tbitmap), ZU_BITMAP_SRC, __LINE__));
    if (!b) return nullptr;
    b->palette = static_cast<uint8_t*>(zu_mem_clearallocdebug(ZU_BITMAP_PALETTESIZE, ZU_BITMAP_SRC, __LINE__));
    const char* fault = nullptr;
    if (!b->palette) fault = "out of memory";
    else if (f.bitpixel == 8 && !readpalette(r, version, b->palette)) fault = "PALE";
    if (!fault) {
        const int32_t size = r.open("PICT");
        if (size < 0) {
            fault = "PICT";
        } else {
            if (size < f.size) fault = "PICT";
            else if (!(b->picture = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(f.size), ZU_BITMAP_SRC, __LINE__))))
                fault = "out of memory";
            else if (!r.read(b->picture, f.size)) fault = "PICT";
            r.close();
        }
    }
    std::memcpy(b->name, f.name, kNameSize);
    b->sizex = f.sizex;
    b->sizey = f.sizey;
    b->bitpixel = f.bitpixel;
    b->crunch = f.crunch;
    b->size = f.size;
    if (!fault) {
        zu_bitmap_updatepalette(b);
        // Early files: the old numbering is unpacked at once.
        if (version < 6485 && b->crunch > 5 && zu_bitmap_decrunchv1(b) != 0) fault = "picture data";
    }
    if (!fault && version < 6487 && b->crunch >= 10) {
        zu_report_printcolor(kObsolete, kBitmapBpkErrorColor);
        zu_bitmap_free(b);
        return nullptr;
    }
    if (fault) {
        saydamaged(fault);
        zu_bitmap_free(b);
        return nullptr;
    }
    return b;
}

// File-name part of a path (after its last '\\', '/' or ':').
const char* filepart(const char* name)
{
    const char* file = name;
    for (const char* p = name; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') file = p + 1;
    return file;
}

// Length of the name without its extension (the last '.' of the file-name
// part and what follows it).
size_t stemlength(const char* name)
{
    const char* dot = std::strrchr(filepart(name), '.');
    return dot ? static_cast<size_t>(dot - name) : std::strlen(name);
}

// Extension of a name, "" for none.
const char* extensionof(const char* name)
{
    const char* dot = std::strrchr(filepart(name), '.');
    return dot ? dot + 1 : "";
}

bool sameext(const char* a, const char* b)
{
    for (; *a && *b; a++, b++) {
        const int32_t x = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
        const int32_t y = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// The foreign picture formats, in the order the fallback tries them.
struct foreignformat {
    const char* ext;
    zu_tbitmap* (*load)(const char*);
    void (*save)(zu_tbitmap*, const char*);  // null: no writer
};
constexpr foreignformat kForeign[] = {
    {"bpq", zu_bitmap_loadbpq, zu_bitmap_savebpq}, {"txc", zu_bitmap_loadtxc, zu_bitmap_savetxc},
    {"iff", zu_bitmap_loadiff, nullptr},           {"lbm", zu_bitmap_loadiff, nullptr},
    {"pcx", zu_bitmap_loadpcx, nullptr},           {"tga", zu_bitmap_loadtga, zu_bitmap_savetga},
    {"gif", zu_bitmap_loadgif, zu_bitmap_savegif}, {"bmp", zu_bitmap_loadbmp, nullptr},
    {"dds", zu_bitmap_loaddds, nullptr},
};

const foreignformat* foreignof(const char* ext)
{
    for (const foreignformat& f : kForeign)
        if (sameext(ext, f.ext)) return &f;
    return nullptr;
}

// The plug-ins' picture formats (zu_plugin_findextensioncallback): the text
// buffer goes in slot 1 when loading, in slot 2 when saving.
zu_tbitmap* pluginload(const char* ext, const char* name)
{
    for (zu_tplugincallback* c = nullptr; (c = zu_plugin_findextensioncallback("zu_bitmap_extensionload", ext, 1, c));) {
        zu_plugin_callbacksetvoidparameter(0, const_cast<char*>(name));
        zu_plugin_callbacksetvoidparameter(1, nullptr);
        if (auto* b = static_cast<zu_tbitmap*>(zu_plugin_callbackrunvoidfunction(c))) return b;
    }
    return nullptr;
}

bool pluginsave(zu_tbitmap* b, const char* ext, const char* name)
{
    zu_tplugincallback* c = zu_plugin_findextensioncallback("zu_bitmap_extensionsave", ext, 2, nullptr);
    if (!c) return false;
    zu_plugin_callbacksetvoidparameter(0, b);
    zu_plugin_callbacksetvoidparameter(1, const_cast<char*>(name));
    zu_plugin_callbacksetvoidparameter(2, nullptr);
    zu_plugin_callbackrunvoidfunction(c);
    return true;
}

}  // namespace

zu_tbitmap* zu_bitmap_loadchunck(int32_t file, int32_t end, int32_t start)
{
    if (zu_filechunck_openread(file, end, "BMPK", start) < 0) return nullptr;
    Reader r(file, end);
    zu_tbitmap* b = readbitmap(r);
    zu_filechunck_close(file);
    return b;
}

void zu_bitmap_savechunck(zu_tbitmap* b, int32_t file)
{
    zu_filechunck_openwrite(file, "BMPK");
    if (b) {
        auto writeint = [file](const char* tag, int32_t value) {
            zu_filechunck_openwrite(file, tag);
            zu_filechunck_writeint(file, value);
            zu_filechunck_close(file);
        };
        writeint("VERS", zu_version::kNumber);
        zu_filechunck_openwrite(file, "NAME");
        zu_filechunck_writepackedstring(file, b->name);
        zu_filechunck_close(file);
        writeint("SIZX", b->sizex);
        writeint("SIZY", b->sizey);
        writeint("BITP", b->bitpixel);
        writeint("PACK", b->crunch);
        const int32_t size = b->picture ? b->size : 0;
        writeint("SIZE", size);
        if (b->bitpixel == 8) {
            static const uint8_t s_none[kEntries] = {};
            zu_filechunck_openwrite(file, "PALE");
            zu_filechunck_writedata(file, kEntries, b->palette ? b->palette : s_none, 3);
            zu_filechunck_close(file);
        }
        zu_filechunck_openwrite(file, "PICT");
        if (size > 0) zu_filechunck_write(file, b->picture, size);
        zu_filechunck_close(file);
    }
    zu_filechunck_close(file);
}

zu_tbitmap* zu_bitmap_load(const char* name)
{
    int32_t file = -1;
    const int32_t size = zu_bitmap_formatopen(name, &file);
    if (file < 0) return nullptr;
    zu_tbitmap* b = zu_bitmap_loadchunck(file, size, 0);
    zu_file_close(file);
    return b;
}

void zu_bitmap_save(zu_tbitmap* b, const char* name)
{
    if (!b || !name) return;
    int32_t file = -1;
    if (zu_file_open(name, &file, ZU_FILE_REPLACE) < 0 || file < 0) return;
    zu_bitmap_savechunck(b, file);
    zu_file_close(file);
}

zu_tbitmap* zu_bitmap_loadall(const char* name)
{
    if (!name) return nullptr;
    const char* ext = extensionof(name);
    zu_tbitmap* b = nullptr;
    const foreignformat* format = foreignof(ext);
    if (sameext(ext, "bpk")) b = zu_bitmap_load(name);
    else if (format) b = format->load(name);
    else b = pluginload(ext, name);
    if (b) return b;

    // Try the other formats under the same base name.
    char base[kNameSize];
    const size_t baselen = stemlength(name);
    if (baselen + 5 > sizeof base) return nullptr;
    std::memcpy(base, name, baselen);
    base[baselen] = 0;
    char path[kNameSize];
    std::snprintf(path, sizeof path, "%s.bpk", base);
    // A missing or empty .bpk is passed over without a line.
    int32_t size = 0;
    if (const int32_t file = zu_file_openread(path, &size); file >= 0) {
        b = zu_bitmap_loadchunck(file, size, 0);
        zu_file_close(file);
        if (b) return b;
    }
    for (const foreignformat& other : kForeign) {
        std::snprintf(path, sizeof path, "%s.%s", base, other.ext);
        if ((b = other.load(path))) {
            zu_bitmap_setname(b, filepart(base));
            return b;
        }
    }
    return nullptr;
}

void zu_bitmap_saveall(zu_tbitmap* b, const char* name)
{
    if (!b || !name) return;
    const char* ext = extensionof(name);
    const foreignformat* format = foreignof(ext);
    if (format && format->save) {
        format->save(b, name);
        return;
    }
    if (!sameext(ext, "bpk") && pluginsave(b, ext, name)) return;
    zu_bitmap_save(b, name);
}
