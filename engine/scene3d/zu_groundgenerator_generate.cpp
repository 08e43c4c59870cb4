// Terrain and World generation of the ground generator (see
// zu_groundgenerator.h).
#include <cstdio>
#include <vector>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_groundgenerator.h"
#include "zu_obj3d_edit.h"
#include "zu_render.h"
#include "zu_report.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_weld.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kName = "Groundgenerator";
constexpr int32_t kTile = 16;          // height pixels per tile side
constexpr int32_t kTexture = 512;      // tile texture side
constexpr int32_t kRender = 12;        // render mode of every face
constexpr int32_t kWallHeight = -384;  // World mode: the ceiling's y

// R + G + B of every pixel of a picture, row after row.
struct Sums {
    int32_t w = 0, h = 0;
    std::vector<int32_t> v;
    explicit Sums(zu_tbitmap* b)
    {
        if (!b) return;
        w = zu_bitmap_getsizex(b);
        h = zu_bitmap_getsizey(b);
        if (w <= 0 || h <= 0) {
            w = h = 0;
            return;
        }
        v.resize(size_t(w) * size_t(h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                int32_t a = 0, r = 0, g = 0, bl = 0;
                zu_bitmap_getpixel(b, x, y, &a, &r, &g, &bl);
                v[size_t(y) * size_t(w) + size_t(x)] = r + g + bl;
            }
    }
    bool empty() const { return w == 0; }
    // Coordinates clamped into the picture.
    int32_t at(int32_t x, int32_t y) const
    {
        x = x < 0 ? 0 : (x >= w ? w - 1 : x);
        y = y < 0 ? 0 : (y >= h ? h - 1 : y);
        return v[size_t(y) * size_t(w) + size_t(x)];
    }
};

struct GroundgeneratorGenerateCorner {
    float x, y, z, u, v;
};

class Builder {
public:
    Builder(zu_tscn3d* s, int32_t object) : s_(s), object_(object) {}
    void face(int32_t channel, int32_t material, const GroundgeneratorGenerateCorner* c, int32_t n)
    {
        zu_render_shader(channel, material, 255, 255, 255, 255, kRender);
        zu_render_begin(1);
        for (int32_t i = 0; i < n; ++i) {
            zu_render_vertex(c[i].x, c[i].y, c[i].z, 0.0f, 0.0f, 0.0f);
            zu_render_mapchannel(c[i].u, c[i].v);
        }
        zu_render_abort();
        zu_scn3d_insertobj3dsimpleface(s_, object_, 3, 1, material, 255, 255, 255, 255, kRender, 0);
    }

private:
    zu_tscn3d* s_;
    int32_t object_;
};

void groundgenerator_generate_progress(zu_twbwindow* w, const char* text, int32_t i, int32_t n, int32_t* last)
{
    const int32_t value = n > 0 ? i * 256 / n : 256;
    if (value == *last) return;
    *last = value;
    zu_winbox_progress(w, text, 0, value);
}

// Whether the tile textures cut from the picture stay within the picture
// limit; a console line when not.
bool tilesfit(zu_tbitmap* b, int32_t tx, int32_t ty)
{
    if (!b || tx < 1 || ty < 1) return true;
    if (zu_bitmap_formatpicturesize(int64_t(tx) * kTexture, int64_t(ty) * kTexture, zu_bitmap_getbitpixel(b)) >= 0)
        return true;
    char line[160];
    std::snprintf(line, sizeof line,
                  "zu_groundgenerator_generatescn3d() error: %d x %d tile textures are past the picture limit!", tx,
                  ty);
    zu_report_printcolor(line, zu_color::kDarkRed);
    return false;
}

// One 512 x 512 texture per tile, numbered from first.
void tiles(zu_tscn3d* s, zu_tbitmap* b, int32_t tx, int32_t ty, int32_t first, const char* text, zu_twbwindow* w)
{
    const int32_t t = tx * ty;
    int32_t last = -1;
    for (int32_t k = 0; k < t; ++k) {
        groundgenerator_generate_progress(w, text, k, t, &last);
        char name[64];
        std::snprintf(name, sizeof name, "Groundgenerator_%d", first + k);
        zu_tbitmap* tile = zu_bitmap_create(name, kTexture, kTexture, 24);
        if (!tile) continue;
        zu_bitmap_drawbitmapblock(tile, 0, 0, (k % tx) * kTexture, (k / tx) * kTexture, kTexture, kTexture, b, 0, 255,
                                  255, 255, 255);
        zu_scn3d_insertmaterial3d(s, tile, 1);
    }
}

void terrain(Builder& out, const Sums& height, const Sums& ceiling, int32_t tx, int32_t ty, zu_twbwindow* w)
{
    const int32_t t = tx * ty;
    const bool withceiling = !ceiling.empty();
    int32_t last = -1;
    for (int32_t y = 0; y < ty; ++y) {
        groundgenerator_generate_progress(w, "Generating geometry...", y, ty, &last);
        for (int32_t x = 0; x < tx; ++x) {
            const int32_t material = y * tx + x;
            for (int32_t b = 0; b < kTile; ++b)
                for (int32_t a = 0; a < kTile; ++a) {
                    const int32_t X = x * kTile + a, Z = y * kTile + b;
                    // The cell's corners: (X, Z), (X + 1, Z), (X + 1, Z + 1), (X, Z + 1).
                    const int32_t dx[4] = {0, 1, 1, 0}, dz[4] = {0, 0, 1, 1};
                    int32_t g[4], h[4];
                    bool touch[4];
                    for (int32_t i = 0; i < 4; ++i) {
                        const int32_t sh = height.at(X + dx[i], Z + dz[i]);
                        g[i] = -4 * sh;
                        h[i] = 0;
                        touch[i] = false;
                        if (!withceiling) continue;
                        const int32_t sc = ceiling.at(X + dx[i], Z + dz[i]);
                        h[i] = 4 * sc - 4000;
                        if (g[i] < h[i]) g[i] = h[i] = (g[i] + h[i]) / 2;
                        touch[i] = 4 * sh >= 4000 - 4 * sc;
                    }
                    static const int32_t kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
                    for (const auto& tri : kTriangles) {
                        if (withceiling && touch[tri[0]] && touch[tri[1]] && touch[tri[2]]) continue;
                        GroundgeneratorGenerateCorner c[3];
                        for (int32_t i = 0; i < 3; ++i) {
                            const int32_t k = tri[i];
                            c[i] = {float((X + dx[k]) * 256), float(g[k]), float((Z + dz[k]) * 256),
                                    float(((a + dx[k]) * 255) >> 4), float(((b + dz[k]) * 255) >> 4)};
                        }
                        out.face(0, material, c, 3);
                        if (!withceiling) continue;
                        GroundgeneratorGenerateCorner r[3];
                        for (int32_t i = 0; i < 3; ++i) {
                            r[i] = c[2 - i];
                            r[i].y = float(h[tri[2 - i]]);
                        }
                        out.face(0, t + material, r, 3);
                    }
                }
        }
    }
}

void world(Builder& out, const Sums& plan, int32_t tx, int32_t ty, zu_twbwindow* w)
{
    auto open = [&plan](int32_t x, int32_t z) {
        return x >= 0 && z >= 0 && x < plan.w && z < plan.h && plan.at(x, z) >= ZU_GROUNDGENERATOR_OPEN;
    };
    int32_t last = -1;
    for (int32_t y = 0; y < ty; ++y) {
        groundgenerator_generate_progress(w, "Generating geometry...", y, ty, &last);
        for (int32_t x = 0; x < tx; ++x)
            for (int32_t b = 0; b < kTile; ++b)
                for (int32_t a = 0; a < kTile; ++a) {
                    const int32_t X = x * kTile + a, Z = y * kTile + b;
                    if (!open(X, Z)) continue;
                    const float x0 = float(X * 256), x1 = float((X + 1) * 256);
                    const float z0 = float(-Z * 256), z1 = float(-(Z + 1) * 256);
                    const float top = float(kWallHeight);
                    const GroundgeneratorGenerateCorner floor[4] = {
                        {x0, 0, z0, 0, 0}, {x0, 0, z1, 0, 256}, {x1, 0, z1, 256, 256}, {x1, 0, z0, 256, 0}};
                    out.face(0, 0, floor, 4);
                    const GroundgeneratorGenerateCorner ceiling[4] = {
                        {x0, top, z0, 0, 0}, {x1, top, z0, 256, 0}, {x1, top, z1, 256, 256}, {x0, top, z1, 0, 256}};
                    out.face(0, 0, ceiling, 4);
                    if (!open(X - 1, Z)) {
                        const GroundgeneratorGenerateCorner c[4] = {
                            {x0, 0, z0, 0, 0}, {x0, top, z0, 0, 384}, {x0, top, z1, 256, 384}, {x0, 0, z1, 256, 0}};
                        out.face(1, 1, c, 4);
                    }
                    if (!open(X + 1, Z)) {
                        const GroundgeneratorGenerateCorner c[4] = {
                            {x1, 0, z0, 0, 0}, {x1, 0, z1, 256, 0}, {x1, top, z1, 256, 384}, {x1, top, z0, 0, 384}};
                        out.face(1, 1, c, 4);
                    }
                    if (!open(X, Z + 1)) {
                        const GroundgeneratorGenerateCorner c[4] = {
                            {x0, 0, z1, 0, 0}, {x0, top, z1, 0, 384}, {x1, top, z1, 256, 384}, {x1, 0, z1, 256, 0}};
                        out.face(1, 1, c, 4);
                    }
                    if (!open(X, Z - 1)) {
                        const GroundgeneratorGenerateCorner c[4] = {
                            {x0, 0, z0, 0, 0}, {x1, 0, z0, 256, 0}, {x1, top, z0, 256, 384}, {x0, top, z0, 0, 384}};
                        out.face(1, 1, c, 4);
                    }
                }
    }
}

}  // namespace

