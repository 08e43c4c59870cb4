// The particle editor (see zu_particle.h): a modal tool that edits one
// emitter in a control window on the left and runs it live in 2D, without a
// level, right of it at the pointer.
//
// The run is a thin frame loop over commands: each frame writes the controls
// into the emitter, serves the render pop-up, draws the background, places
// and steps the emitter, presents, then runs the menu bar's command and the
// window's step. The controls edit integer working values; floats of the
// emitter are shown scaled (start scale x 256, vectors x 4096, rotations
// x 32, gravity speed x 640, gravity factor x 640,000) and truncated.
//
// Decisions:
// - The editor takes over the module's pool: it installs it when it starts
//   and uninstalls it when it leaves, so the module is left uninstalled.
// - Bitmaps the editor frees are never left named: the emitter it returns has
//   no bitmap (its particle bitmap is freed on the way out), and the launch
//   parameters' bitmap is cleared when it names a bitmap the editor frees.
// - Emitter files are read and written through the file layer (inside its
//   roots); a save writes the file in replace mode, so the old file stays
//   whole until the new one is closed.
// - A flag field that is not 0 shows as a ticked box and is written back as 1.
// - The control window is taller than the screen (its rows stand at twice
//   their coordinates): the pointer resting over it on the screen's lowest
//   lines scrolls it up, kScrollStep pixels a frame, until its bottom lies
//   above them; resting on the lines just under the menu bar scrolls it back
//   down to its place under the bar. So every row can be brought on screen
//   with the pointer alone.
// - The paint tool's picture loader is reached through its import row
//   (zu_voxemimports.h); without it "Load bitmap" and "Load backgrnd" act as
//   a cancelled loader.
#include <algorithm>
#include <cstddef>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_particle.h"
#include "zu_particle_editor_internal.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_voxemimports.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kTitle = "ParticlesEd";
constexpr const char* kFilter = "ptc";
constexpr int32_t kMenuHeight = 19;  // the screen menu bar
constexpr int32_t kPanel = 262;      // the control panel's width; the preview lies right of it
constexpr int32_t kScrollEdge = 8;   // the lines at the screen's bottom and under the menu bar that scroll the window
constexpr int32_t kScrollStep = 8;   // pixels the window scrolls a frame

// The menu's items under its one title, in order.
constexpr const char* kMenuTitle = "File";
constexpr const char* kItems[] = {"New", "Load", "Save", "Save as", "Load bitmap", "Load backgrnd",
                                  ZU_WINBOX_MENUSEPARATOR, "Exit"};

// The flag check boxes at x 4.
struct Flag {
    const char* label;
    int32_t y;
    int32_t zu_tparticleemitter::*field;
};
constexpr Flag kParticleEditorFlags[] = {
    {"Collision", 13, &zu_tparticleemitter::collision},
    {"Gravity", 21, &zu_tparticleemitter::gravity},
    {"Random direction", 29, &zu_tparticleemitter::randomdirection},
    {"Random angle", 37, &zu_tparticleemitter::randomang},
    {"Random scale", 45, &zu_tparticleemitter::randomscale},
    {"Random vector", 53, &zu_tparticleemitter::randomvector},
    {"Random rotation", 61, &zu_tparticleemitter::randomrotation},
    {"Lock angle x", 69, &zu_tparticleemitter::lockangx},
    {"Lock angle y", 77, &zu_tparticleemitter::lockangy},
    {"Lock angle z", 85, &zu_tparticleemitter::lockangz},
    {"Lock to camera", 375, &zu_tparticleemitter::locktocamera},
};
constexpr size_t kNbFlag = sizeof kParticleEditorFlags / sizeof kParticleEditorFlags[0];

// A numeric row: a spinner at x 4, an integer input at x 12 and (but for
// "Size") a slider, all on one value. A float field is value / scale (scale
// 1: as is); an int field is the value.
struct Row {
    const char* input;
    const char* spinner;
    const char* slider;  // null: no slider
    const char* label;
    int32_t y;
    int32_t sliderx, slidery;
    int32_t min, max;
    float scale;
    float* (*floatfield)(zu_tparticleemitter*);
    int32_t* (*intfield)(zu_tparticleemitter*);
};

