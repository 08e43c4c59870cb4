// The engine showcase's 3D views.
//
// The hardware view (the game's default road) plays the forge's animated
// scene, "scenes/anim.scn" on the disc (three textured objects in a
// hierarchy turning over a tiled ground, a camera track round them, baked
// colours; its materials take the CMPR, RGB565 and RGB5A3 layouts on the
// driver): each frame the scene's counter is set from the frame number, the
// matrices are updated and the points transformed, a warm omni light
// circling the scene lights the visible objects, and the scene is displayed
// (its static and dynamic geometry drawn by the driver, the other faces
// queued to the renderer), in front of the far wall. Over it come a fog
// layer between the scene and the wall, which it greys, and one line of a
// material font of type 3. Without the scene file the view shows the wall,
// the fog and the line only.
//
// The software view walks through the forge's world, "scenes/forgeworld.wld"
// on the disc (two rooms of stone walls and wooden floors, baked with a warm
// lamp in room A and a cool one in room B, joined by an opening with a portal
// each way): over the run's frames its camera follows the forge's camera
// walk, the path "paths/walk.pt3d" on the disc, at eye height from the back
// of room A through the opening into room B up to its partition, swaying
// gently and looking along the way: each frame samples the path at a counter
// that spans it from its first key (frame 0) to its last (the last frame).
// Without the path the camera goes in a straight line over the same stretch,
// looking ahead. Each frame the world is installed (its sector
// scenes and its shared materials), the camera placed (which finds its
// sector), and one display pass opened and closed: the camera's room is
// drawn, and the other room through the opening's portal, clipped to it. The
// world is then uninstalled, and the fog layer and the font line come over
// it. The rooms belong to a level, into which the forge's character,
// "models/coach.mdl" on the disc, is loaded: it stands in room A facing the
// walk and plays its animations, switching every kCoachSwitch frames from
// the idle to the wave to the squat and round again, each switch blended
// from the pose it leaves. While the camera is in room A the character's
// skin is installed with the world (the world, the skins, the materials),
// each frame's row and counter kept by the skin's playback arithmetic, and
// it is drawn in the display pass (processing mode 3: transformed, its seams
// welded, drawn) at
// the level of detail its distance gives. Without the world file the view draws immediate shapes before the far wall instead:
// textured boxes and spheres in four materials (an 8-bit paletted, a 16-bit
// and a 15-bit texture with alpha), a wire object, a sprite, the fog layer
// and the font line.
//
// The renderer has one back end at a time, chosen when it is installed, so
// each view installs it on its road, loads its materials there, draws and
// takes it down again; the scene is installed on the hardware road inside
// the view (its textures and its static and dynamic geometry handed to the
// driver) and uninstalled before the road goes:
// - the hardware view draws into the graphics processor's frame buffer (its
//   clip box sets the viewport and the scissor); the frame is read back with
//   the renderer's screen capture and its box copied into the screen;
// - the software view rasterises into the screen itself, inside its clip box.
// The screen is then presented by the caller's 2D flush with everything else.
#include "QVViews.h"

#include <cstring>
#include <string>
#include <vector>

#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_fog.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_render.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_facade.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_light.h"
#include "zu_screen.h"
#include "zu_skin.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_display.h"
#include "zu_world3d_material.h"
#include "zu_world3d_test.h"

