// The foreign image readers on arbitrary files. The first byte of an input
// chooses the reader (or the IFF chunk search), the rest is the file. A
// bitmap that loads is read at its corners and unpacked, so a raw picture
// smaller than its size claims would be caught.
//
// A reader makes the picture its header declares (up to 64 MiB) before it
// knows whether run-length or LZW data fill it: one that the heap cannot hold
// is refused with a console line.
//
// Seeds: the writers' files (TGA, GIF, .bpq) and the reader tests' fixtures
// of every format.
#include <algorithm>
#include <cstring>
#include <vector>

#include "../tests/draw2d/imagefixtures.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"

namespace {

struct Reader {
    const char* name;
    zu_tbitmap* (*load)(const char*);
};
// Index 0 is the IFF chunk search.
constexpr Reader kReaders[] = {{"fuzz.iff", nullptr},         {"fuzz.bpq", zu_bitmap_loadbpq},
                               {"fuzz.iff", zu_bitmap_loadiff}, {"fuzz.pcx", zu_bitmap_loadpcx},
                               {"fuzz.gif", zu_bitmap_loadgif}, {"fuzz.tga", zu_bitmap_loadtga},
                               {"fuzz.bmp", zu_bitmap_loadbmp}, {"fuzz.dds", zu_bitmap_loaddds}};
constexpr uint8_t kCount = sizeof kReaders / sizeof kReaders[0];

enum : uint8_t { kSearch, kBpq, kIff, kPcx, kGif, kTga, kBmp, kDds };

std::vector<uint8_t> with(uint8_t reader, std::vector<uint8_t> file)
{
    file.insert(file.begin(), reader);
    return file;
}

// The bytes a writer puts into the named file.
std::vector<uint8_t> written(void (*save)(zu_tbitmap*, const char*), zu_tbitmap* b, const char* name)
{
    zu_filememory_directcreate(name);
    save(b, name);
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    zu_filememory_uninstall(name);
    return out;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 24)) return 0;
    const uint8_t selector = data[0] % kCount;
    const Reader& r = kReaders[selector];
    zu_filememory_directinstall(r.name, data + 1, static_cast<int32_t>(size - 1));
    if (!r.load) {
        for (const char* tag : {"FORM", "BMHD", "CMAP", "BODY"}) {
            int32_t start = 0, end = static_cast<int32_t>(size - 1);
            zu_bitmap_findchunkiff(r.name, tag, &start, &end);
        }
    } else if (zu_tbitmap* b = r.load(r.name)) {
        int32_t a = 0, red = 0, g = 0, bl = 0;
        zu_bitmap_getpixel(b, 0, 0, &a, &red, &g, &bl);
        zu_bitmap_getpixel(b, b->sizex - 1, b->sizey - 1, &a, &red, &g, &bl);
        zu_bitmap_crunch(b, 0);
        zu_bitmap_free(b);
    }
    zu_filememory_uninstall(r.name);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    using namespace imagefixtures;
    // The writers' files of a small picture with many colours.
    zu_tbitmap* b = zu_bitmap_create("seed", 13, 7, 32);
    for (int32_t y = 0; y < 7; y++)
        for (int32_t x = 0; x < 13; x++)
            zu_bitmap_drawpixel(b, x, y, 255, 19 * x, 37 * y, (x * y) & 255, 0, 255, 255, 255, 255);
    seeds.push_back(with(kTga, written(zu_bitmap_savetga, b, "seed.tga")));
    seeds.push_back(with(kGif, written(zu_bitmap_savegif, b, "seed.gif")));
    seeds.push_back(with(kBpq, written(zu_bitmap_savebpq, b, "seed.bpq")));
    zu_bitmap_free(b);

    // The readers' fixtures, raw and coded.
    seeds.push_back(with(kBpq, bpq(3, 2, "00FF", "NC", rgbtable(256), {0, 1, 2, 3, 4, 5})));
    Iff iff;
    iff.width = 3;
    iff.body = {1, 2, 3, 0, 4, 5, 6, 0};
    seeds.push_back(with(kIff, iff.build()));
    seeds.push_back(with(kSearch, iff.build()));
    iff.compression = 1;
    iff.body = {0x03, 1, 2, 3, 0xAA, 0xFD, 7};
    seeds.push_back(with(kIff, iff.build()));
    Pcx pcx;
    pcx.xmax = 2;
    pcx.bytesperline = 4;
    pcx.data = {1, 2, 3, 0, 0xC4, 8};
    seeds.push_back(with(kPcx, pcx.build()));
    Gif gif;
    gif.width = 20;
    gif.height = 12;
    gif.interlaced = true;
    gif.beforeimage = {0x21, 0xF9, 4, 0x01, 44, 0, 44, 0};
    std::vector<uint8_t> pixels(240);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i);
    gif.data = giflzw(pixels, 8);
    seeds.push_back(with(kGif, gif.build()));
    Tga tga;
    tga.type = 9;
    tga.maptype = 1;
    tga.depth = 8;
    tga.maplength = 2;
    tga.mapbits = 16;
    tga.map = {0x00, 0x7C, 0x1F, 0x00};
    tga.pixels = {0x82, 0, 0x00, 1};
    seeds.push_back(with(kTga, tga.build()));
    Tga rle;
    rle.type = 10;
    rle.descriptor = 0;
    rle.pixels = {0x81, 3, 2, 1, 0x01, 9, 8, 7, 6, 5, 4};
    seeds.push_back(with(kTga, rle.build()));
    Bmp bmp;
    bmp.bits = 8;
    bmp.width = 3;
    bmp.used = 2;
    bmp.gap = 4;
    bmp.table = {0, 0, 255, 0, 255, 0, 0, 0};
    bmp.rows = {0, 1, 1, 0, 1, 0, 0, 0};
    seeds.push_back(with(kBmp, bmp.build()));
    Bmp top;
    top.height = -2;
    top.rows = std::vector<uint8_t>(16, 9);
    seeds.push_back(with(kBmp, top.build()));
    for (const char* fourcc : {"DXT1", "DXT3", "DXT5"}) {
        Dds dds;
        dds.fourcc = fourcc;
        dds.width = 5;
        dds.height = 3;
        dds.blocks = std::vector<uint8_t>(fourcc[3] == '1' ? 16 : 32, 0x5A);
        seeds.push_back(with(kDds, dds.build()));
    }
}