using E = zu_tparticleemitter;
constexpr Row kRows[] = {
    {"Size", "Sizespinner", nullptr, "Size", 137, 0, 0, 1, 256, 1.0f, [](E* e) { return &e->size; }, nullptr},
    {"Start alpha time", "Startalphatimespinner", "Startalphatimeslider", "Start alpha time", 171, 38, 171, 0, 8192,
     1.0f, nullptr, [](E* e) { return &e->startcolortime[1]; }},
    {"Start color time", "Startcolortimespinner", "Startcolortimeslider", "Start color time", 181, 38, 181, 0, 8192,
     1.0f, nullptr, [](E* e) { return &e->startcolortime[0]; }},
    {"Start scale", "Startscalespinner", "Startscaleslider", "Start scale", 191, 38, 191, 0, 256, 256.0f,
     [](E* e) { return &e->startscale; }, nullptr},
    {"End scale", "Endscalespinner", "Endscaleslider", "End scale", 201, 38, 201, 0, 256, 256.0f,
     [](E* e) { return &e->endscale; }, nullptr},
    {"Life count", "Lifecountspinner", "Lifecountslider", "Life count", 211, 38, 211, 0, 8192, 1.0f, nullptr,
     [](E* e) { return &e->lifecount; }},
    {"Max speed", "Maxspeedspinner", "Maxspeedslider", "Max speed", 221, 38, 221, 0, 256, 1.0f,
     [](E* e) { return &e->maxspeed; }, nullptr},
    {"Mapx", "Mapxspinner", "Mapxslider", "Map x", 231, 38, 231, 0, 255, 1.0f, [](E* e) { return &e->coordmap[0]; },
     nullptr},
    {"Mapy", "Mapyspinner", "Mapyslider", "Map y", 241, 38, 241, 0, 255, 1.0f, [](E* e) { return &e->coordmap[1]; },
     nullptr},
    {"Sizemap", "Sizemapspinner", "Sizemapslider", "Size map", 251, 38, 251, 0, 255, 1.0f,
     [](E* e) { return &e->sizemap; }, nullptr},
    {"Vector x", "Vectorxspinner", "Vectorxslider", "Vector x", 261, 38, 261, -256, 256, 4096.0f,
     [](E* e) { return &e->vector[0]; }, nullptr},
    {"Vector y", "Vectoryspinner", "Vectoryslider", "Vector y", 271, 38, 271, -256, 256, 4096.0f,
     [](E* e) { return &e->vector[1]; }, nullptr},
    {"Vector z", "Vectorzspinner", "Vectorzslider", "Vector z", 281, 38, 281, -256, 256, 4096.0f,
     [](E* e) { return &e->vector[2]; }, nullptr},
    {"Rotation x", "Rotationxspinner", "Rotationxslider", "Rotation x", 291, 38, 291, -256, 256, 32.0f,
     [](E* e) { return &e->rotation[0]; }, nullptr},
    {"Rotation y", "Rotationyspinner", "Rotationyslider", "Rotation y", 301, 38, 301, -256, 256, 32.0f,
     [](E* e) { return &e->rotation[1]; }, nullptr},
    {"Rotation z", "Rotationzspinner", "Rotationzslider", "Rotation z", 311, 38, 311, -256, 256, 32.0f,
     [](E* e) { return &e->rotation[2]; }, nullptr},
    {"Gravity speed", "Gravityspeedspinner", "Gravityspeedslider", "Gravity speed", 321, 38, 321, 0, 256, 640.0f,
     [](E* e) { return &e->gravityspeed; }, nullptr},
    {"Gravity factor", "Gravityfactorspinner", "Gravityfactorslider", "Gravity factor", 331, 38, 332, -256, 256,
     640000.0f, [](E* e) { return &e->gravityfactor; }, nullptr},
    {"Gravity ground", "Gravitygroundspinner", "Gravitygroundslider", "Gravity ground", 341, 38, 342, -65536, 65536,
     1.0f, [](E* e) { return &e->gravityground; }, nullptr},
    {"Nb particle", "Nbparticlespinner", "Nbparticleslider", "Nb particles", 383, 38, 383, 1, 1024, 1.0f, nullptr,
     [](E* e) { return &e->nbparticle; }},
    {"Period", "Periodspinner", "Periodslider", "Period", 393, 38, 393, 1, 8192, 1.0f, nullptr,
     [](E* e) { return &e->period; }},
    {"Life", "Lifespinner", "Lifeslider", "Life", 403, 38, 403, 0, 8192, 1.0f, nullptr, [](E* e) { return &e->life; }},
    {"Pause", "Pausespinner", "Pauseslider", "Pause", 413, 38, 413, 0, 8192, 1.0f, nullptr,
     [](E* e) { return &e->pause; }},
    {"Box size x", "Boxsizexspinner", "Boxsizexslider", "Box size x", 423, 38, 424, 1, 65536, 1.0f,
     [](E* e) { return &e->boxsize[0]; }, nullptr},
    {"Box size y", "Boxsizeyspinner", "Boxsizeyslider", "Box size y", 433, 38, 434, 1, 65536, 1.0f,
     [](E* e) { return &e->boxsize[1]; }, nullptr},
    {"Box size z", "Boxsizezspinner", "Boxsizezslider", "Box size z", 443, 38, 444, 1, 65536, 1.0f,
     [](E* e) { return &e->boxsize[2]; }, nullptr},
    {"Camera height", "Cameraheightspinner", "Cameraheightslider", "Camera height", 453, 37, 454, -65536, 65536,
     1.0f, [](E* e) { return &e->cameraheight; }, nullptr},
    {"Distance max", "Distancemaxspinner", "Distancemaxslider", "Distance max", 463, 38, 463, 0, 65536, 1.0f,
     [](E* e) { return &e->distancemax; }, nullptr},
};
constexpr size_t kNbRow = sizeof kRows / sizeof kRows[0];

