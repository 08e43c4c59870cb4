// The game's camera flights and level worlds (see zu_forgegame.h).
#include <string>

#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_forge_internal.h"
#include "zu_forge_scenes.h"
#include "zu_field.h"
#include "zu_forgegame.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_obj3d.h"
#include "zu_render.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_primitive.h"
#include "zu_str.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"

// ---------------------------------------------------------------- cameras

namespace {

struct Framing {
    float pos[3];
    int32_t ang[3];
};

// Where the workout's intro holds the camera before the flight, and the
// welcome framing it cuts to after it: each room's flight runs from the one
// to the other, bending out to its own side.
constexpr Framing kIntroStart = {{382.7f, -223.18f, 1191.6f}, {-126, -1237, 0}};
constexpr Framing kWelcome = {{216.3f, -120.0f, 225.0f}, {40, 2048, 0}};
// The dance's intro flight ends where the camera stays during the dance,
// looking along +x at the dancers (x 250 to 300).
constexpr Framing kDanceStart = {{-420.0f, -320.0f, 780.0f}, {-180, 1400, 0}};
constexpr Framing kDanceEnd = {{-60.0f, -130.0f, 260.0f}, {40, 2048, 0}};

struct CameraRow {
    const char* file;
    int32_t keys;
    float bend;  // sideways bulge of the flight (z units at its middle)
    bool dance;
};
constexpr CameraRow kCameraRows[] = {
    {"cameras/Camera_Plage.scn", 140, 220.0f, false},
    {"cameras/Camera_Bateau.scn", 160, -180.0f, false},
    {"cameras/Camera_Appart.scn", 120, 140.0f, false},
    {"cameras/Camera_House.scn", 100, -120.0f, false},
    {"cameras/Camera_Loft.scn", 120, 160.0f, false},
    {"cameras/Camera_GymDance.scn", 100, -100.0f, false},
    {"cameras/Camera_GymDanceGD.scn", 160, 200.0f, true},
};

}  // namespace

const std::vector<ForgeGameCamera>& zu_forgegame_cameras()
{
    static const std::vector<ForgeGameCamera> rows = [] {
        std::vector<ForgeGameCamera> r;
        for (const CameraRow& c : kCameraRows) r.push_back({c.file, c.keys});
        return r;
    }();
    return rows;
}

zu_tscn3d* zu_forgegame_camera(const char* file)
{
    const CameraRow* row = nullptr;
    for (const CameraRow& c : kCameraRows)
        if (zu_str_cmp(c.file, file) == 0) row = &c;
    if (!row) return nullptr;
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    const std::string name(file);
    zu_scn3d_setname(s, name.substr(8, name.size() - 12).c_str());
    const Framing& a = row->dance ? kDanceStart : kIntroStart;
    const Framing& b = row->dance ? kDanceEnd : kWelcome;
    const int32_t last = row->keys - 1;
    for (int32_t k = 0; k <= last; ++k) {
        // Eased: slow out of the first key, slow into the last.
        const float t = float(k) / float(last);
        const float e = 0.5f * (1.0f - zu_math_getfcos(zu_ftoi(4096.0f * t)));
        const float bulge = row->bend * zu_math_getfsin(zu_ftoi(4096.0f * t));
        float p[3];
        int32_t q[3];
        for (int32_t c = 0; c < 3; ++c) {
            p[c] = a.pos[c] + e * (b.pos[c] - a.pos[c]);
            q[c] = a.ang[c] + zu_ftoi(e * float(b.ang[c] - a.ang[c]));
        }
        p[0] += bulge;
        zu_scn3d_insertcameraanimangle(s, k, p[0], p[1], p[2], q[0] & ZU_MATH_ANGLEMASK, q[1] & ZU_MATH_ANGLEMASK,
                                       q[2] & ZU_MATH_ANGLEMASK);
    }
    zu_scn3d_setcameraspeed(s, 1);
    zu_scn3d_updatenbmaxanim(s);
    if (s->nbcamerakey != row->keys) {
        zu_scn3d_free(s);
        return nullptr;
    }
    return s;
}

