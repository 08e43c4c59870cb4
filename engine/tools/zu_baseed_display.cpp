// Level editor: the editor frame. The install puts the edited level (else
// world, else scene) on the renderer, each frame draws one or four views of
// it with the grid and the overlays, the uninstall takes it down again.
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_model.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_play.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_world3d_display.h"
#include "zu_world3d_material.h"

// Draws the edited level, or failing that a world, or failing that a scene, in one or four views
// per frame. The install must come before the first frame and the uninstall after the last, and
// both choose their target in the same order. The camera lives in the shared editor state while
// nothing is installed; with a level, the install copies it in, frames read it from the level, and
// the uninstall copies it back. For each view, a frame sets the screen area and a private camera,
// then draws grid, content and overlays. Options are looked up as the frame runs, so an edited
// value takes effect without a new install.
int32_t zu_baseed_option(const char* key, int32_t fallback)
{
    zu_tfield* field = zu_sys_getfield();
    // Presence is tested by key index, so the caller's fallback applies both when there is no
    // option field and when the key is absent.
    if (!field || zu_field_getkeyindex(field, key) < 0) return fallback;
    return zu_field_getnamedkeyint(field, key, -1);
}

int32_t zu_baseed_getviewmode()
{
    zu_tfield* field = zu_sys_getfield();
    const int32_t key = ptr_tbaseed.viewmodekey;
    // The key index is held in the editor state, so it is checked against the current field before
    // use; an index of -1 or one past the end gives the four views.
    if (!field || key < 0 || key >= zu_field_getnbkey(field)) return ZU_BASEED_VIEWFOUR;
    const int32_t mode = zu_field_getindexedkeyint(field, key, 0);
    // Only the editor's own switch cycles 0, 1, 2; an edited option of another
    // value shows the four views rather than none.
    return mode == ZU_BASEED_VIEWFRAMED || mode == ZU_BASEED_VIEWFULL ? mode : ZU_BASEED_VIEWFOUR;
}

void zu_baseed_installdisplay(zu_tbase* level)
{
    zu_tbaseed& e = ptr_tbaseed;
    e.editmode = ZU_BASEED_EDITDISPLAY;
    if (level) {
        // The helper goes in before the level is installed, so it is installed along with the
        // rest. It receives a copy of the scene, which leaves the editor's own helper model for
        // the next install.
        if (e.helpermodel) {
            zu_base_insertmodel(level, "helpermodel");
            // The insertion appends, so the new model is the last one: with 4 models before, its
            // index is 4. The uninstall deletes by this stored index.
            e.helpermodelindex = zu_base_getnbmodel(level) - 1;
            zu_tmodel* model = zu_base_getindexedmodel(level, e.helpermodelindex);
            if (zu_tscn3d* copy = zu_scn3d_copy(e.helpermodel)) zu_model_insertskin(level, model, copy);
            zu_base_insertactor(level, "helpermodel", e.helpermodelindex, 0.0f, 0.0f, 0.0f, 0, 0, 0);
        }
        zu_base_install(level);
        zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
        zu_base_setcameraang(level, e.cameraangx, e.cameraangy, e.cameraangz);
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) zu_actor_setdisplayon(zu_base_getindexedactor(level, i));
    } else if (e.world3d) {
        zu_world3d_install(e.world3d);
        zu_world3d_installmaterial3d(e.world3d);
    } else if (e.scn3d) {
        zu_scn3d_install(e.scn3d);
    }
}

void zu_baseed_uninstalldisplay(zu_tbase* level)
{
    zu_tbaseed& e = ptr_tbaseed;
    if (level) {
        // The camera is read back before the level is taken down, so the next install resumes from
        // the same place.
        zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
        zu_base_uninstall(level);
        if (e.helpermodel) zu_base_deletemodel(level, e.helpermodelindex);
    } else if (e.world3d) {
        // Taken down in the reverse of the install order: materials first, then the world.
        zu_world3d_uninstallmaterial3d(e.world3d);
        zu_world3d_uninstall(e.world3d);
    } else if (e.scn3d) {
        zu_scn3d_uninstall(e.scn3d);
    }
    e.editmode = ZU_BASEED_EDITNONE;
}