struct Editor {
    zu_tparticleemitter* emitter = nullptr;
    zu_tbitmap* bitmap = nullptr;      // the particle bitmap
    zu_tbitmap* background = nullptr;  // the background picture
    int32_t backcolor[4] = {255, 0, 0, 0};
    char filename[ZU_STR_SIZE] = {};
    // The working values the controls edit.
    int32_t flags[kNbFlag] = {};
    int32_t values[kNbRow] = {};
    char modelname[ZU_STR_SIZE] = {};
    char materialname[ZU_STR_SIZE] = {};
    char rendername[ZU_STR_SIZE] = {};
    int32_t render = 0;
    int32_t globalcolor[4] = {};  // alpha (held at 255), red, green, blue
    int32_t startcolor[4] = {};
    int32_t endcolor[4] = {};
    zu_twinboxmenu* menu = nullptr;
    zu_twbwindow* window = nullptr;
};

// The editor running now, for zu_particleeditorinternal::running.
Editor* g_running = nullptr;
zu_particleeditorinternal::view g_view;

// ---- bitmaps ----

zu_tbitmap* defaultbitmap()
{
    zu_tbitmap* b = zu_bitmap_create("Particle", 256, 256, 12);
    if (b) zu_bitmap_drawbox(b, 0, 0, 256, 256, 64, 128, 255, 128, 0, 255, 255, 255, 255);
    return b;
}

// Frees a bitmap of the editor; the launch parameters no longer name it.
void particle_editor_release(zu_tbitmap*& b)
{
    if (!b) return;
    zu_tglobalparticle* g = zu_particle_getglobal();
    if (g->bitmap == b) g->bitmap = nullptr;
    zu_bitmap_free(b);
    b = nullptr;
}