// ---------------------------------------------------------------- levels

namespace {

constexpr int32_t kTexture = 32;

// The room kinds: the menu's studio, the workout rooms (a mirror along
// x = kForgeGameMirrorX, the reflected room behind it), the dance hall.
enum : int32_t { kMenu = 0, kMirrored = 1, kDanceHall = 2 };

struct Theme {
    const char* level;
    int32_t room;
    uint8_t floor[3], wall[3], light[3];
    int32_t pattern;  // 0 planks, 1 tiles, 2 sand, 3 carpet
};
constexpr Theme kThemes[] = {
    {"Menu", kMenu, {200, 200, 210}, {120, 160, 220}, {255, 250, 240}, 3},
    {"Beach", kMirrored, {230, 210, 160}, {150, 200, 240}, {255, 240, 210}, 2},
    {"Yacht", kMirrored, {170, 120, 70}, {240, 240, 235}, {255, 245, 225}, 0},
    {"Loft1", kMirrored, {150, 110, 80}, {200, 190, 180}, {250, 235, 210}, 0},
    {"Loft2", kMirrored, {180, 180, 185}, {210, 200, 170}, {240, 240, 250}, 1},
    {"Flat", kMirrored, {190, 150, 110}, {235, 225, 200}, {255, 235, 200}, 3},
    {"Dance", kDanceHall, {60, 50, 80}, {90, 60, 140}, {255, 200, 255}, 1},
};

// The framework's sample room: a mirrored room of its own (the validator
// loads each level configuration's world once, so the sample does not share
// a game level's), in Loft1's colours with a tiled floor.
constexpr Theme kRoomTheme = {"WGRoom", kMirrored, {150, 110, 80}, {200, 190, 180}, {250, 235, 210}, 1};

const Theme* themeof(const char* name)
{
    for (const Theme& t : kThemes)
        if (zu_str_cmp(t.level, name) == 0) return &t;
    if (zu_str_cmp(kRoomTheme.level, name) == 0) return &kRoomTheme;
    return nullptr;
}

// A picture of the level, 8 bits over a palette tinted by rgb.
zu_tbitmap* picture(const std::string& name, const uint8_t (&rgb)[3], int32_t pattern)
{
    zu_tbitmap* p = zu_bitmap_create(name.c_str(), kTexture, kTexture, 8);
    if (!p) return nullptr;
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(p, i, 255, i * rgb[0] / 255, i * rgb[1] / 255, i * rgb[2] / 255);
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) {
            int32_t v = 220;
            switch (pattern) {
            case 0: v = y % 8 == 0 ? 120 : 190 + ((x * 5 + (y / 8) * 37) & 47); break;
            case 1: v = x % 16 == 0 || y % 16 == 0 ? 150 : 230; break;
            case 2: v = 200 + ((x * 29 + y * 47 + x * y) & 31); break;
            case 3: v = 205 + ((x + y) & 3) * 8; break;
            case 4: v = 180 + (y * 60) / kTexture; break;  // the mirror: a soft sheen
            default: break;
            }
            zu_bitmap_setrawpixel(p, x, y, v);
        }
    return p;
}

// The shadow blob: dark, opaque in the middle and fading out.
zu_tbitmap* shadowpicture()
{
    zu_tbitmap* p = zu_bitmap_create(kForgeGameShadowMaterial, kTexture, kTexture, 8);
    if (!p) return nullptr;
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(p, i, i, 0, 0, 0);
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) {
            const int32_t dx = 2 * x + 1 - kTexture, dy = 2 * y + 1 - kTexture;
            const int32_t d = dx * dx + dy * dy, r = kTexture * kTexture;
            zu_bitmap_setrawpixel(p, x, y, d >= r ? 0 : 200 - 200 * d / r);
        }
    return p;
}

using Maker = zu_tbitmap* (*)(const std::string&, const Theme&);

// A material of the level: its name and the maker of its picture.
struct Material {
    std::string name;
    Maker make;
};

class Builder {
public:
    Builder(zu_tscn3d* s, const Theme& t) : s_(s), t_(t) {}