namespace {

// A file the views need that the disc lacks: said on the console, the view
// drawn without it.
void missing(const char* name)
{
    const std::string line = std::string("kestrune engine: ") + name + " is not on the disc";
    zu_winbox_printconsol(line.c_str());
}

constexpr int32_t kFaceBudget = 6000;
constexpr int32_t kHardwareFlags =
    ZU_ENG3D_CLIP | ZU_ENG3D_HARDWARE | ZU_ENG3D_CAMERA | ZU_ENG3D_STATICGEOM | ZU_ENG3D_DYNAMICGEOM;
constexpr int32_t kSoftwareFlags = 0;
constexpr int32_t kGlyphFont = 1;     // toolkit font 1: monospaced 8 x 12
constexpr int32_t kSheetSide = 256;
constexpr int32_t kGlyphMaterial = 4; // the world's row of the glyph sheet

// The two view boxes (inclusive), above the test picture's bitmaps.
struct Box {
    int32_t x0, y0, x1, y1;
};
constexpr Box kHardwareBox = {8, 16, 311, 255};
constexpr Box kSoftwareBox = {320, 16, 631, 255};

// The animated scene: its file on the disc, the counter step of one frame
// (a quarter of the counter's unit: half a key of the objects' tracks, a
// quarter of the camera's) and the omni light circling it (world height,
// radius of its circle and of its reach).
constexpr const char* kSceneFile = "scenes/anim.scn";
constexpr uint32_t kCounterStep = 0x4000;
constexpr float kLightHeight = -50.0f;
constexpr float kLightCircle = 70.0f;
constexpr float kLightReach = 150.0f;
constexpr int32_t kLightTurn = 48;  // frames of one turn of the light
// The fog layer of the hardware view lies behind the scene's objects, in
// front of the far wall (600).
constexpr int32_t kSceneFogDepth = 250;

// The forge's world and the walk through it: the forge's path, else x from
// the back of room A (round x = 0, 128 long) through the opening in the
// shared wall (x = 64, z from -16 to 16) into room B (round x = 128), short
// of its partition (x = 150), at z = 4, eye height 22 above the floor
// (y = 30, y pointing down), turned a quarter turn about y to look along +x.
constexpr const char* kWorldFile = "scenes/forgeworld.wld";
constexpr const char* kWalkFile = "paths/walk.pt3d";
constexpr float kWalkFromX = -44.0f;
constexpr float kWalkToX = 118.0f;
constexpr float kWalkY = 8.0f;
constexpr float kWalkZ = 4.0f;
constexpr int32_t kWalkAngleY = 2048;
// The software view's fog lies half a room ahead.
constexpr int32_t kWorldFogDepth = 160;

// The character in room A: on the floor (y = 30) by the shared wall, turned
// to face -x (the walk comes from there); the counter step of a frame (two
// keys), the frames between switches and the weight a blend gains a frame;
// the distances beyond which the coarser levels of detail are drawn.
constexpr const char* kCoachFile = "models/coach.mdl";
constexpr float kCoachX = 44.0f, kCoachY = 30.0f, kCoachZ = -16.0f;
constexpr int32_t kCoachFacing = 6144;
constexpr uint32_t kCoachStep = 0x20000;
constexpr int32_t kCoachSwitch = 10;
constexpr float kCoachBlendStep = 0.125f;
constexpr float kCoachLod1 = 60.0f, kCoachLod2 = 110.0f;

// A 32 x 32 checker of two colours; with alpha the second colour is
// translucent and the corners clear.
zu_tbitmap* checker(const char* name, bool alpha, uint8_t r, uint8_t g, uint8_t b)
{
    zu_tbitmap* bm = zu_bitmap_create(name, 32, 32, alpha ? 32 : 24);
    if (!bm) return nullptr;
    const int32_t bpp = alpha ? 4 : 3;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            uint8_t* c = bm->picture + (y * 32 + x) * bpp;
            const bool on = ((x >> 2) ^ (y >> 2)) & 1;
            if (alpha) *c++ = uint8_t(on ? 255 : ((x + y) & 8 ? 90 : 0));
            c[0] = on ? r : uint8_t(255 - r);
            c[1] = on ? g : uint8_t(x * 8);
            c[2] = on ? b : uint8_t(y * 8);
        }
    return bm;
}