// A picture from the paint tool's loader; null when cancelled or none.
zu_tbitmap* askpicture()
{
    const zu_tvoxemimports* painter = zu_voxemimports_get();
    return painter->load ? painter->load() : nullptr;
}

// ---- the controls and the emitter ----

void take(Editor& e)
{
    zu_tparticleemitter* m = e.emitter;
    if (!m) return;
    for (size_t i = 0; i < kNbFlag; i++) e.flags[i] = m->*kParticleEditorFlags[i].field != 0 ? 1 : 0;
    for (size_t i = 0; i < kNbRow; i++) {
        const Row& r = kRows[i];
        e.values[i] = r.floatfield ? zu_ftoi(*r.floatfield(m) * r.scale) : *r.intfield(m);
    }
    zu_str_copy(e.modelname, m->modelname);
    zu_str_copy(e.materialname, m->materialname);
    e.render = m->render;
    e.globalcolor[0] = 255;
    for (int32_t c = 0; c < 3; c++) e.globalcolor[c + 1] = m->globalcolor[c];
    for (int32_t c = 0; c < 4; c++) {
        e.startcolor[c] = m->startcolor[c];
        e.endcolor[c] = m->endcolor[c];
    }
}

void particle_editor_writeback(Editor& e)
{
    e.globalcolor[0] = 255;
    zu_render_getindexedrendername(e.render, e.rendername);
    zu_tparticleemitter* m = e.emitter;
    if (!m) return;
    for (size_t i = 0; i < kNbFlag; i++) m->*kParticleEditorFlags[i].field = e.flags[i];
    for (size_t i = 0; i < kNbRow; i++) {
        const Row& r = kRows[i];
        if (r.floatfield) *r.floatfield(m) = float(e.values[i]) / r.scale;
        else *r.intfield(m) = e.values[i];
    }
    zu_str_copy(m->modelname, e.modelname);
    zu_str_copy(m->materialname, e.materialname);
    m->render = e.render;
    for (int32_t c = 0; c < 3; c++) m->globalcolor[c] = e.globalcolor[c + 1];
    for (int32_t c = 0; c < 4; c++) {
        m->startcolor[c] = e.startcolor[c];
        m->endcolor[c] = e.endcolor[c];
    }
}

// A new edit: the emitter given (null: a new one) with a new default
// particle bitmap, no file name, the controls filled from it.
void startedit(Editor& e, zu_tparticleemitter* emitter)
{
    e.emitter = emitter ? emitter : zu_particle_emitternew();
    e.bitmap = defaultbitmap();
    if (e.emitter) e.emitter->bitmap = e.bitmap;
    e.filename[0] = 0;
    take(e);
}

// Ends the edit: the emitter and the particle bitmap are freed.
void endedit(Editor& e)
{
    zu_particle_emitterfree(e.emitter);
    e.emitter = nullptr;
    particle_editor_release(e.bitmap);
    zu_particle_deleteall();
}

// ---- files ----

// Writes the emitter into the file (replaced when it is closed).
void write(Editor& e, const char* name)
{
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    zu_particle_emittersavechunck(e.emitter, file);
    zu_file_close(file);
}

// The name's file part, its folder dropped.
const char* filepart(const char* name)
{
    const char* part = name;
    for (const char* p = name; *p; p++)
        if (*p == '/' || *p == '\\') part = p + 1;
    return part;
}

void load(Editor& e)
{
    char path[ZU_STR_SIZE] = {};
    zu_winbox_fileselect("Load particle", kFilter, path, -1, -1);
    if (!path[0]) return;
    zu_particle_deleteall();
    int32_t size = 0;
    const int32_t file = zu_file_openread(path, &size);
    if (file < 0) return;
    zu_particle_emitterfree(e.emitter);
    e.emitter = zu_particle_emitterloadchunck(file, size, 0);
    zu_file_close(file);
    if (!e.emitter) {
        particle_editor_release(e.bitmap);
        zu_particle_deleteall();
        startedit(e, nullptr);
        return;
    }
    zu_str_copy(e.filename, path);
    zu_tbitmap* found = e.emitter->materialname[0] ? zu_bitmap_loadall(e.emitter->materialname) : nullptr;
    if (!found) found = zu_bitmap_loadall(filepart(path));
    if (found) {
        particle_editor_release(e.bitmap);
        e.bitmap = found;
        e.emitter->bitmap = found;
    }
    zu_particle_deleteall();
    take(e);
}

