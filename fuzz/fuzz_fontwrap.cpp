// Fonts of arbitrary geometry measuring, counting and printing arbitrary
// text. Layout of an input:
//   0      type (0 to 3, anything else is refused)
//   1, 2   cell width and height (signed bytes: 0 and below are refused)
//   3      cells per row (signed byte)
//   4      first character; 5 character count (signed byte)
//   6      symbol spacing (signed byte); 7 space width; 8 separator
//   9, 10  wrap width (signed 16 bits, little-endian); 11 alignment
//   12     effect cells (0: no table)
//   13..   48 bytes of glyph ink (2 bits a cell of a 16 x 16 grid, repeated
//          after 192 cells), enlarged 3 times into the sheet of a bitmap font
//          and 16 times into the 256 x 256 texture of a material font),
//          then the text: as bytes for the 8-bit forms and pairs for the
//          16-bit forms
// The bitmap fonts print into a small 32-bit bitmap (wrapped and not) and as
// points; the material fonts as quads; points and quads go through the
// renderer into the recording back end, installed afresh for every input.
#include <cstring>
#include <vector>

#include "host/host_debug.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_fuzzseeds.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"

namespace {

constexpr size_t kHead = 13;
constexpr size_t kInk = 48;

zu_tbitmap* sheet(const uint8_t* ink, int32_t scale, const char* name)
{
    zu_tbitmap* b = zu_bitmap_create(name, 16 * scale, 16 * scale, 32);
    for (int32_t y = 0; y < 16 * scale; y++)
        for (int32_t x = 0; x < 16 * scale; x++) {
            const int32_t i = ((y / scale) * 16 + x / scale) % 192;
            uint8_t* p = b->picture + (int64_t(y) * b->sizex + x) * 4;
            p[0] = static_cast<uint8_t>((ink[i / 4] >> (2 * (i % 4)) & 3) * 85);
            p[1] = p[2] = p[3] = 255;
        }
    return b;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < kHead + kInk) return 0;
    // The font list keeps the storage of freed fonts: installed for every
    // input and taken down after it.
    zu_bitmap_install();
    zu_font_install();
    host::setDebugEcho(false);
    const int32_t type = data[0];
    const int32_t cx = static_cast<int8_t>(data[1]), cy = static_cast<int8_t>(data[2]);
    const int32_t perrow = static_cast<int8_t>(data[3]);
    const int32_t first = data[4], count = static_cast<int8_t>(data[5]);
    const int32_t width = static_cast<int16_t>(data[9] | (data[10] << 8));
    const int32_t align = data[11] % 5;
    const uint8_t* ink = data + kHead;

    zu_tfont* f = nullptr;
    zu_tworld3d* world = nullptr;
    if (type <= 1) {
        zu_tbitmap* glyphs = sheet(ink, 3, "fuzzsheet");
        f = zu_font_new("fuzz", glyphs, nullptr, nullptr, first, count, cx, cy, 0.0f, 0.0f, perrow, type);
        if (!f) zu_bitmap_free(glyphs);  // a refused font leaves the sheet to its caller
    } else {
        world = zu_world3d_new("fuzz");
        zu_tmaterial3d texture{};
        texture.bitmap = sheet(ink, 16, "fuzztexture");
        zu_world3d_insertmaterial3d(world, &texture);
        f = zu_font_new("fuzz", nullptr, world, "fuzztexture", first, count, cx, cy, 12.0f, 10.0f, perrow, type);
    }
    // Material fonts print their quads through the renderer, into the
    // recording back end.
    zu_testrecord3d_setup(256, 256, 0, 256);
    zu_eng3d_begin3d();
    if (f) {
        zu_font_setsymbolspacing(f, static_cast<int8_t>(data[6]));
        zu_font_setspacesizex(f, data[7]);
        zu_font_setseparator(f, data[8]);
        zu_font_seteffecttablesize(data[12] % 4);
        for (int32_t i = 0; i < 3; i++) zu_font_seteffecttablecell(i, 1.5f * i, 255, 9 * i, 0, 0, 0.5f);
        zu_font_enableeffecttable();

        const std::vector<char> text8(data + kHead + kInk, data + size);
        std::vector<char> z8(text8);
        z8.push_back(0);
        std::vector<char16_t> z16;
        for (size_t i = 0; i + 1 < text8.size(); i += 2)
            z16.push_back(static_cast<char16_t>(static_cast<uint8_t>(text8[i]) | (static_cast<uint8_t>(text8[i + 1]) << 8)));
        z16.push_back(0);

        zu_font_strgettextsize(f, z8.data());
        zu_font_unicodegettextsize(f, z16.data());
        zu_font_strgetwrapnbline(f, z8.data(), width);
        zu_font_unicodegetwrapnbline(f, z16.data(), width);
        zu_tbitmap* target = zu_bitmap_create("target", 40, 24, 32);
        zu_font_settarget(target);
        zu_font_strprintwrap(f, z8.data(), -3.0f, 2.0f, 255, 200, 100, 50, width, align);
        zu_font_unicodeprint(f, z16.data(), 30.0f, 20.0f, 128, 1, 2, 3);
        zu_font_settarget(ZU_FONT_TARGETPOINTS);
        zu_font_strprint(f, z8.data(), 0.0f, 0.0f, 255, 255, 255, 255);
        zu_font_unicodeprintwrap(f, z16.data(), 5.0f, 5.0f, 255, 255, 255, 255, width, align);
        zu_font_settarget(ZU_FONT_TARGETSCREEN);
        zu_bitmap_free(target);
        zu_font_free(f);
    }
    zu_eng3d_end3d();
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
    zu_testrecord3d_clear();
    zu_font_seteffecttablesize(0);
    zu_world3d_free(world);
    zu_font_uninstall();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const char* texts[] = {"Hello wide world\\second line", "a b c\\\\d e f g h i j k l m n o p"};
    for (uint8_t type = 0; type < 4; type++)
        for (const char* text : texts) {
            std::vector<uint8_t> in = {type, 3, 3, 5, 32, 60, 1, 2, 92, 20, 0, type, 2};
            for (size_t i = 0; i < kInk; i++) in.push_back(static_cast<uint8_t>(0x5A ^ (i * 29)));
            in.insert(in.end(), text, text + std::strlen(text));
            seeds.push_back(in);
        }
}