// The glyph sheet of a material font: the toolkit font's cells as white ink
// on a 256 x 256 picture, the ink opaque and the rest clear. The whole sheet
// is white, its clear texels too, as the disc's font sheets are: a filtered
// road takes a pixel's colour from a texel next to the one that gives its
// cover (the software road's coordinate dither, the hardware road's
// bilinear taps), and a clear texel's colour must be the ink's or the glyph
// gets dark specks and fringes.
zu_tbitmap* glyphSheet(int32_t* cellx, int32_t* celly, int32_t* perrow)
{
    zu_twinboxfont* entry = zu_winbox_getfontentry(kGlyphFont);
    zu_tbitmap* sheet = zu_bitmap_create("qvglyphs", kSheetSide, kSheetSide, 32);
    if (!sheet) return nullptr;
    for (size_t i = 0; i < size_t(kSheetSide) * kSheetSide; ++i) {
        uint8_t* d = sheet->picture + i * 4;
        d[0] = 0;
        d[1] = d[2] = d[3] = 255;
    }
    *cellx = 8;
    *celly = 12;
    *perrow = kSheetSide / 8;
    if (!entry || !entry->bitmap || entry->sizex <= 0 || entry->sizey <= 0 || entry->sizex > kSheetSide) return sheet;
    zu_tbitmap* glyphs = zu_bitmap_copy(entry->bitmap);
    if (!glyphs) return sheet;
    zu_bitmap_convert(glyphs, 32);
    // The font measures its glyphs in a grid as wide as the sheet, so the
    // toolkit's rows of cells are laid out again, sheet-wide.
    const int32_t cw = entry->sizex, ch = entry->sizey;
    const int32_t from = glyphs->sizex / cw, to = kSheetSide / cw;
    if (glyphs->bitpixel == 32 && glyphs->picture && from > 0)
        for (int32_t i = 0; i < 96; ++i) {
            const int32_t sx = (i % from) * cw, sy = (i / from) * ch;
            const int32_t dx = (i % to) * cw, dy = (i / to) * ch;
            if (sy + ch > glyphs->sizey || dy + ch > kSheetSide) break;
            for (int32_t y = 0; y < ch; ++y)
                for (int32_t x = 0; x < cw; ++x) {
                    const uint8_t* p = glyphs->picture + (size_t(sy + y) * glyphs->sizex + sx + x) * 4;
                    uint8_t* d = sheet->picture + (size_t(dy + y) * kSheetSide + dx + x) * 4;
                    // Ink is what is opaque and not the cell's dark background.
                    const bool ink = p[0] >= 128 && (p[1] | p[2] | p[3]) != 0;
                    d[0] = ink ? 255 : 0;
                }
        }
    *cellx = cw;
    *celly = ch;
    *perrow = to;
    zu_bitmap_free(glyphs);
    return sheet;
}

// The far wall: a Gouraud screen quad behind everything.
void farWall()
{
    zu_render_shader(0, 0, 255, 255, 255, 255, ZU_RENDER_GOUR);
    zu_render_begin(ZU_RENDER_SCREEN);
    zu_render_vertex(0, 0, 600, 20, 30, 60);
    zu_render_vertex(256, 0, 600, 20, 30, 60);
    zu_render_vertex(256, 256, 600, 70, 50, 100);
    zu_render_vertex(0, 256, 600, 70, 50, 100);
    zu_render_end();
}
// One frame of the animated scene, installed on the renderer's road: the
// counter of the frame, the matrices and points, the light, the display.
void playScene(zu_tscn3d* s, int32_t frame)
{
    zu_scn3d_install(s);
    zu_scn3d_setcount(s, uint32_t(frame) * kCounterStep);
    zu_eng3d_begin3d();
    // Transformed first, so that the light finds this frame's visible
    // objects and camera-space points; the display then draws the lit
    // colours and restores the baked ones for the next frame.
    zu_scn3d_transform2d(s);
    const int32_t a = (frame * 8192 / kLightTurn) & 8191;
    const float lx = kLightCircle * zu_math_getfcos(a), lz = kLightCircle * zu_math_getfsin(a);
    float cx, cy, cz;
    zu_math_matrixtransform3d(&s->cameramatrix, lx - s->camposx, kLightHeight - s->camposy, lz - s->camposz, &cx, &cy,
                              &cz);
    zu_scn3d_addomnidst(s, 255, 190, 110, cx, cy, cz, kLightReach);
    zu_scn3d_display(s);
    zu_eng3d_end3d();
    zu_scn3d_uninstall(s);
}

// Installs the renderer on one road with the view's clip box (and the views'
// materials loaded there when given); false when the road is not there.
bool openRoad(int32_t flags, const Box& box, zu_tworld3d* materials)
{
    zu_eng3d_install(flags, kFaceBudget);
    if (!zu_eng3d_isinstalled() || ((flags & ZU_ENG3D_HARDWARE) != 0) != ((zu_eng3d_getflag() & ZU_ENG3D_HARDWARE) != 0)) {
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        return false;
    }
    zu_eng3d_setclipping(box.x0, box.x1, box.y0, box.y1, ZU_ENG3D_DEFAULTFAR);
    zu_eng3d_setbackgroundcolor(20, 30, 60);
    if (materials) zu_material3d_render3dloadmaterial(materials->nbmaterial, materials->material);
    return true;
}