void save(Editor& e)
{
    if (e.filename[0] && zu_file_getsize(e.filename) > 0) {
        write(e, e.filename);
        return;
    }
    char path[ZU_STR_SIZE];
    zu_str_copy(path, e.filename);
    zu_winbox_fileselect("Save particle", kFilter, path, -1, -1);
    if (path[0]) write(e, path);
}

void saveas(Editor& e)
{
    char path[ZU_STR_SIZE] = {};
    zu_winbox_fileselect("Save particle", kFilter, path, -1, -1);
    if (!path[0]) return;
    write(e, path);
    zu_str_copy(e.filename, path);
}

void loadbitmap(Editor& e)
{
    particle_editor_release(e.bitmap);
    e.bitmap = askpicture();
    if (!e.bitmap) {
        e.bitmap = defaultbitmap();
        e.materialname[0] = 0;
    } else {
        zu_str_copy(e.materialname, zu_bitmap_getname(e.bitmap));
    }
    zu_particle_deleteall();
    if (e.emitter) {
        e.emitter->bitmap = e.bitmap;
        zu_str_copy(e.emitter->materialname, e.materialname);
    }
}

void loadbackground(Editor& e)
{
    particle_editor_release(e.background);
    e.background = askpicture();
    if (e.background) e.backcolor[1] = e.backcolor[2] = e.backcolor[3] = 255;
}

// Carries out the menu item; false to leave.
bool command(Editor& e, const char* item)
{
    auto is = [&](const char* name) { return zu_str_samename(item, name); };
    if (is("New")) {
        endedit(e);
        startedit(e, nullptr);
    } else if (is("Load")) {
        load(e);
    } else if (is("Save")) {
        save(e);
    } else if (is("Save as")) {
        saveas(e);
    } else if (is("Load bitmap")) {
        loadbitmap(e);
    } else if (is("Load backgrnd")) {
        loadbackground(e);
    } else if (is("Exit")) {
        return false;
    }
    return true;
}

// ---- the frame ----

// The pop-up of the 26 long names just below the drop list.
void chooserender(Editor& e)
{
    zu_twinboxmenu* popup = zu_winbox_createmenu();
    if (!popup) return;
    for (int32_t mode = 0; mode < ZU_PARTICLE_NBRENDER; mode++) {
        char name[ZU_STR_SIZE];
        zu_render_getindexedrendername(mode, name);
        zu_winbox_addmenu(popup, "Submenu", name);
    }
    const int32_t chosen =
        zu_winbox_rollmenu(popup, 0, zu_winbox_windowgetrealposxressource(e.window, "Render"),
                           zu_winbox_windowgetrealposyressource(e.window, "Render") +
                               zu_winbox_windowgetsizeyressource(e.window, "Render"));
    zu_winbox_freemenu(popup);
    if (chosen > 0) e.render = chosen - 1;
}

void background(Editor& e)
{
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    const int32_t r = e.backcolor[1], g = e.backcolor[2], b = e.backcolor[3];
    if (e.background) {
        zu_screen_drawbox(0, 0, kPanel, h, 255, 0, 0, 0, 0, 255, 255, 255, 255);
        zu_screen_drawbitmapzoom(kPanel, kMenuHeight, w - kPanel, h - kMenuHeight, 0, 0,
                                 zu_bitmap_getsizex(e.background), zu_bitmap_getsizey(e.background), e.background, 1,
                                 255, r, g, b);
    } else if (r + g + b != 0) {
        zu_screen_drawbox(0, 0, kPanel, h, 255, 0, 0, 0, 0, 255, 255, 255, 255);
        zu_screen_drawbox(kPanel, kMenuHeight, w - kPanel, h - kMenuHeight, 255, r, g, b, 0, 255, 255, 255, 255);
    } else {
        zu_screen_clear();
    }
}

