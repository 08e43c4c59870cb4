/*
 * Builds worlds of bitmap materials, makes fonts on them, and turns the polygons in the recorder
 * back into glyph quads and text. Worlds collect in one list until they are freed together, while
 * a second pointer, which owns nothing, marks the one last loaded into the renderer. A font made
 * before the renderer is installed loads no materials, so the renderer comes first when quads must
 * name theirs.
 */
#include "zu_testfont.h"

#include <algorithm>
#include <cmath>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"

namespace {
zu_tworld3d* s_loadedworld = nullptr;
std::vector<zu_tworld3d*> s_worlds;
}  // namespace

zu_tworld3d* zu_test_materialworld(const char* name, std::initializer_list<zu_tbitmap*> bitmaps)
{
    zu_tworld3d* world = zu_world3d_new(name);
    for (zu_tbitmap* b : bitmaps) {
        zu_tmaterial3d m{};
        m.bitmap = b;
        zu_world3d_insertmaterial3d(world, &m);
    }
    s_worlds.push_back(world);
    return world;
}

void zu_test_freematerialworlds()
{
    for (zu_tworld3d* w : s_worlds) zu_world3d_free(w);
    s_worlds.clear();
    // This pointed into one of the worlds just freed; cleared, a later unload does nothing.
    s_loadedworld = nullptr;
}

void zu_test_unloadquadfont()
{
    // With the renderer gone there is nothing to unload from, and the pointer is only forgotten.
    if (s_loadedworld && zu_eng3d_isinstalled())
        zu_material3d_render3dunloadmaterial(s_loadedworld->nbmaterial, s_loadedworld->material);
    s_loadedworld = nullptr;
}

void zu_test_fontrenderer() { zu_testrecord3d_setup(256, 256, 0, 2048); }

zu_tfont* zu_test_newquadfont(int32_t type, int32_t startchar, int32_t nbchar, int32_t cellx, int32_t celly,
                              int32_t nbcharx, float printedx, float printedy, zu_tbitmap* sheet)
{
    if (!sheet) {
        sheet = zu_bitmap_create("quadsheet", 128, 128, 32);
        zu_bitmap_drawbox(sheet, 0, 0, 128, 128, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    }
    zu_tworld3d* world = zu_test_materialworld("testworld", {sheet});
    if (zu_eng3d_isinstalled()) {
        zu_material3d_render3dloadmaterial(world->nbmaterial, world->material);
        s_loadedworld = world;
    }
    // The world's row holds a copy of the sheet under its name.
    return zu_font_new("quadfont", nullptr, world, zu_bitmap_getname(world->material[0].bitmap), startchar, nbchar, cellx, celly, printedx,
                       printedy, nbcharx, type);
}

std::vector<zu_ttestquad> zu_test_quads(zu_tfont* font)
{
    // The software road hands on screen positions, 1 / depth, and the
    // attributes times 65536 / depth; a glyph's vertices are white, so its
    // Gouraud colour is 255 x the shader's colour / 256.
    const zu_teng3d& e = ptr_teng3d;
    const float kx = 256.0f / (e.fxmax1 - e.fxmin), ky = 256.0f / (e.fymax1 - e.fymin);
    std::vector<zu_ttestquad> out;
    for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons()) {
        // Clipped polygons may have more than four vertices: all of them count for the cell, the
        // first four become corners.
        if (p.mode != ZU_RENDER_GOURMAPALPHA || p.v.size() < 4) continue;
        zu_ttestquad q{};
        // The index is a pointer difference, so it holds only for a material inside the loaded
        // array.
        q.material = p.material && e.material ? static_cast<int32_t>(p.material - e.material) : -1;
        q.mode = p.mode;
        q.alpha = p.alpha;
        const auto colour = [&](int32_t k) {
            // Shader colour 128 at depth 2 arrives as 127.5 x 32768 = 4177920 with v[2] = 0.5, and
            // comes out as 128 again.
            return static_cast<int32_t>(std::lround(p.v[0][k] * 256.0f / (255.0f * 65536.0f * p.v[0][2])));
        };
        q.red = colour(3);
        q.green = colour(4);
        q.blue = colour(5);
        float umin = 0.0f, vmin = 0.0f;
        for (size_t k = 0; k < p.v.size(); ++k) {
            const std::vector<float>& v = p.v[k];
            const float u = v[6] / (65536.0f * v[2]), t = v[7] / (65536.0f * v[2]);
            umin = k == 0 ? u : std::min(umin, u);
            vmin = k == 0 ? t : std::min(vmin, t);
            if (k >= 4) continue;
            q.x[k] = (v[0] - e.fxmin) * kx;
            q.y[k] = (v[1] - e.fymin) * ky;
            q.z[k] = 1.0f / v[2];
            q.u[k] = u;
            q.v[k] = t;
        }
        const int32_t cx = font ? font->charsizex : 1, cy = font ? font->charsizey : 1;
        // The smallest u and v pick the cell whatever the vertex order. With 16 x 16 cells, 8 in a
        // row and startchar 32, (17, 33) gives column 1, row 2, character 32 + 2 x 8 + 1 = 49.
        const int32_t col = static_cast<int32_t>(umin) / cx, row = static_cast<int32_t>(vmin) / cy;
        q.ch = static_cast<char16_t>((font ? font->startchar + row * font->nbcharx : 0) + col);
        out.push_back(q);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::u16string zu_test_quadtext(zu_tfont* font)
{
    std::u16string s;
    float top = 0.0f;
    bool first = true;
    for (const zu_ttestquad& q : zu_test_quads(font)) {
        // y grows downwards; a quad level with the previous one or above it adds no line break.
        if (!first && q.y[0] > top) s.push_back(u'\n');
        top = q.y[0];
        first = false;
        s.push_back(q.ch);
    }
    return s;
}

std::vector<zu_ttestquad> zu_test_printquads(zu_tfont* font, const std::function<void()>& print)
{
    // Cleared before the frame opens, so that earlier polygons don't mix with this print's.
    zu_testrecord3d_clear();
    zu_eng3d_begin3d();
    print();
    zu_eng3d_end3d();
    return zu_test_quads(font);
}