// Takes the road down with the views' materials (when there are any).
void closeRoad(zu_tworld3d* materials)
{
    if (materials) zu_material3d_render3dunloadmaterial(materials->nbmaterial, materials->material);
    zu_eng3d_uninstall();
}

// The character's playing state at a frame: its row, counter, the counter
// of the row it blends from and the blend's weight. Replayed from frame 0
// as a level plays an actor: the counter advanced and kept in its row every
// frame; at a switch the next row's first key, the row whose pose it starts
// from, and the starting weight, which then grows to 1.
struct CoachPlay {
    int32_t row = 0;
    uint32_t counter = 0, blendcounter = 0;
    float weight = 1.0f;
};

CoachPlay coachPlay(zu_tskin* skin, int32_t frame)
{
    CoachPlay p;
    const int32_t rows = zu_skin_getnbanim(skin);
    if (rows <= 0) return p;
    p.counter = zu_skin_initanim(skin, 0);
    for (int32_t f = 1; f <= frame; ++f) {
        if (f % kCoachSwitch == 0) {
            const int32_t next = (p.row + 1) % rows;
            const int32_t from = zu_skin_initanimblendanim(skin, p.row, next);
            p.blendcounter = from == p.row ? p.counter : zu_skin_initanim(skin, from);
            p.weight = from == next ? 1.0f : zu_skin_initanimblend(skin, from, next);
            p.counter = zu_skin_initanim(skin, next);
            p.row = next;
        } else if (p.weight < 1.0f) {
            p.weight = p.weight + kCoachBlendStep < 1.0f ? p.weight + kCoachBlendStep : 1.0f;
        }
        const uint32_t previous = p.counter;
        p.counter += kCoachStep;
        zu_skin_updateanim(skin, p.row, previous, &p.counter);
    }
    return p;
}

}  // namespace

QVViews::QVViews()
    : m_pScene(nullptr),
      m_pWorld(nullptr),
      m_pRooms(nullptr),
      m_pLevel(nullptr),
      m_pCoach(nullptr),
      m_pWalk(nullptr),
      m_pFont(nullptr)
{
}

void QVViews::Install()
{
    if (m_pWorld) return;
    if (!ptr_tglobalfont->fonts) zu_font_install();
    zu_tworld3d* world = zu_world3d_new("qvviews");
    if (!world) return;
    // Each row takes its own copy of the bitmap; the one made here goes.
    const auto add = [world](zu_tbitmap* bitmap, int32_t flags) {
        zu_tmaterial3d m{};
        m.bitmap = bitmap;
        m.flags = flags;
        zu_world3d_insertmaterial3d(world, &m);
    };
    add(checker("qvm8", false, 250, 120, 20), 0);                               // compressible: 8-bit paletted, CMPR
    add(checker("qvm16", false, 40, 200, 90), ZU_MATERIAL3D_NOCOMPRESSION);     // 16-bit, RGB565
    add(checker("qvm15", true, 60, 90, 250), ZU_MATERIAL3D_NOCOMPRESSION);      // 15-bit with alpha, RGB5A3
    add(checker("qvm8a", true, 200, 200, 200), 0);                              // compressible with alpha
    int32_t cellx = 8, celly = 12, perrow = 16;
    add(glyphSheet(&cellx, &celly, &perrow), ZU_MATERIAL3D_NOCOMPRESSION);
    m_pWorld = world;
    m_pScene = zu_scn3d::load(kSceneFile);
    if (!m_pScene) missing(kSceneFile);
    m_pRooms = zu_world3d_load(kWorldFile, nullptr);
    if (!m_pRooms) missing(kWorldFile);
    if (m_pRooms) {
        m_pLevel = zu_base_new();
        zu_base_insertworld3d(m_pLevel, m_pRooms);
        m_pCoach = zu_model_load(m_pLevel, kCoachFile);
        if (!m_pCoach) missing(kCoachFile);
        m_pWalk = zu_path_load(kWalkFile);
        if (!m_pWalk) missing(kWalkFile);
    }
    if (world->nbmaterial > kGlyphMaterial)
        m_pFont = zu_font_new("qvfont", nullptr, world, zu_bitmap_getname(world->material[kGlyphMaterial].bitmap), 32,
                              96, cellx, celly, 7.0f, 11.0f, perrow, ZU_FONT_MATERIALPROPORTIONAL);
}

