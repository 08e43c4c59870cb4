// The game's camera flights and level worlds (see zu_forgegame.h).
#include <string>

#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_converter3d.h"
#include "zu_forge_internal.h"
#include "zu_forge_scenes.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_forgegame.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_obj3d.h"
#include "zu_render.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_play.h"
#include "zu_str.h"
#include "zu_sys.h"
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

// A level: its room kind and the colours of its pictures and its lamp. The
// rooms themselves are scene scripts (data/scenes/<Level>.axa).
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
    if (!name) return nullptr;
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

// The pictures the level's script names, each under its material's name:
// the floor and the walls, the mirror's frame in a mirrored room, the
// shadow and the clothes the code finds by name (plain white).
std::vector<zu_tbitmap*> pictures(const Theme& t)
{
    constexpr uint8_t kSilver[3] = {210, 220, 235};
    constexpr uint8_t kWhite[3] = {255, 255, 255};
    const std::string level = t.level;
    std::vector<zu_tbitmap*> out = {picture(level + "_Floor", t.floor, t.pattern), picture(level + "_Wall", t.wall, 3)};
    if (t.room == kMirrored) out.push_back(picture("Mirror_Frame", kSilver, 4));
    for (const std::string& name : zu_forgegame_levelmaterials(t.level))
        out.push_back(name == kForgeGameShadowMaterial ? shadowpicture() : picture(name, kWhite, 3));
    return out;
}

constexpr float kCeiling = -360.0f;  // y of the ceiling (y points down)

// The room's extent along x and z: where its walls stand (the scripts'
// rooms are built to it; the lamp hangs over its middle).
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

// The system field's keys a conversion leaves behind (its optimisation
// level and texture compression, which the texture cache reads), put back
// as they were once the import is done.
class ImporterKeys {
public:
    ImporterKeys()
    {
        for (Key& k : keys_) {
            zu_tfield* f = zu_sys_getfield();
            k.present = f && zu_field_getkeyindex(f, k.name) >= 0;
            if (k.present) {
                const char* value = zu_field_getnamedkeyvalue(f, k.name);
                k.value = value ? value : "";
            }
        }
    }
    ~ImporterKeys()
    {
        zu_tfield* f = zu_sys_getfield();
        if (!f) return;
        for (const Key& k : keys_) {
            if (k.present) zu_field_setnamedkeyvalue(f, k.name, k.value.c_str());
            else if (zu_field_getkeyindex(f, k.name) >= 0) zu_field_deletekey(f, zu_field_getkeyindex(f, k.name));
        }
    }
    ImporterKeys(const ImporterKeys&) = delete;
    ImporterKeys& operator=(const ImporterKeys&) = delete;

private:
    struct Key {
        const char* name;
        bool present;
        std::string value;
    };
    Key keys_[2] = {{"importer_optimizationlevel", false, {}}, {"importer_texturecompression", false, {}}};
};

// The level's scene script converted: the script and its pictures are
// memory files for the conversion only ("<Level>.axa" and
// "<material>.bpk"), under the forge's welding size.
zu_tworld3d* importworld(const Theme& t, const std::string& script)
{
    const std::string file = std::string(t.level) + ".axa";
    std::vector<std::string> installed;
    for (zu_tbitmap* p : pictures(t)) {
        if (!p) continue;
        const std::string name = std::string(p->name) + ".bpk";
        zu_filememory_directcreate(name.c_str());
        zu_bitmap_save(p, name.c_str());
        zu_bitmap_free(p);
        installed.push_back(name);
    }
    zu_filememory_directinstall(file.c_str(), script.data(), int32_t(script.size()));
    zu_tworld3d* w = nullptr;
    {
        zu_forgeinternal::Welding welding(kForgeWeldingSize);
        ImporterKeys keys;
        zu_tscn3d* s = zu_converter3d_importaxa(file.c_str());
        if (s) {
            // The corners are drawn in the colours the script bakes until a
            // light of the game touches them.
            for (int32_t i = 0; i < s->nbobj3d; ++i)
                for (int32_t c = 0; c < s->obj3d[i].nbcorner; ++c) {
                    zu_tobj3dpointface& q = s->obj3d[i].corner[c];
                    q.baked[0] = 0;
                    for (int32_t b = 0; b < 4; ++b) q.lit[b] = q.baked[b];
                }
            w = zu_world3d_build(t.level, s);
        }
    }
    zu_filememory_uninstall(file.c_str());
    for (const std::string& name : installed) zu_filememory_uninstall(name.c_str());
    return w;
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

std::string zu_forgegame_levelscript(const char* name)
{
    const Theme* t = themeof(name);
    return t ? std::string("scenes/") + t->level + ".axa" : std::string();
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

zu_tbase* zu_forgegame_level(const char* name, const std::string& script)
{
    const Theme* t = themeof(name);
    if (!t) return nullptr;
    // The room is one sector, its hull the script's "sector_<Level>".
    zu_tworld3d* w = importworld(*t, script);
    const std::string hull = std::string("sector_") + t->level;
    if (!w || w->nbsector != 1 || !zu_scn3d_getnamedobj3d(w->sector[0].scn3d, hull.c_str())) {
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