    // A box of the material. A primitive purges the materials no face uses
    // once it is made, so the material's index is taken just before.
    int32_t box(const std::string& name, const Material& m, float x, float y, float z, float hx, float hy, float hz,
                int32_t shade = 255)
    {
        zu_scn3d_createbox(s_, name.c_str(), index(m), ZU_RENDER_GOURMAP, 255, shade, shade, shade, x, y, z, hx, hy,
                           hz);
        return s_->nbobj3d - 1;
    }

private:
    int32_t index(const Material& m)
    {
        if (zu_tmaterial3d* row = zu_scn3d_getnamedmaterial3d(s_, m.name.c_str()))
            return zu_scn3d_getmaterial3dindex(s_, row);
        return zu_scn3d_insertmaterial3d(s_, m.make(m.name, t_), 1);
    }

    zu_tscn3d* s_;
    const Theme& t_;
};

zu_tbitmap* floorpicture(const std::string& name, const Theme& t) { return picture(name, t.floor, t.pattern); }
zu_tbitmap* wallpicture(const std::string& name, const Theme& t) { return picture(name, t.wall, 3); }
zu_tbitmap* mirrorpicture(const std::string& name, const Theme&)
{
    constexpr uint8_t kSilver[3] = {210, 220, 235};
    return picture(name, kSilver, 4);
}
zu_tbitmap* clothpicture(const std::string& name, const Theme&)
{
    constexpr uint8_t kWhite[3] = {255, 255, 255};
    return picture(name, kWhite, 3);
}
zu_tbitmap* shadowmaker(const std::string&, const Theme&) { return shadowpicture(); }

constexpr float kSlab = 4.0f;       // half thickness of floors and walls
constexpr float kCeiling = -360.0f;  // y of the ceiling (y points down)

// The room's extent along x and z: where the walls stand.
struct Extent {
    float x0, x1, z0, z1;
};
Extent extentof(int32_t room)
{
    switch (room) {
    case kMenu: return {-900.0f, 900.0f, -1800.0f, 600.0f};
    case kDanceHall: return {-700.0f, 900.0f, -300.0f, 1400.0f};
    default: return {-700.0f, 2 * kForgeGameMirrorX + 700.0f, -300.0f, 1400.0f};
    }
}