void QVViews::Draw(int32_t frame)
{
    if (!m_pWorld) return;
    HardwareView(frame);
    SoftwareView(frame);
}

int32_t QVViews::GetWorldSector() const { return m_pRooms ? zu_world3d_getcurrentsector(m_pRooms) : -1; }

void QVViews::Uninstall()
{
    if (zu_eng3d_isinstalled()) closeRoad(m_pWorld);
    if (m_pFont) zu_font_free(m_pFont);
    m_pFont = nullptr;
    // Freeing the scene deletes its facade.
    if (m_pScene) m_pScene->free();
    m_pScene = nullptr;
    // The world is installed only while a frame draws it; it goes with its
    // sectors and materials.
    if (m_pRooms && (m_pRooms->flag & ZU_WORLD3D_INSTALLED)) zu_world3d_uninstall(m_pRooms);
    // The level releases the character with the rooms' help, then the rooms.
    if (m_pLevel) zu_base_free(m_pLevel);
    else zu_world3d_free(m_pRooms);
    m_pLevel = nullptr;
    m_pCoach = nullptr;
    m_pRooms = nullptr;
    if (m_pWalk) zu_path_free(m_pWalk);
    m_pWalk = nullptr;
    // The world goes with its rows and their bitmaps.
    zu_world3d_free(m_pWorld);
    m_pWorld = nullptr;
    std::vector<uint16_t>().swap(m_readback);  // its storage too
}

void QVViews::Overlay(const char* road, int32_t fogDepth)
{
    zu_fog_display(1, 35, 35, fogDepth, 1, 120, 130, 140);
    if (m_pFont) zu_font_strprint(m_pFont, road, 8, 228, 255, 255, 255, 120);
}

void QVViews::DrawShapes(const char* road)
{
    constexpr float k = 10.0f;
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    zu_render_camera(0, 0, -6.5f * k, &m);
    zu_eng3d_begin3d();
    farWall();
    const struct {
        int32_t material, mode;
        float x, y;
        bool sphere;
    } kShapes[] = {
        {0, ZU_RENDER_MAP, -4.5f, -2.5f, false},       {1, ZU_RENDER_GOURMAP, -1.5f, -2.5f, false},
        {2, ZU_RENDER_MAPBINARY, 1.5f, -2.5f, false},  {3, ZU_RENDER_MAPALPHA, 4.5f, -2.5f, false},
        {0, ZU_RENDER_GOURMAP, -4.5f, 1.5f, true},     {1, ZU_RENDER_MAPTRANS, -1.5f, 1.5f, true},
        {2, ZU_RENDER_GOURMAPALPHA, 1.5f, 1.5f, true}, {3, ZU_RENDER_MAP, 4.5f, 1.5f, true},
    };
    for (const auto& sh : kShapes) {
        zu_render_shader(0, sh.material, 180, 255, 230, 200, sh.mode);
        if (sh.sphere) zu_render_sphere(sh.x * k, sh.y * k, 0, 1.3f * k, 8);
        else zu_render_box(sh.x * k, sh.y * k, 0.5f * k, k, k, k);
    }
    // A wire object, a sprite and a fog layer over everything.
    zu_render_shader(0, 0, 255, 255, 255, 0, ZU_RENDER_WIRE);
    zu_render_box(0, 4.2f * k, k, 3.0f * k, 0.6f * k, 0.6f * k);
    zu_render_shader(0, 1, 200, 255, 255, 255, ZU_RENDER_MAPADD);
    zu_render_sprite(40, 40, 3 * k, 48, 48);
    Overlay(road, int32_t(8 * k));
    zu_eng3d_end3d();
}

