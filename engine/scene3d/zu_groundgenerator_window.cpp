// The ground generator's editor window (see zu_groundgenerator.h).
#include "zu_baseedimports.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_groundgenerator.h"
#include "zu_keyboard.h"
#include "zu_scn3d_life.h"
#include "zu_voxemimports.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kTitle = "Ground generator";
constexpr const char* kExtensions = "bpk,bpq,tga,iff,bmp,gif,pcx,*";

// One picture slot: its button, file selector title, preview box and the
// record's accessors.
struct Slot {
    const char* button;
    const char* select;
    const char* box;
    zu_tbitmap* (*get)();
    void (*set)(zu_tbitmap*);
};

const Slot kSlots[] = {
    {"Height bitmap", "Select height bitmap", "Heightbox", zu_groundgenerator_getbitmapheight,
     zu_groundgenerator_setbitmapheight},
    {"Ground bitmap", "Select ground bitmap", "Groundbox", zu_groundgenerator_getbitmapground,
     zu_groundgenerator_setbitmapground},
    {"Height ceiling", "Select height ceiling bitmap", "Heightceilingbox", zu_groundgenerator_getbitmapheightceiling,
     zu_groundgenerator_setbitmapheightceiling},
    {"Ground ceiling", "Select ground ceiling bitmap", "Groundceilingbox", zu_groundgenerator_getbitmapgroundceiling,
     zu_groundgenerator_setbitmapgroundceiling},
};

// Puts the picture into the slot in place of the one there (released). A
// picture the setter does not keep is released too, so the slot never names
// a released picture and nothing is lost.
void replace(const Slot& s, zu_tbitmap* bitmap)
{
    zu_tbitmap* old = s.get();
    if (old == bitmap) {
        s.set(bitmap);
        return;
    }
    s.set(nullptr);
    if (old) zu_bitmap_free(old);
    if (!bitmap) return;
    s.set(bitmap);
    if (s.get() != bitmap) zu_bitmap_free(bitmap);
}

void choose(const Slot& s)
{
    char path[zu_winboxlayout::kTextSize] = {};
    zu_winbox_fileselect(s.select, kExtensions, path, -1, -1);
    if (!path[0] || zu_file_getsize(path) <= 0) {
        replace(s, nullptr);
        return;
    }
    if (zu_tbitmap* b = zu_bitmap_loadall(path)) replace(s, b);
}

void paint(const Slot& s)
{
    const zu_tvoxemimports* painter = zu_voxemimports_get();
    if (!painter->paint) return;
    zu_tbitmap* old = s.get();
    zu_tbitmap* edited = painter->paint(old);
    // Leaving the paint tool without a picture keeps the slot.
    if (edited) replace(s, edited);
}

void generate()
{
    if (!zu_groundgenerator_getbitmapheight()) return;
    zu_tscn3d* scene = zu_groundgenerator_generatescn3d();
    if (!scene) return;
    const zu_tbaseedimports* editor = zu_baseedimports_get();
    if (editor->getptrscn3d) {
        if (zu_tscn3d* old = editor->getptrscn3d()) zu_scn3d_free(old);
    }
    if (editor->setptrscn3d) editor->setptrscn3d(scene);
    else zu_scn3d_free(scene);
}

void loadsettings()
{
    char path[zu_winboxlayout::kTextSize] = {};
    zu_winbox_fileselect("Load ground generator", "gnd", path, -1, -1);
    if (path[0]) zu_groundgenerator_load(path);  // a missing or empty file loads nothing
}

void savesettings()
{
    char path[zu_winboxlayout::kTextSize] = {};
    zu_winbox_fileselect("Save ground generator", "gnd", path, -1, -1);
    if (path[0]) zu_groundgenerator_save(path);
}

void previews(zu_twbwindow* w)
{
    for (const Slot& s : kSlots) {
        zu_tbitmap* b = s.get();
        if (!b) continue;
        zu_tbitmap* copy = zu_bitmap_copy(b);
        if (!copy) continue;
        zu_bitmap_convert16(copy);
        zu_bitmap_changesize(copy, 64, 64);
        zu_winbox_windowdrawbitmap(w, zu_winbox_windowgetposxressource(w, s.box) + 2,
                                   zu_winbox_windowgetposyressource(w, s.box) + 2, copy, 0, 255, 255, 255, 255);
        zu_bitmap_free(copy);
    }
}

}  // namespace

void zu_groundgenerator_launch()
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(kTitle, 156, 104, nullptr, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = b ? zu_winbox_windowcreate(kTitle, b, nullptr, 0, -1, -1) : nullptr;
    if (!w) {
        if (b) zu_bitmap_free(b);
        return;
    }
    int32_t flag = int32_t(zu_groundgenerator_getflag());
    zu_winbox_windowcreatebuttonressource(w, "Height bitmap", "Height bitmap ", nullptr, 4, 42, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Ground bitmap", "Ground bitmap ", nullptr, 4, 55, 0, 0, 0);
    zu_winbox_windowcreateblackboxressource(w, "Heightbox", "", 4, 5, 32, 32, 0);
    zu_winbox_windowcreateblackboxressource(w, "Groundbox", "", 41, 5, 32, 32, 0);
    zu_winbox_windowcreategroupboxressource(w, "Name", "", 1, 2, 151, 64, 0);
    zu_winbox_windowcreatebuttonressource(w, "Generate", "Generate", nullptr, 118, 91, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Load", "Load", nullptr, 2, 91, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Save", "Save", nullptr, 26, 91, 0, 0, 0);
    zu_winbox_windowcreatelineressource(w, "Line2", "", 1, 86, 155, 0);
    zu_winbox_windowcreatelineressource(w, "Line1", "", 1, 71, 155, 0);
    zu_winbox_windowcreateblackboxressource(w, "Heightceilingbox", "", 79, 5, 32, 32, 0);
    zu_winbox_windowcreateblackboxressource(w, "Groundceilingbox", "", 117, 5, 32, 32, 0);
    zu_winbox_windowcreatebuttonressource(w, "Height ceiling", "Height ceiling", nullptr, 91, 42, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Ground ceiling", "Ground ceiling", nullptr, 91, 55, 0, 0, 0);
    zu_winbox_windowcreatecheckboxressource(w, "World", "World", 2, 75, ZU_GROUNDGENERATOR_WORLD, 0, &flag, 0);
    for (;;) {
        flag = int32_t(zu_groundgenerator_getflag());
        zu_keyboard_inkey();
        for (const Slot& s : kSlots)
            if (zu_winbox_windowtestressource(w, s.button)) choose(s);
        for (const Slot& s : kSlots)
            if (zu_winbox_windowtestressource(w, s.box)) paint(s);
        if (zu_winbox_windowtestressource(w, "Generate")) generate();
        if (zu_winbox_windowtestressource(w, "Load")) loadsettings();
        if (zu_winbox_windowtestressource(w, "Save")) savesettings();
        flag = int32_t(zu_groundgenerator_getflag());
        zu_winbox_windowdisplay(w);
        previews(w);
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
        zu_groundgenerator_setflag(uint32_t(flag));
    }
    zu_winbox_windowkill(w);
    zu_groundgenerator_free();
}