// The emitter sits at the pointer, or in the middle of the preview while
// the pointer is over the panel.
void place(Editor& e)
{
    if (!e.emitter) return;
    const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
    if (px < kPanel) {
        e.emitter->pos[0] = float(kPanel + (zu_screen_getsizex() - kPanel) / 2);
        e.emitter->pos[1] = float(kMenuHeight + (zu_screen_getsizey() - kMenuHeight) / 2);
    } else {
        e.emitter->pos[0] = float(px);
        e.emitter->pos[1] = float(py);
    }
}

// The pointer resting over the window at the screen's bottom edge scrolls it
// up (at most until its bottom lies above that edge), resting just under the
// menu bar scrolls it down to its place under the bar.
void scroll(Editor& e)
{
    zu_twbwindow* w = e.window;
    const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
    if (px < 0 || px >= zu_winbox_windowgetsizex(w)) return;
    if (zu_mouse_getleftbutton(0) != 0 || zu_mouse_getrightbutton(0) != 0) return;
    const int32_t height = zu_screen_getsizey(), now = zu_winbox_windowgetposy(w);
    const int32_t highest = kMenuHeight;
    const int32_t lowest = std::min(highest, height - kScrollEdge - zu_winbox_windowgetsizey(w));
    int32_t y = now;
    if (py >= height - kScrollEdge) y = std::max(lowest, now - kScrollStep);
    else if (py >= kMenuHeight && py < kMenuHeight + kScrollEdge) y = std::min(highest, now + kScrollStep);
    if (y != now) zu_winbox_windowsetpos(w, zu_winbox_windowgetposx(w), y);
}

// One frame; false to leave.
bool frame(Editor& e)
{
    particle_editor_writeback(e);
    if (zu_winbox_windowtestressource(e.window, "Render")) {
        chooserender(e);
        particle_editor_writeback(e);
    }
    background(e);
    zu_keyboard_inkey();
    zu_mouse_resetpower();
    place(e);
    zu_particle_emittermanage(e.emitter, nullptr);
    zu_particle_manage(nullptr);
    zu_particle_display(nullptr);
    scroll(e);
    zu_winbox_windowdisplay(e.window);
    zu_winbox_drawmenu(e.menu);
    zu_mouse_displaydynamic();
    const int32_t code = zu_winbox_menudynamic(e.menu);
    const int32_t item = code - 1;  // one title: codes 1 to n
    if (code > 0 && code < 256 && item < int32_t(sizeof kItems / sizeof kItems[0]))
        if (!command(e, kItems[item])) return false;
    if (zu_mouse_getleftbutton(0) == 1 && zu_mouse_getposy(0) <= kMenuHeight) zu_mouse_setleftbutton(0, 2);
    return zu_winbox_windowtestdynamic(e.window, nullptr, nullptr) != -1;
}

// ---- the window ----

