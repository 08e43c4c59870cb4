// Level editor: scene files by extension, the scene test view, the camera
// tools (insert, delete, record), the animation tools, rendering an
// animation into numbered pictures, and the scene tool menu.
#include <cstdio>
#include <cstring>
#include <vector>

#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_converter3d.h"
#include "zu_driver.h"
#include "zu_dsp.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_keyboard.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_col3d.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_merge.h"
#include "zu_scn3d_play.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace baseed_scene {

// Scene work runs along three paths. Files are read and written according to their extension, and
// the name in ptr_tbaseed.scn3dfilename decides where a later save goes. The recorder, the
// renderer and the test view are modal loops: each installs the engine and then the scene, flies a
// copy of the editor's fly, hands it back every round, draws between begin3d and end3d, and
// uninstalls in reverse order after Escape. The menu at the end picks a tool by its label from one
// table and runs it on the scene. Tools that bring in foreign data finish with
// zu_baseed_scn3drepair in most cases.
constexpr char kSceneFilter[] = "scn,anm,axa,obj";

enum class Kind { kScn, kAnm, kAxa, kObj, kOther };

// An extension outside the four, or none at all, gives kOther; readbykind then returns null and
// writebykind writes nothing.
Kind kindof(const char* name)
{
    char extension[ZU_STR_SIZE] = {};
    zu_str_getfileextension(extension, name);
    if (zu_str_cmpcase(extension, "scn") == 0) return Kind::kScn;
    if (zu_str_cmpcase(extension, "anm") == 0) return Kind::kAnm;
    if (zu_str_cmpcase(extension, "axa") == 0) return Kind::kAxa;
    if (zu_str_cmpcase(extension, "obj") == 0) return Kind::kObj;
    return Kind::kOther;
}

// Both scn and anm go through the same loader, so an anm file comes back as a scene of its own.
// The result belongs to the caller and may be null.
zu_tscn3d* readbykind(const char* name)
{
    switch (kindof(name)) {
        case Kind::kScn:
        case Kind::kAnm: return zu_scn3d_load(name);
        case Kind::kAxa: return zu_converter3d_importaxa(name);
        case Kind::kObj: return zu_converter3d_importobj(name);
        case Kind::kOther: break;
    }
    return nullptr;
}

// The extension alone picks the format: saving under an anm name goes through the animation
// export, not through the full scene save.
void writebykind(zu_tscn3d* scene, const char* name)
{
    switch (kindof(name)) {
        case Kind::kScn: zu_scn3d_save(scene, name); break;
        case Kind::kAnm: zu_scn3d_exportanim(scene, name); break;
        case Kind::kAxa: zu_converter3d_exportaxa(scene, name); break;
        case Kind::kObj: zu_converter3d_exportobj(scene, name); break;
        case Kind::kOther: break;
    }
}


}  // namespace baseed_scene

// The argument t is the time of one round in milliseconds: 20 gives 1000 / 20 = 50. A zero time
// prints 0 instead of dividing by it. The line buffer must hold ZU_STR_SIZE characters.
void zu_baseed_scn3dfpstext(char* line, int32_t t)
{
    char number[ZU_STR_SIZE] = {};
    zu_str_floattodec(number, t != 0 ? 1000.0f / float(t) : 0.0f);
    std::snprintf(line, ZU_STR_SIZE, "Fps: %s", number);
}