// The level's scene: the hidden hull, floor, walls and ceiling, the
// room's furniture, and the materials the code looks up by name.
zu_tscn3d* levelscene(const Theme& t)
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, t.level);
    Builder b(s, t);
    const std::string level = t.level;
    const Material floor = {level + "_Floor", floorpicture};
    const Material wall = {level + "_Wall", wallpicture};
    const Extent e = extentof(t.room);
    const float cx = 0.5f * (e.x0 + e.x1), cz = 0.5f * (e.z0 + e.z1);
    const float hx = 0.5f * (e.x1 - e.x0), hz = 0.5f * (e.z1 - e.z0), hy = -0.5f * kCeiling;
    const int32_t hull = b.box("sector_" + level, wall, cx, 0.5f * kCeiling, cz, hx + 2 * kSlab, hy + 2 * kSlab,
                               hz + 2 * kSlab);
    zu_obj3d_hide(&s->obj3d[hull]);
    b.box("floor", floor, cx, kSlab, cz, hx, kSlab, hz);
    b.box("ceiling", wall, cx, kCeiling - kSlab, cz, hx, kSlab, hz, 230);
    b.box("wallback", wall, e.x0 + kSlab, 0.5f * kCeiling, cz, kSlab, hy, hz, 210);
    b.box("wallfront", wall, e.x1 - kSlab, 0.5f * kCeiling, cz, kSlab, hy, hz, 210);
    b.box("wallleft", wall, cx, 0.5f * kCeiling, e.z0 + kSlab, hx, hy, kSlab, 225);
    b.box("wallright", wall, cx, 0.5f * kCeiling, e.z1 - kSlab, hx, hy, kSlab, 225);
    if (t.room == kMirrored) {
        // The mirror: a frame of posts and beams in the plane x = mirror x,
        // the sheen a thin pane behind it, and the reflected room beyond.
        const Material mirror = {"Mirror_Frame", mirrorpicture};
        const float mx = kForgeGameMirrorX;
        b.box("mirrorpost0", mirror, mx, 0.5f * kCeiling, e.z0 + 40.0f, 6.0f, hy, 6.0f);
        b.box("mirrorpost1", mirror, mx, 0.5f * kCeiling, e.z1 - 40.0f, 6.0f, hy, 6.0f);
        b.box("mirrortop", mirror, mx, kCeiling + 20.0f, cz, 6.0f, 6.0f, hz - 40.0f);
        b.box("mirrorskirt", mirror, mx, -6.0f, cz, 6.0f, 6.0f, hz - 40.0f);
        // Furniture on both sides, one the other's reflection.
        for (const float side : {-1.0f, 1.0f}) {
            const float x = mx + side * 560.0f;
            const std::string tag = side < 0 ? "0" : "1";
            b.box("bench" + tag, floor, x, -22.0f, 1000.0f, 60.0f, 22.0f, 120.0f, 200);
            b.box("plant" + tag, wall, x, -60.0f, -150.0f, 25.0f, 60.0f, 25.0f, 160);
        }
    } else if (t.room == kDanceHall) {
        // A low stage along the far wall, clear of the dancers (x 250 to
        // 300) and of the coach's place in a fitness workout (x 380).
        b.box("stage", floor, 800.0f, -10.0f, 550.0f, 90.0f, 10.0f, 800.0f, 190);
        for (int32_t i = 0; i < 4; ++i)
            b.box("speaker" + std::to_string(i), wall, 850.0f, -100.0f, -150.0f + 500.0f * float(i), 40.0f, 80.0f,
                  40.0f, 120);
    } else {
        // The studio: a backdrop behind the entities and two low blocks.
        b.box("backdrop", wall, 0.0f, 0.5f * kCeiling, 400.0f, 700.0f, hy, kSlab, 240);
        b.box("block0", floor, -260.0f, -30.0f, 150.0f, 60.0f, 30.0f, 60.0f, 210);
        b.box("block1", floor, 260.0f, -30.0f, 150.0f, 60.0f, 30.0f, 60.0f, 210);
    }
    // The materials the code finds by name in the level's world (the shadow
    // decal, the clothes the trainees' kits replace), each on a small hidden
    // marker under the floor so that the world keeps it.
    const std::vector<std::string> named = zu_forgegame_levelmaterials(t.level);
    for (size_t i = 0; i < named.size(); ++i) {
        const Material m = {named[i], named[i] == kForgeGameShadowMaterial ? shadowmaker : clothpicture};
        const int32_t o = b.box("marker_" + named[i], m, cx + 4.0f * float(i), 2.0f * kSlab, cz, 1.0f, 1.0f, 1.0f);
        zu_obj3d_hide(&s->obj3d[o]);
    }
    return s;
}

}  // namespace

const std::vector<ForgeGameLevel>& zu_forgegame_levels()
{
    static const std::vector<ForgeGameLevel> rows = [] {
        static std::vector<std::string> files;
        files.clear();
        files.reserve(std::size(kThemes));
        std::vector<ForgeGameLevel> r;
        for (const Theme& t : kThemes) {
            files.push_back(std::string("levels/") + t.level + ".wld");
            r.push_back({t.level, files.back().c_str(), t.room});
        }
        return r;
    }();
    return rows;
}

const ForgeGameLevel& zu_forgegame_roomlevel()
{
    static const ForgeGameLevel row = {kRoomTheme.level, kForgeGameRoomLevel, kRoomTheme.room};
    return row;
}

std::vector<std::string> zu_forgegame_levelmaterials(const char* name)
{
    const Theme* t = themeof(name);
    if (!t) return {};
    // The dance hall holds only the dance clothes: a trainee looks for its
    // plain clothes material first, so the hall must not offer one (in a
    // fitness workout there the plain trainees bring theirs in their models).
    if (t->room == kDanceHall)
        return {kForgeGameShadowMaterial, "Male_Dance_Cloth_01", "Female_Dance_Cloth_01"};
    return {kForgeGameShadowMaterial, "Male_Clothe01", "Female_Clothe01"};
}