zu_tscn3d* zu_groundgenerator_generatescn3d()
{
    zu_tbitmap* height = zu_groundgenerator_getbitmapheight();
    if (!height) {
        zu_groundgenerator_free();
        return nullptr;
    }
    const bool worldmode = (zu_groundgenerator_getflag() & ZU_GROUNDGENERATOR_WORLD) != 0;
    zu_tbitmap* ground = zu_groundgenerator_getbitmapground();
    zu_tbitmap* groundceiling = zu_groundgenerator_getbitmapgroundceiling();
    const int32_t tx = zu_bitmap_getsizex(height) / kTile, ty = zu_bitmap_getsizey(height) / kTile;
    if (!worldmode && (!tilesfit(ground, tx, ty) || !tilesfit(groundceiling, tx, ty))) return nullptr;

    zu_report_print("Ground generator starting...");
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) {
        zu_winbox_uninstallprogress(w);
        return nullptr;
    }
    zu_scn3d_setname(s, kName);
    zu_report_print("Generating textures...");
    if (worldmode) {
        if (ground) zu_scn3d_insertmaterial3d(s, zu_bitmap_copy(ground), 1);
        if (groundceiling) zu_scn3d_insertmaterial3d(s, zu_bitmap_copy(groundceiling), 1);
    } else {
        if (ground) tiles(s, ground, tx, ty, 0, "Generating ground textures...", w);
        if (groundceiling) tiles(s, groundceiling, tx, ty, tx * ty, "Generating ceiling textures...", w);
    }

    zu_report_print("Generating ground...");
    const int32_t before = s->nbobj3d;
    zu_scn3d_insertobj3d(s, kName, 0.0f, 0.0f, 0.0f);
    if (s->nbobj3d == before + 1) {
        const int32_t object = s->nbobj3d - 1;
        zu_obj3d_setsmoothlight(&s->obj3d[object]);
        zu_obj3d_setcollisionid(&s->obj3d[object], 1);
        Builder out(s, object);
        const Sums plan(height);
        if (worldmode) world(out, plan, tx, ty, w);
        else terrain(out, plan, Sums(zu_groundgenerator_getbitmapheightceiling()), tx, ty, w);
    }

    for (int32_t i = 0; i < s->nbobj3d; ++i)
        for (int32_t f = 0; f < s->obj3d[i].nbface; ++f) zu_obj3d_setfaceflag(&s->obj3d[i], f, 0);
    zu_scn3d_weld(s);
    zu_scn3d_purgematerial3d(s);
    zu_scn3d_check(s);
    zu_winbox_uninstallprogress(w);
    return s;
}