namespace baseed_scene {

// The recorder's and the renderer's flying: the turn fed always, forward or
// back along the view with the left or right button at s x step / 16, the
// speed keys, then the turn decayed and applied as (v x step) >> 4.
void flystep(zu_tbaseedfly* fly, int32_t key, int32_t step)
{
    zu_baseed_flyfeed(fly, zu_mouse_getdeltax(0), zu_mouse_getdeltay(0));
    const float s = ptr_tbaseed.movespeed;
    // The left button wins when both are held; with neither the sign is 0 and the position stays
    // as it is.
    const float sign = zu_mouse_getleftbutton(0) ? 1.0f : zu_mouse_getrightbutton(0) ? -1.0f : 0.0f;
    if (sign != 0.0f) {
        // A step of 16 moves exactly movespeed units, and a step of 8 half of that, so the
        // distance follows the step and not the number of rounds.
        const float d = s * float(step) / 16.0f;
        const float ca = zu_math_getfcos(fly->ax);
        // The direction is (sin ay cos ax, -sin ax, cos ay cos ax), which has length 1, so looking
        // up or down changes the heading but not the distance covered. Flying forward with a
        // positive sine of ax lowers y.
        fly->x += sign * d * zu_math_getfsin(fly->ay) * ca;
        fly->y -= sign * d * zu_math_getfsin(fly->ax);
        fly->z += sign * d * zu_math_getfcos(fly->ay) * ca;
    }
    zu_baseed_flyspeedkey(key);
    zu_baseed_flyturn(fly, step, 4);
}

}  // namespace baseed_scene

using namespace baseed_scene;

// The purge comes first, so the check works on the scene as the purge leaves it.
void zu_baseed_scn3drepair(zu_tscn3d* scene)
{
    zu_scn3d_purgematerial3d(scene);
    zu_scn3d_check(scene);
}

// ---- files ----

zu_tscn3d* zu_baseed_loadscn3d(zu_tscn3d* scene)
{
    // The old scene goes before the chooser opens, so a cancel leaves the editor without a scene
    // or file name. The caller must replace its pointer with the returned one, which is null in
    // that case.
    if (scene) {
        zu_baseed_dropscn3d(scene);
        ptr_tbaseed.scn3dfilename[0] = 0;
    }
    zu_tscn3d* loaded = nullptr;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Load scn3d", kSceneFilter, name, -1, -1);
    if (name[0]) {
        loaded = readbykind(name);
        zu_baseed_copyname(ptr_tbaseed.scn3dfilename, name);
    }
    // This also runs after a cancelled chooser; zu_baseed_closescn3d sets it back to 0.
    zu_material3d_setcachedtexturememory(1);
    return loaded;
}

void zu_baseed_savescn3d(zu_tscn3d* scene)
{
    if (!scene) return;
    const char* name = ptr_tbaseed.scn3dfilename;
    // Writing straight to the remembered name needs a file that is already there and not empty;
    // otherwise the user is asked for a name.
    if (name[0] && zu_file_getsize(name) > 0) {
        // The backup must come before the write, since the write goes to the same name.
        zu_file_backup(name);
        writebykind(scene, name);
        return;
    }
    zu_baseed_saveasscn3d(scene);
}

void zu_baseed_saveasscn3d(zu_tscn3d* scene)
{
    if (!scene) return;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Save scn3d", kSceneFilter, name, -1, -1);
    if (!name[0]) return;
    // The new name is remembered, so the next plain save goes to this file without asking.
    zu_baseed_copyname(ptr_tbaseed.scn3dfilename, name);
    writebykind(scene, name);
}