zu_tbase* zu_forgegame_level(const char* name)
{
    const Theme* t = themeof(name);
    if (!t) return nullptr;
    zu_tworld3d* w = nullptr;
    {
        zu_forgeinternal::Welding welding(kForgeWeldingSize);
        w = zu_world3d_build(t->level, levelscene(*t));
    }
    if (!w || w->nbsector != 1) {
        if (w) zu_world3d_free(w);
        return nullptr;
    }
    // Baked: the colours dimmed to the ambient and a lamp under the middle
    // of the ceiling (the lights work among the scene's points at rest).
    zu_tscn3d* s = w->sector[0].scn3d;
    const Extent e = extentof(t->room);
    const float cx = 0.5f * (e.x0 + e.x1), cz = 0.5f * (e.z0 + e.z1);
    zu_scn3d_mulambient(s, 0.55f, 0.55f, 0.55f);
    zu_scn3d_setcount(s, 0);
    zu_scn3d_setcamera(s, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_scn3d_transform3d(s);
    zu_scn3d_addomni(s, t->light[0], t->light[1], t->light[2], -cx, kCeiling + 40.0f, -cz, 2400.0f);
    zu_tbase* level = zu_base_new();
    if (!level) {
        zu_world3d_free(w);
        return nullptr;
    }
    zu_base_insertworld3d(level, w);
    zu_base_setname(level, t->level);
    // The fill light the level starts with (the workout adds its sun and
    // shadow lights itself).
    zu_tlight* fill = zu_base_getindexedlight(level, zu_base_insertlight(level, "RoomFill"));
    if (!fill) {
        zu_base_free(level);
        return nullptr;
    }
    zu_light_setworld(fill);
    zu_light_setactor(fill);
    zu_light_setfirstpos(fill, cx, kCeiling + 40.0f, cz);
    zu_light_setradius(fill, 2400.0f);
    zu_light_setcolor(fill, t->light[0], t->light[1], t->light[2]);
    return level;
}

// The sample room's emitter: a slow fall of faint dust from a wide box
// above the floor, drawn flat and additive (no material picture), a burst of
// 12 every 100 units of the effect clock. Vectors are written whole; the
// colours with the element the reader skips first; "gravityfactor" as one
// value, which the reader takes whole for its element 1 (500: 0.5).
const std::vector<ForgeGameFxKey>& zu_forgegame_roomfxkeys()
{
    static const std::vector<ForgeGameFxKey> keys = {
        {"emiterperiod", "100"},
        {"collision", "0"},
        {"gravity", "1"},
        {"randomdirection", "1"},
        {"randomang", "0"},
        {"randomscale", "1"},
        {"randomvector", "0"},
        {"randomrotation", "0"},
        {"lockangx", "0"},
        {"lockangy", "0"},
        {"lockangz", "0"},
        {"lifecount", "1500"},
        {"material", "0"},
        {"render", "fa"},
        {"maxspeed", "2.0"},
        {"sizemap", "1.0"},
        {"size", "4.0"},
        {"rotation", "0,0,0"},
        {"emitersize", "60,4,60"},
        {"vector", "0,1,0"},
        {"globalcolor", "0,230,220,200"},
        {"startcolortime", "0,200"},
        {"startcolor", "255,250,240,160"},
        {"endcolor", "255,250,240,0"},
        {"startscale", "1.0"},
        {"endscale", "0.5"},
        {"gravityspeed", "1.0"},
        {"gravityfactor", "500"},
        {"gravityground", "0,0,0"},
        {"nbparticle", "12"},
    };
    return keys;
}

zu_tfield* zu_forgegame_roomfx()
{
    zu_tfield* field = zu_field_new();
    if (!field) return nullptr;
    for (const ForgeGameFxKey& k : zu_forgegame_roomfxkeys()) zu_field_insertkey(field, k.name, k.value, "");
    if (zu_field_getnbkey(field) != int32_t(zu_forgegame_roomfxkeys().size())) {
        zu_field_free(field);
        return nullptr;
    }
    return field;
}