namespace {

void baseed_box(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b)
{
    zu_screen_drawbox(x, y, w, h, 255, r, g, b, 0, 255, 255, 255, 255);
}

// The view's screen area, clip rectangle, field of view and drawing; its
// camera from the base camera.
void baseed_setupview(int32_t mode, int32_t v, zu_tbaseedcamera* cam)
{
    const zu_tbaseed& e = ptr_tbaseed;
    const int32_t sx = zu_screen_getsizex();
    const int32_t sy = zu_screen_getsizey();
    const int32_t w = sx - e.marginleft - e.marginright;
    const int32_t h = sy - e.margintop - e.marginbottom;
    const int32_t hw = w / 2;
    const int32_t hh = h / 2;
    const int32_t mx = e.marginleft + hw;
    const int32_t my = e.margintop + hh;
    const int32_t far = zu_baseed_option("render_farclipping", 32767);
    const int32_t left = e.marginleft, top = e.margintop;
    const int32_t right = sx - e.marginright, bottom = sy - e.marginbottom;
    constexpr int32_t bar = 192, barb = 0;
    // The full view ignores the margins and covers the whole screen. Like the framed view, it
    // returns early and leaves the camera as given.
    if (mode == ZU_BASEED_VIEWFULL) {
        zu_eng3d_setclipping(0, sx, 0, sy, far);
        baseed_box(0, 0, sx, sy, 0, 0, 0);
        return;
    }
    if (mode == ZU_BASEED_VIEWFRAMED) {
        baseed_box(left, top, w, 3, bar, bar, barb);
        baseed_box(left, bottom - 3, w, 3, bar, bar, barb);
        baseed_box(left, top, 3, h, bar, bar, barb);
        baseed_box(right - 3, top, 3, h, bar, bar, barb);
        // The clip limits are inclusive and stay inside the 3 pixel frame: with a width of 800 and
        // no margins they run from 3 to 796, the 794 columns (w - 6) cleared below.
        zu_eng3d_setclipping(left + 3, right - 4, top + 3, bottom - 4, far);
        baseed_box(left + 3, top + 3, w - 6, h - 6, 0, 0, 0);
        return;
    }
    // The bars are shared by the four views, so only the first view draws them; the others fill
    // just their own area.
    if (v == 0) {
        baseed_box(left, top, w, 3, bar, bar, barb);
        baseed_box(left, my - 1, w, 3, bar, bar, barb);
        baseed_box(left, bottom - 3, w, 3, bar, bar, barb);
        baseed_box(left, top, 3, h, bar, bar, barb);
        baseed_box(mx - 1, top, 3, h, bar, bar, barb);
        baseed_box(right - 3, top, 3, h, bar, bar, barb);
    }
    // Views 0 and 1 are the top row and 2 and 3 the bottom row, with odd numbers on the right.
    const bool east = v == 1 || v == 3;
    const bool south = v == 2 || v == 3;
    // The centre bar is 3 pixels wide around mx. With a width of 800 and no margins it covers 399
    // to 401, so the left views span 3 to 398 (396 columns, hw - 4) and the right ones 402 to 796
    // (395, hw - 5).
    const int32_t x0 = east ? mx + 2 : left + 3;
    const int32_t x1 = east ? right - 4 : mx - 2;
    const int32_t y0 = south ? my + 2 : top + 3;
    const int32_t y1 = south ? bottom - 4 : my - 3;
    zu_eng3d_setclipping(x0, x1, y0, y1, far);
    const int32_t grey = v == 3 ? 0 : 92;
    baseed_box(x0, y0, east ? hw - 5 : hw - 4, hh - 4, grey, grey, grey);
    zu_eng3d_setfov(v == 0 || v == 3 ? 2048 : 256);
    if (v == 3) zu_eng3d_switchtozbuffer();
    else zu_eng3d_switchtowireframe();
    // Views 1 and 2 replace the angles with fixed ones, so turning the base camera does not turn
    // them, though moving it still shifts them. A base y of 100 becomes -16284 in view 1. Views 0
    // and 3 keep the base camera.
    if (v == 1) {
        cam->y -= 16384.0f;
        cam->ax = -2048;
        cam->ay = 0;
        cam->az = 0;
    } else if (v == 2) {
        cam->z += 16384.0f;
        cam->ax = cam->ay = cam->az = 0;
    }
}

// The level's display is nested inside the world's, and the overlay is drawn while both are open.
// The pass number tells the overlay whether this is the normal drawing (0) or the edge drawing
// (1).
void baseed_levelpass(zu_tbase* level, zu_tworld3d* world, const zu_tbaseedcamera& cam, int32_t pass)
{
    zu_world3d_startdisplay(world, 0);
    zu_base_startdisplay(level);
    zu_baseed_overlay3d(level, cam, pass);
    zu_base_enddisplay(level);
    zu_world3d_enddisplay(world, 1);
}

// Edges are on unless the option turns them off, as a missing key counts as 1.
bool baseed_edged() { return (zu_eng3d_getflag() & 2) == 0 && zu_baseed_option("baseeditor_edgedface", 1) != 0; }

void baseed_content(zu_tbase* level, const zu_tbaseedcamera& cam)
{
    zu_tbaseed& e = ptr_tbaseed;
    if (level) {
        // This overwrites the level's own camera for the view; zu_baseed_display puts the base
        // camera back after the last one.
        zu_base_setcamerapos(level, cam.x, cam.y, cam.z);
        zu_base_setcameraang(level, cam.ax, cam.ay, cam.az);
        zu_tworld3d* world = zu_base_getworld3d(level);
        if (!world) return;
        baseed_levelpass(level, world, cam, 0);
        if (baseed_edged()) {
            zu_eng3d_switchtowireframe();
            baseed_levelpass(level, world, cam, 1);
            // The z-buffer mode is restored here because the edge pass has just switched to
            // wireframe.
            zu_eng3d_switchtozbuffer();
        }
    } else if (e.world3d) {
        zu_world3d_setcamera(e.world3d, cam.ax, cam.ay, cam.az, cam.x, cam.y, cam.z);
        zu_world3d_startdisplay(e.world3d, 0);
        zu_world3d_enddisplay(e.world3d, 1);
        if (baseed_edged()) {
            zu_eng3d_switchtowireframe();
            zu_world3d_startdisplay(e.world3d, 0);
            zu_world3d_enddisplay(e.world3d, 1);
            zu_eng3d_switchtozbuffer();
        }
    } else if (e.scn3d) {
        zu_scn3d_setcamera(e.scn3d, cam.ax, cam.ay, cam.az, cam.x, cam.y, cam.z);
        zu_eng3d_begin3d();
        zu_scn3d_display(e.scn3d);
        zu_eng3d_end3d();
        if (baseed_edged()) {
            zu_eng3d_switchtowireframe();
            zu_eng3d_begin3d();
            zu_scn3d_display(e.scn3d);
            zu_eng3d_end3d();
            zu_eng3d_switchtozbuffer();
        }
        const int32_t count = zu_scn3d_getnbobj3d(e.scn3d);
        // The upper limit comes first and the lower one second, so an empty scene ends at 0: with
        // no objects, count - 1 gives -1, which the next line raises. With 5 objects, a selection
        // of 7 becomes 4. The outline is drawn after both.
        if (e.scn3dcurrent >= count) e.scn3dcurrent = count - 1;
        if (e.scn3dcurrent < 0) e.scn3dcurrent = 0;
        zu_baseed_selectionoutline();
    }
}

void baseed_animate(zu_tbase* level)
{
    const bool on = zu_baseed_option("baseeditor_animateactor", 0) != 0;
    const int32_t step = zu_sys_gettimer();
    for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
        zu_tactor* actor = zu_base_getindexedactor(level, i);
        // The sum is made unsigned so that a long-running counter wraps instead of overflowing a
        // signed value. With the option off, the counter is set to 0, which returns the actor to
        // the start of its animation.
        zu_actor_setanimcount(actor, on ? int32_t(uint32_t(zu_actor_getanimcount(actor)) + uint32_t(step)) : 0);
    }
}

}  // namespace