void zu_baseed_mergescn3dfile(zu_tscn3d* scene, const char* name)
{
    if (!scene || !name || !name[0]) return;
    const Kind kind = kindof(name);
    zu_tscn3d* other = nullptr;
    // Unlike readbykind, an unknown extension is tried with the scene loader here rather than
    // refused.
    switch (kind) {
        case Kind::kAxa: other = zu_converter3d_importaxa(name); break;
        case Kind::kObj: other = zu_converter3d_importobj(name); break;
        default: other = zu_scn3d_load(name); break;
    }
    if (other) {
        // An anm file replaces the animation: the old one is freed and the new one goes in at
        // frame 0. This happens only once the file has loaded, so a failed load keeps the old
        // animation. Other kinds are merged into the scene.
        if (kind == Kind::kAnm) {
            zu_scn3d_freeanim(scene);
            zu_scn3d_insertanim(scene, 0, other);
        } else {
            zu_scn3d_mergescn3d(scene, other);
        }
        // The loaded scene is owned here and is freed after either branch; the target scene stays
        // with the caller.
        zu_scn3d_free(other);
    }
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_mergescn3d(zu_tscn3d* scene)
{
    if (!scene) return;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select scene", kSceneFilter, name, -1, -1);
    if (name[0]) zu_baseed_mergescn3dfile(scene, name);
}

void zu_baseed_closescn3d(zu_tscn3d* scene)
{
    if (!scene) return;
    zu_baseed_dropscn3d(scene);
    ptr_tbaseed.scn3dfilename[0] = 0;
    zu_material3d_setcachedtexturememory(0);
}

void zu_baseed_scn3dsetname(zu_tscn3d* scene)
{
    if (!scene) return;
    char name[ZU_BASEED_TEXTSIZE] = {};
    // The dialog edits a local copy that is then set whatever the dialog returned, so an untouched
    // text sets the same name again.
    zu_baseed_copyname(name, zu_scn3d_getname(scene));
    zu_winbox_stringmodify("Scn3d name", name, -1, -1);
    zu_scn3d_setname(scene, name);
}

// ---- camera and animation ----

void zu_baseed_scn3dinsertcamera(zu_tscn3d* scene)
{
    if (!scene) return;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select scene", "scn", name, -1, -1);
    if (!name[0]) return;
    if (zu_tscn3d* other = zu_scn3d_check(zu_scn3d_load(name))) {
        // The present count is the insert position, so the new camera track follows the existing
        // one.
        zu_scn3d_insertcameraanim(scene, zu_scn3d_getnbcameraanim(scene), other);
        zu_scn3d_free(other);
    }
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3ddeletecamera(zu_tscn3d* scene)
{
    if (scene) zu_scn3d_freecameraanim(scene);
}

void zu_baseed_scn3dkillframe(zu_tscn3d* scene)
{
    if (!scene) return;
    const int32_t n = zu_scn3d_getnbmaxanim(scene);
    // Both ends are proposed so that the default covers the whole animation, frames 0 to n - 1.
    int32_t first = 0, last = n - 1;
    zu_winbox_modify("First frame", &first, 0, n - 1, -1, -1);
    zu_winbox_modify("Last frame", &last, 0, n - 1, -1, -1);
    // The last frame is included, hence the + 1: first 10 and last 19 delete 10 frames.
    zu_scn3d_deleteanim(scene, first, last - first + 1);
}

void zu_baseed_scn3dinsertanim(zu_tscn3d* scene, const char* file)
{
    if (!scene) return;
    char name[ZU_BASEED_TEXTSIZE] = {};
    // A given file skips the chooser; the menu passes null and so always asks.
    if (file && file[0]) zu_baseed_copyname(name, file);
    else zu_winbox_fileselect("Load animation", "scn,anm", name, -1, -1);
    if (!name[0]) return;
    if (zu_tscn3d* other = zu_scn3d_load(name)) {
        zu_scn3d_insertanim(scene, zu_scn3d_getnbmaxanim(scene), other);
        zu_scn3d_free(other);
    }
}

// Turns n samples, taken at uneven stamps, into one camera key per frame. Positions go through a
// spline over the stamps, while angles are blended linearly between neighbouring samples. The
// stamps must not decrease, and all the arrays need n entries.
void zu_baseed_scn3dbuildtrack(zu_tscn3d* scene, int32_t n, const int32_t* stamp, const float* x, const float* y,
                               const float* z, const int32_t* ax, const int32_t* ay, const int32_t* az,
                               int32_t frames)
{
    if (!scene || n <= 0 || frames <= 0) return;
    std::vector<float> px(size_t(frames), 0.0f), py(size_t(frames), 0.0f), pz(size_t(frames), 0.0f);
    zu_math_getspline(n, stamp, x, frames, px.data());
    zu_math_getspline(n, stamp, y, frames, py.data());
    zu_math_getspline(n, stamp, z, frames, pz.data());
    // The angles are copied because zu_math_prepinterpolang gets the addresses of both ends of a
    // pair, while the caller's arrays are const.
    std::vector<int32_t> a[3] = {{ax, ax + n}, {ay, ay + n}, {az, az + n}};
    int32_t j = 0;
    for (int32_t i = 0; i < frames; ++i) {
        int32_t angle[3];
        // Before the first stamp, and once the last sample is reached, the angles are held. This
        // also keeps j + 1 inside the arrays in the other branch.
        if (i < stamp[j] || j == n - 1) {
            for (int32_t c = 0; c < 3; ++c) angle[c] = a[c][size_t(j)];
        } else {
            for (int32_t c = 0; c < 3; ++c) zu_math_prepinterpolang(&a[c][size_t(j)], &a[c][size_t(j) + 1]);
            // Two samples of one stamp: the later one's angles.
            const int32_t span = stamp[j + 1] - stamp[j];
            // With stamps 10 and 14, frame 11 gives f = 1 / 4, so angles 100 and 200 blend to 125.
            const float f = span > 0 ? float(i - stamp[j]) / float(span) : 1.0f;
            for (int32_t c = 0; c < 3; ++c)
                angle[c] = zu_ftoi(float(a[c][size_t(j)]) * (1.0f - f) + float(a[c][size_t(j) + 1]) * f);
            // The index moves on only after the pair was used: in the same example frame 14 still
            // blends with f = 1 and lands exactly on the later sample.
            if (i >= stamp[j + 1]) ++j;
        }
        zu_scn3d_insertcameraanimangle(scene, i, px[size_t(i)], py[size_t(i)], pz[size_t(i)], angle[0], angle[1],
                                       angle[2]);
    }
}

void zu_baseed_scn3drecordcamera(zu_tscn3d* scene)
{
    if (!scene) return;
    // The old camera track goes before the flight starts, so even a recording left at once has
    // removed it.
    zu_scn3d_freecameraanim(scene);
    std::vector<int32_t> stamp, ax, ay, az;
    std::vector<float> x, y, z;
    zu_baseed_installeng3dflags(64);
    zu_scn3d_install(scene);
    zu_tbaseedfly fly = zu_baseed_editorfly();
    uint32_t clock = 0;
    int32_t t = 0;
    char line[ZU_STR_SIZE];
    zu_drivermodal watchdog("zu_baseed_scn3drecordcamera");
    for (;;) {
        watchdog.round();
        const int32_t key = zu_keyboard_inkey();
        t = zu_sys_gettimer();
        clock += uint32_t(t);
        flystep(&fly, key, t);
        zu_baseed_seteditorfly(fly);
        zu_scn3d_setcamera(scene, fly.ax, fly.ay, fly.az, fly.x, fly.y, fly.z);
        zu_eng3d_begin3d();
        zu_scn3d_display(scene);
        zu_eng3d_end3d();
        // The clock adds up milliseconds, and the shift makes one frame of every 8: a clock of 100
        // gives stamp 12. Rounds shorter than 8 ms can therefore share a stamp.
        stamp.push_back(int32_t(clock >> 3));
        x.push_back(fly.x);
        y.push_back(fly.y);
        z.push_back(fly.z);
        ax.push_back(fly.ax);
        ay.push_back(fly.ay);
        az.push_back(fly.az);
        zu_baseed_scn3dfpstext(line, t);
        zu_winbox_printfont(line, 2, 2, 0, zu_winbox_getcolor4());
        zu_eng3d_flush();
        zu_eng3d_clearscreen();
        // Escape is tested at the end of the round, so at least one sample exists when the track
        // is built.
        if (key == ZU_BASEED_ESCAPE) break;
    }
    zu_scn3d_uninstall(scene);
    zu_eng3d_uninstall();
    zu_baseed_scn3dfpstext(line, t);
    zu_winbox_printconsol(line);
    // The frame count equals the last stamp. A flight shorter than 8 ms gives 0 frames, and the
    // track builder then returns without inserting a key.
    zu_baseed_scn3dbuildtrack(scene, int32_t(stamp.size()), stamp.data(), x.data(), y.data(), z.data(), ax.data(),
                              ay.data(), az.data(), int32_t(clock >> 3));
    zu_scn3d_updatenbmaxanim(scene);
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3drenderbase(const char* chosen, char* base)
{
    const size_t n = chosen ? strnlen(chosen, ZU_BASEED_TEXTSIZE - 1) : 0;
    // Eight characters are the four digits and ".bpk" that the renderer appends: "shot0001.bpk"
    // becomes "shot". A name of eight characters or fewer gives an empty base.
    const size_t keep = n > 8 ? n - 8 : 0;
    if (keep) std::memcpy(base, chosen, keep);
    base[keep] = 0;
}

void zu_baseed_scn3drender(zu_tscn3d* scene)
{
    if (!scene) return;
    char chosen[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select target render", "bpk", chosen, -1, -1);
    if (!chosen[0]) return;
    char base[ZU_BASEED_TEXTSIZE];
    zu_baseed_scn3drenderbase(chosen, base);
    int32_t number = 0, q = 10;
    zu_winbox_modify("Start frame", &number, 1, 9999, -1, -1);
    zu_winbox_modify("Frames per second", &q, 1, 100, -1, -1);
    if (number < 0) number = 0;
    zu_tbitmap* bitmap = zu_bitmap_create(base, zu_screen_getsizex(), zu_screen_getsizey(), 16);
    zu_baseed_installeng3dflags(0);
    zu_scn3d_install(scene);
    zu_eng3d_clearscreen();
    zu_tbaseedfly fly = zu_baseed_editorfly();
    // Scene time starts at 0 whatever the first picture number is, since k counts the pictures of
    // this run only.
    uint32_t k = 0;
    zu_drivermodal watchdog("zu_baseed_scn3drender");
    // The bound keeps the number within the four digits that zu_baseed_scn3drenderbase later
    // strips off.
    while (number <= 9999) {
        watchdog.round();
        const int32_t key = zu_keyboard_inkey();
        // The fixed step q stands in for the measured time, so the flight between two pictures
        // does not depend on how long drawing takes.
        flystep(&fly, key, q);
        zu_baseed_seteditorfly(fly);
        zu_scn3d_setcamera(scene, fly.ax, fly.ay, fly.az, fly.x, fly.y, fly.z);
        // Each picture moves the scene count on by q: with 10 the pictures show counts 0, 10, 20
        // and so on.
        zu_scn3d_setcount(scene, k * uint32_t(q));
        zu_eng3d_begin3d();
        zu_scn3d_display(scene);
        zu_eng3d_end3d();
        if (bitmap) {
            // The bitmap is put in mode 0 before the screen is copied in and in mode 2 for saving,
            // so the switch back is needed every round.
            zu_bitmap_crunch(bitmap, 0);
            const int32_t size = zu_bitmap_getsize(bitmap);
            const int32_t screen = zu_screen_getsizex() * zu_screen_getsizey() * 2;
            // The copy takes the smaller of the two sizes, so neither buffer is overrun; a 640 x
            // 480 screen at 2 bytes a pixel is 614400 bytes. It has to come before the flush and
            // the clearing below.
            if (zu_screen_getbuffer() && zu_bitmap_getpicture(bitmap))
                zu_dsp_move(zu_screen_getbuffer(), zu_bitmap_getpicture(bitmap), size < screen ? size : screen);
            zu_bitmap_crunch(bitmap, 2);
            char file[ZU_BASEED_TEXTSIZE + 16];
            std::snprintf(file, sizeof file, "%s%04d.bpk", base, int(number));
            zu_bitmap_save(bitmap, file);
        }
        zu_eng3d_flush();
        zu_eng3d_clearscreen();
        ++k;
        ++number;
        if (key == ZU_BASEED_ESCAPE) break;
    }
    zu_scn3d_uninstall(scene);
    zu_eng3d_uninstall();
    if (bitmap) zu_bitmap_free(bitmap);
}

// ---- test view ----

void zu_baseed_testscn3d(zu_tscn3d* scene)
{
    if (!scene) return;
    zu_baseed_installeng3dflags(64);
    zu_scn3d_install(scene);
    zu_tbaseedfly fly = zu_baseed_editorfly();
    int32_t collision = 0;
    zu_drivermodal watchdog("zu_baseed_testscn3d");
    for (;;) {
        watchdog.round();
        zu_baseed_flyframe(&fly, &collision);
        const int32_t key = zu_keyboard_getlastkey();
        // With step 1 and shift 0 the turn is applied unscaled each round, unlike the time-scaled
        // turn in flystep.
        zu_baseed_flyturn(&fly, 1, 0);
        // The test starts from the flown position and may hand back another. That one is written
        // to the fly before the editor and the scene camera get it, so both agree.
        if (collision) {
            float nx = 0.0f, ny = 0.0f, nz = 0.0f;
            float x = fly.x, y = fly.y, z = fly.z;
            int32_t object = 0, face = 0;
            zu_scn3d_testcol3dspheresrc(scene, 1, &x, &y, &z, &object, &face, &nx, &ny, &nz, fly.x, fly.y, fly.z,
                                        50.0f);
            fly.x = x;
            fly.y = y;
            fly.z = z;
        }
        zu_baseed_seteditorfly(fly);
        zu_scn3d_setcamera(scene, fly.ax, fly.ay, fly.az, fly.x, fly.y, fly.z);
        // The elapsed time is added to the scene's own count, so the animation plays on from where
        // it stood.
        zu_scn3d_setcount(scene, zu_scn3d_getcount(scene) + uint32_t(zu_sys_gettimer()));
        zu_eng3d_clearscreen();
        zu_eng3d_begin3d();
        zu_scn3d_display(scene);
        zu_eng3d_end3d();
        zu_eng3d_flush();
        if (key == ZU_BASEED_ESCAPE) break;
    }
    zu_scn3d_uninstall(scene);
    zu_eng3d_uninstall();
}

// ---- the tool menu ----

namespace {

void optimizeanim(zu_tscn3d* scene) { zu_scn3d_optimizeanim(scene); }
// The flag is flipped by 1 - flag, which relies on it being 0 or 1.
void hierarchymode(zu_tscn3d* scene) { zu_scn3d_hierarchyanim(scene, 1 - zu_scn3d_isanimhierarchised(scene)); }
void insertanim(zu_tscn3d* scene) { zu_baseed_scn3dinsertanim(scene, nullptr); }

// The entry text is both the menu label and the key by which the chosen tool is found again, so no
// two rows may share one.
struct Tool {
    const char* entry;
    void (*run)(zu_tscn3d*);
};

const Tool kTools[] = {
    {"Set name", zu_baseed_scn3dsetname},
    {"Insert camera", zu_baseed_scn3dinsertcamera},
    {"Delete camera", zu_baseed_scn3ddeletecamera},
    {"Record camera", zu_baseed_scn3drecordcamera},
    {"Kill frame", zu_baseed_scn3dkillframe},
    {"Insert anim", insertanim},
    {"Optimize anim", optimizeanim},
    {"Scale", zu_baseed_scn3dscale},
    {"Weld", zu_baseed_scn3dweld},
    {"Optimize", zu_baseed_scn3doptimizeface},
    {"Insert octree", zu_baseed_scn3dinsertoctree},
    {"Delete octree", zu_baseed_scn3ddeleteoctree},
    {"Add ambient", zu_baseed_scn3daddambient},
    {"Mul ambient", zu_baseed_scn3dmulambient},
    {"Add omni", zu_baseed_scn3daddomni},
    {"Smooth light", zu_baseed_scn3dsmoothlight},
    {"Clear light", zu_baseed_scn3dclearlight},
    {"Trianglify", zu_baseed_scn3dtrianglify},
    {"Ngonify", zu_baseed_scn3dngonify},
    {"Generate geom", zu_baseed_scn3dgenerategeom},
    {"Change hierarchy mode", hierarchymode},
    {"Render", zu_baseed_scn3drender},
    {"Print status", zu_baseed_scn3dprintstatus},
    {"Obj3d select current", zu_baseed_scn3dobj3dselectcurrent},
    {"Obj3d select", zu_baseed_scn3dobj3dselect},
    {"Obj3d unselect", zu_baseed_scn3dobj3dunselect},
    {"Obj3d select hierarchy", zu_baseed_scn3dobj3dselecthierarchy},
    {"Obj3d unselect hierarchy", zu_baseed_scn3dobj3dunselecthierarchy},
    {"Obj3d select all", zu_baseed_scn3dobj3dselectall},
    {"Obj3d select none", zu_baseed_scn3dobj3dselectnone},
    {"Obj3d select invert", zu_baseed_scn3dobj3dselectinvert},
    {"Obj3d select visible", zu_baseed_scn3dobj3dselectvisible},
    {"Obj3d select hided", zu_baseed_scn3dobj3dselecthided},
    {"Obj3d link", zu_baseed_scn3dobj3dlink},
    {"Obj3d delete", zu_baseed_scn3dobj3ddelete},
    {"Obj3d set shader", zu_baseed_scn3dobj3dsetshader},
    {"Obj3d hide", zu_baseed_scn3dobj3dhide},
    {"Obj3d unhide", zu_baseed_scn3dobj3dunhide},
    {"Obj3d facemap", zu_baseed_scn3dobj3dfacemap},
    {"Obj3d cubemap", zu_baseed_scn3dobj3dcubemap},
    {"Obj3d spheremap", zu_baseed_scn3dobj3dspheremap},
    {"Obj3d set collision id", zu_baseed_scn3dobj3dsetcollisionid},
    {"Obj3d create box", zu_baseed_scn3dobj3dcreatebox},
    {"Obj3d create sphere", zu_baseed_scn3dobj3dcreatesphere},
    {"Texture property", zu_baseed_scn3dtextureproperty},
    {"Texture insert", zu_baseed_scn3dtextureinsert},
    {"Texture delete", zu_baseed_scn3dtexturedelete},
    {"Texture replace", zu_baseed_scn3dtexturereplace},
};
// Adding or removing a row means changing this number too, or the build stops.
static_assert(sizeof(kTools) / sizeof(kTools[0]) == 48);

}  // namespace

int32_t zu_baseed_getnbscn3dtool() { return int32_t(sizeof(kTools) / sizeof(kTools[0])); }

const char* zu_baseed_getindexedscn3dtool(int32_t index)
{
    return index >= 0 && index < zu_baseed_getnbscn3dtool() ? kTools[index].entry : nullptr;
}

void zu_baseed_launchscn3dtools(zu_tscn3d* scene)
{
    if (!scene) return;
    for (const Tool& tool : kTools) zu_winbox_addselect(0, tool.entry, 0);
    char text[ZU_BASEED_TEXTSIZE] = {};
    if (zu_winbox_listselect(nullptr, text, -1, -1, 0) < 0) return;
    // The tool is looked up by the returned text rather than by position, and only the first match
    // runs.
    for (const Tool& tool : kTools)
        if (std::strcmp(tool.entry, text) == 0) {
            tool.run(scene);
            return;
        }
}
