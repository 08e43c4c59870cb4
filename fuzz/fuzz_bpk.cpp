// The bitmap chunk reader on arbitrary files. Each input is a whole .bpk file;
// a bitmap that loads is then unpacked and read, so the packing kinds'
// decoders see the loaded data too.
//
// A file may declare a picture of up to 64 MiB behind a few packed bytes: the
// reader refuses one that the heap cannot hold when it loads, and unpacking
// one that fits allocates its raw size only.
#include <cstring>
#include <tuple>
#include <vector>

#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_testfiles.h"

namespace {

constexpr const char* kName = "fuzz.bpk";

std::vector<uint8_t> le32(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

std::vector<uint8_t> chunk(const char* tag, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out(tag, tag + 4);
    const std::vector<uint8_t> size = le32(static_cast<int32_t>(payload.size()) + 8);
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void add(std::vector<uint8_t>& to, const std::vector<uint8_t>& part) { to.insert(to.end(), part.begin(), part.end()); }

// The file the saver writes for the bitmap.
std::vector<uint8_t> saved(zu_tbitmap* b)
{
    zu_filememory_directcreate(kName);
    int32_t h = -1;
    zu_file_open(kName, &h, 2);
    zu_bitmap_savechunck(b, h);
    zu_file_close(h);
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(kName, &data, &size);
    std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    zu_filememory_uninstall(kName);
    return out;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 24)) return 0;
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_tbitmap* b = zu_bitmap_load(kName);
    zu_filememory_uninstall(kName);
    if (b) {
        int32_t a = 0, r = 0, g = 0, bl = 0;
        zu_bitmap_getpixel(b, b->sizex - 1, b->sizey - 1, &a, &r, &g, &bl);
        zu_bitmap_free(b);
    }
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The saver's files: every depth, raw and in each packing kind.
    const int32_t depths[] = {8, 12, 15, 16, 24, 32};
    zu_bitmap_install();
    const int32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int32_t depth : depths)
        for (int32_t kind : kinds) {
            zu_tbitmap* b = zu_bitmap_create("seed", 11, 9, depth);
            for (int32_t y = 0; y < 9; y++)
                for (int32_t x = 0; x < 11; x++) zu_bitmap_setrawpixel(b, x, y, static_cast<int32_t>(0x01010101u * uint32_t(x / 3 + y * 40)));
            zu_bitmap_crunch(b, kind);
            seeds.push_back(saved(b));
            zu_bitmap_free(b);
        }
    // Early layouts: the 40-byte head with a 3-byte palette, and the fixed
    // name field with the raw palette block.
    std::vector<uint8_t> head(16, 'h');
    for (int32_t v : {77, 2, 2, 8, 0, 4}) add(head, le32(v));
    std::vector<uint8_t> first = chunk("HEAD", head);
    add(first, chunk("PALE", std::vector<uint8_t>(768, 3)));
    add(first, chunk("PICT", {1, 2, 3, 4}));
    seeds.push_back(chunk("BMPK", first));

    std::vector<uint8_t> second = chunk("VERS", le32(4000));
    add(second, chunk("NAME", std::vector<uint8_t>(512, 'n')));
    const struct {
        const char* tag;
        int32_t v;
    } ints[] = {{"SIZX", 2}, {"SIZY", 1}, {"BITP", 8}, {"PACK", 0}, {"SIZE", 2}};
    for (const auto& i : ints) add(second, chunk(i.tag, le32(i.v)));
    add(second, chunk("PALE", std::vector<uint8_t>(1536, 5)));
    add(second, chunk("PICT", {7, 8}));
    seeds.push_back(chunk("BMPK", second));

    // Found by fuzzing: small files declaring pictures the heap cannot hold,
    // an 11 x 917,513 picture of 32 bits behind a method 3 stream and a
    // 3000 x 2000 one behind an older method 2 stream.
    std::vector<uint8_t> pict(700, 9), packed(size_t(zu_crunch_getsize(700)));
    int32_t n = 700;
    zu_crunch_pack(pict.data(), nullptr, packed.data(), 0, &n, 3);
    packed.resize(size_t(n));
    const std::vector<uint8_t> older = zu_test_oldmethod2(48000000, {1, 1, 0, 1, 1});
    for (const auto& [w, h, kind, data] : {std::tuple{11, 917513, 3, packed}, std::tuple{3000, 2000, 2, older}}) {
        std::vector<uint8_t> big = chunk("VERS", le32(8194));
        add(big, chunk("NAME", {2, 0, 1, 0, 0}));
        const struct {
            const char* tag;
            int32_t v;
        } fields[] = {{"SIZX", w}, {"SIZY", h}, {"BITP", 32}, {"PACK", kind}, {"SIZE", int32_t(data.size())}};
        for (const auto& f : fields) add(big, chunk(f.tag, le32(f.v)));
        add(big, chunk("PICT", data));
        seeds.push_back(chunk("BMPK", big));
    }
}