void QVViews::HardwareView(int32_t frame)
{
    if (!openRoad(kHardwareFlags, kHardwareBox, nullptr)) return;
    zu_eng3d_clearscreen();
    zu_eng3d_begin3d();
    farWall();
    zu_eng3d_end3d();
    if (m_pScene) playScene(m_pScene->getbaseclass(), frame);
    // The fog and the font line with the world's materials.
    if (m_pWorld) zu_material3d_render3dloadmaterial(m_pWorld->nbmaterial, m_pWorld->material);
    zu_eng3d_begin3d();
    Overlay("Hardware road: animated scene, material font", kSceneFogDepth);
    zu_eng3d_end3d();
    // The graphics processor's frame back into the screen, inside the box.
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    if (screen && w > 0 && h > 0) {
        m_readback.assign(size_t(w) * size_t(h), 0);
        zu_eng3d_screencapture(m_readback.data(), w, h);
        const Box& b = kHardwareBox;
        for (int32_t y = b.y0; y <= b.y1 && y < h; ++y)
            std::memcpy(screen + (size_t(y) * w + b.x0) * 2, m_readback.data() + size_t(y) * w + b.x0,
                        size_t(b.x1 - b.x0 + 1) * 2);
    }
    closeRoad(m_pWorld);
}

void QVViews::DrawCoach(zu_tworld3d* w, zu_tskin* skin, int32_t frame, float cameraX)
{
    const int32_t room = zu_world3d_testsector(w, -1, kCoachX, kCoachY - 20.0f, kCoachZ);
    if (room < 0 || zu_world3d_getcurrentsector(w) != room) return;
    const float d = kCoachX - cameraX;
    const int32_t lod = d > kCoachLod2 ? 2 : (d > kCoachLod1 ? 1 : 0);
    if (!zu_skin_getscn3d(skin, lod)) return;
    const CoachPlay p = coachPlay(skin, frame < 0 ? 0 : frame);
    zu_skin_process(skin, m_pLevel, lod, kCoachX, kCoachY, kCoachZ, 0, kCoachFacing, 0, nullptr, nullptr, 0, nullptr,
                    p.counter, p.blendcounter, p.weight, 3);
}

void QVViews::Walk(zu_tworld3d* w, int32_t frame)
{
    zu_tskin* skin = m_pCoach ? zu_model_getskin(m_pCoach) : nullptr;
    zu_world3d_install(w);
    if (skin) {
        // As a level sets its model scenes: turned by their scene matrix,
        // their materials left to the world's list.
        for (int32_t lod = 0; lod < ZU_SKIN_NBLOD; ++lod)
            if (zu_tscn3d* s = zu_skin_getscn3d(skin, lod)) s->flag |= ZU_SCN3D_SCENEMATRIX | ZU_SCN3D_KEEPMATERIAL;
        zu_skin_install(w, skin);
    }
    zu_world3d_installmaterial3d(w);
    const int32_t step = frame < 0 ? 0 : (frame < kWalkFrames ? frame : kWalkFrames - 1);
    float x = kWalkFromX + (kWalkToX - kWalkFromX) * float(step) / float(kWalkFrames - 1);
    float y = kWalkY, z = kWalkZ;
    int32_t ax = 0, ay = kWalkAngleY, az = 0;
    if (zu_tpath* path = m_pWalk) {
        // The counter that plays the path once (to its last key), shared
        // out over the frames in unsigned arithmetic.
        const uint64_t end = uint32_t(zu_path_getmaxcount(path, 0));
        zu_path_setcount(path, int32_t(uint32_t(end * uint64_t(step) / uint64_t(kWalkFrames - 1))));
        zu_path_getcurrentkey(path, &x, &y, &z, &ax, &ay, &az);
    }
    zu_world3d_setcamera(w, ax, ay, az, x, y, z);
    zu_world3d_startdisplay(w, uint32_t(frame) * kCounterStep);
    if (skin) DrawCoach(w, skin, frame, x);
    zu_world3d_enddisplay(w, 1);
    zu_world3d_uninstallmaterial3d(w);
    zu_world3d_uninstall(w);
    if (skin) zu_skin_uninstall(w, skin);
    if (m_pWorld) zu_material3d_render3dloadmaterial(m_pWorld->nbmaterial, m_pWorld->material);
    zu_eng3d_begin3d();
    Overlay("Software road: forge world, room A to B", kWorldFogDepth);
    zu_eng3d_end3d();
}

void QVViews::SoftwareView(int32_t frame)
{
    if (!openRoad(kSoftwareFlags, kSoftwareBox, m_pRooms ? nullptr : m_pWorld)) return;
    zu_eng3d_clearscreen();
    if (m_pRooms) Walk(m_pRooms, frame);
    else DrawShapes("Software road: material font, type 3");
    closeRoad(m_pWorld);
}