void zu_baseed_display(zu_tbase* level)
{
    const zu_tbaseed& e = ptr_tbaseed;
    zu_tbaseedcamera base{};
    if (level) {
        zu_base_getcamerapos(level, &base.x, &base.y, &base.z);
        zu_base_getcameraang(level, &base.ax, &base.ay, &base.az);
    } else {
        base = {e.cameraposx, e.cameraposy, e.cameraposz, e.cameraangx, e.cameraangy, e.cameraangz};
    }
    for (int32_t v = 0; v < 4; ++v) {
        const int32_t mode = zu_baseed_getviewmode();
        // The single-view modes draw only view 0 and leave the loop here.
        if (mode != ZU_BASEED_VIEWFOUR && v == 1) break;
        // Each view starts from a fresh copy, so the offsets of views 1 and 2 do not carry over to
        // the next.
        zu_tbaseedcamera cam = base;
        baseed_setupview(mode, v, &cam);
        const bool grid = zu_baseed_option("baseeditor_displaygrid", 1) != 0;
        // Lines go in before the content and labels after it, so the content is not drawn over the
        // labels.
        if (grid) zu_baseed_gridlines(cam, mode);
        baseed_content(level, cam);
        if (grid) zu_baseed_gridlabels(cam);
        if (level && zu_base_getworld3d(level)) {
            baseed_animate(level);
            zu_baseed_overlay2d(level, cam);
            zu_baseed_cursormarker(cam);
        }
    }
    if (level) {
        // The next frame takes its base camera from the level, so a shifted view camera left there
        // would add its 16384 offset again frame after frame.
        zu_base_setcamerapos(level, base.x, base.y, base.z);
        zu_base_setcameraang(level, base.ax, base.ay, base.az);
    }
}