zu_twbwindow* openwindow(Editor& e)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(kTitle, 131, 475, nullptr, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    // No title bar, not dragged sideways, under the menu bar.
    constexpr uint32_t kWindowFlags = zu_wbwindow_flagnoheader | zu_wbwindow_flaglockposx;
    zu_twbwindow* w = b ? zu_winbox_windowcreate(kTitle, b, nullptr, kWindowFlags, 0, kMenuHeight) : nullptr;
    if (!w) {
        if (b) zu_bitmap_free(b);
        return nullptr;
    }
    zu_winbox_windowcreategroupboxressource(w, "Flags", "Flags", 2, 2, 126, 90, 0);
    zu_winbox_windowcreategroupboxressource(w, "Particles", "Particles", 2, 96, 126, 255, 0);
    zu_winbox_windowcreategroupboxressource(w, "Transmitter", "Transmitter", 2, 355, 126, 117, 0);
    for (size_t i = 0; i < kNbFlag; i++)
        zu_winbox_windowcreatecheckboxressource(w, kParticleEditorFlags[i].label, kParticleEditorFlags[i].label, 4,
                                                kParticleEditorFlags[i].y, 0, 1, &e.flags[i], 0);
    zu_winbox_windowcreatecharinputressource(w, "Model", "Model", 4, 107, 10, e.modelname, 0);
    zu_winbox_windowcreatecharinputressource(w, "Material", "Material", 4, 116, 10, e.materialname, 0);
    zu_winbox_windowcreatedroplistressource(w, "Render", "Render", 4, 125, e.rendername, 0);
    zu_winbox_windowcreatecolorressource(w, "Global color", "Global color", 4, 147, &e.globalcolor[0],
                                         &e.globalcolor[1], &e.globalcolor[2], &e.globalcolor[3], 0);
    zu_winbox_windowcreatecolorressource(w, "Start color", "Start color", 4, 155, &e.startcolor[0], &e.startcolor[1],
                                         &e.startcolor[2], &e.startcolor[3], 0);
    zu_winbox_windowcreatecolorressource(w, "End color", "End color", 4, 163, &e.endcolor[0], &e.endcolor[1],
                                         &e.endcolor[2], &e.endcolor[3], 0);
    zu_winbox_windowcreatecolorressource(w, "Background color", "Background color", 4, 366, &e.backcolor[0],
                                         &e.backcolor[1], &e.backcolor[2], &e.backcolor[3], 0);
    for (size_t i = 0; i < kNbRow; i++) {
        const Row& r = kRows[i];
        zu_winbox_windowcreatespinnerressource(w, r.spinner, "", 4, r.y, r.min, r.max, &e.values[i], 0);
        zu_winbox_windowcreateintinputressource(w, r.input, r.slider ? "" : r.label, 12, r.y, 5, r.min, r.max,
                                                &e.values[i], 0);
        if (r.slider)
            zu_winbox_windowcreatesliderressource(w, r.slider, r.label, r.sliderx, r.slidery, r.min, r.max,
                                                  &e.values[i], 0);
    }
    return w;
}

zu_twinboxmenu* openmenu()
{
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    for (const char* item : kItems) zu_winbox_addmenu(menu, kMenuTitle, item);
    return menu;
}

}  // namespace

const zu_particleeditorinternal::view* zu_particleeditorinternal::running()
{
    if (!g_running) return nullptr;
    const Editor& e = *g_running;
    g_view = {e.window, e.emitter, e.bitmap, e.background, e.filename, {}};
    for (int32_t c = 0; c < 4; c++) g_view.backcolor[c] = e.backcolor[c];
    return &g_view;
}

zu_tparticleemitter* zu_particle_editor(zu_tparticleemitter* emitter)
{
    if (!zu_winbox_isinstalled()) return emitter;
    Editor e;
    zu_screen_clear();
    e.menu = openmenu();
    e.window = openwindow(e);
    if (!e.menu || !e.window) {
        zu_winbox_freemenu(e.menu);
        zu_winbox_windowkill(e.window);
        return emitter;
    }
    zu_particle_install();
    startedit(e, emitter);
    {
        // Registered while the loop runs (also when a halt unwinds it).
        struct Running {
            Editor* outer = g_running;
            explicit Running(Editor* editor) { g_running = editor; }
            ~Running() { g_running = outer; }
        } running(&e);
        zu_drivermodal watchdog("zu_particle_editor");
        for (;;) {
            watchdog.round();
            if (!frame(e)) break;
        }
    }
    zu_particle_uninstall();
    // The caller gets the emitter without the bitmap freed below.
    if (e.emitter) e.emitter->bitmap = nullptr;
    particle_editor_release(e.bitmap);
    particle_editor_release(e.background);
    zu_winbox_windowkill(e.window);
    zu_winbox_freemenu(e.menu);
    return e.emitter;
}
