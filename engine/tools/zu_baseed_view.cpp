// Level editor: the editor camera's fixed views, the view mode, and the move,
// rotate and pan loops with the fly controls they share.
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_kestruneimports.h"
#include "zu_keyboard.h"
#include "zu_math.h"
#include "zu_mouse.h"
#include "zu_sound.h"
#include "zu_sys.h"
#include "zu_winbox.h"

// Moves the editor camera, either by setting a fixed pose or by running a modal loop that ends on
// Escape. A loop copies the camera of the level, or of the editor when there is no level, into a
// zu_tbaseedfly, lets the fly controls change that copy from mouse and keys, writes it back and
// draws. The controls work on the copy and on the shared movespeed, so other loops can reuse them.
// Mouse movement first feeds turn accumulators, and zu_baseed_flyturn has to run once per pass to
// turn them into angles.
void zu_baseed_resetview()
{
    ptr_tbaseed.cameraposx = ZU_BASEED_CAMERAX;
    ptr_tbaseed.cameraposy = ZU_BASEED_CAMERAY;
    ptr_tbaseed.cameraposz = ZU_BASEED_CAMERAZ;
    ptr_tbaseed.cameraangx = 0;
    ptr_tbaseed.cameraangy = 0;
    ptr_tbaseed.cameraangz = 0;
    ptr_tbaseed.cursorx = 0.0f;
    ptr_tbaseed.cursory = 0.0f;
    ptr_tbaseed.cursorz = 0.0f;
}

namespace {

// Changes the angles alone; camera position and cursor stay as they are, unlike in
// zu_baseed_resetview.
void view_setangles(int32_t ax, int32_t ay, int32_t az)
{
    ptr_tbaseed.cameraangx = ax;
    ptr_tbaseed.cameraangy = ay;
    ptr_tbaseed.cameraangz = az;
}

}  // namespace

void zu_baseed_setfrontview() { view_setangles(0, 0, 0); }
void zu_baseed_setleftview() { view_setangles(0, 2048, 0); }
void zu_baseed_settopview() { view_setangles(-2048, 0, 0); }

void zu_baseed_changeview()
{
    zu_tfield* field = zu_sys_getfield();
    const int32_t key = ptr_tbaseed.viewmodekey;
    // A viewmodekey that is negative or past the last key means there is no mode to change, and
    // the field is left alone.
    if (!field || key < 0 || key >= zu_field_getnbkey(field)) return;
    int32_t mode = zu_field_getindexedkeyint(field, key, 0) + 1;
    // The mode runs 0, 1, 2 and back to 0: a stored 2 becomes 3 here and wraps.
    if (mode == 3) mode = 0;
    zu_field_setindexedkeyint(field, key, mode);
}

void zu_baseed_printstatus(zu_tbase* level)
{
    if (!level) return;
    zu_base_printstatus(level);
    zu_winbox_consol(-1, -1);
}

// ---- fly controls ----

namespace {

// The vector turned by the camera's angles.
void view_rotate(const zu_tbaseedfly* fly, float x, float y, float z, float* ox, float* oy, float* oz)
{
    zu_math_rotatepoint3d(x, y, z, fly->ax, fly->ay, fly->az, ox, oy, oz);
}

// The step is given in the camera's own axes and turned into world axes before it is added, so the
// same step follows the view wherever the camera looks.
void view_moveby(zu_tbaseedfly* fly, float x, float y, float z)
{
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    view_rotate(fly, x, y, z, &dx, &dy, &dz);
    fly->x += dx;
    fly->y += dy;
    fly->z += dz;
}

// Shrinks a turn accumulator by one and then by about an eighth: 100 becomes 99 - 12 = 87. The
// shift rounds down, so -100 becomes -99 + 13 = -86.
int32_t view_decay(int32_t a)
{
    a = a > 0 ? a - 1 : a + 1;
    a -= a >> 3;
    // Small values snap to zero so that the turn comes to rest. Without this, 0 would become 1 on
    // one pass and 0 on the next.
    return a > -2 && a < 2 ? 0 : a;
}

}  // namespace

void zu_baseed_flyforward(zu_tbaseedfly* fly, float sign, float timer)
{
    // Ahead is negative z in camera axes, so a sign of -1 moves forward. With movespeed 8 and
    // timer 4 the step is 8 * 4 / 16 = 2 units.
    view_moveby(fly, 0.0f, 0.0f, sign * ptr_tbaseed.movespeed * timer * 0.0625f);
}

void zu_baseed_flywheel(zu_tbaseedfly* fly, int32_t wheel, float timer)
{
    view_moveby(fly, 0.0f, 0.0f, ptr_tbaseed.movespeed * float(-wheel) * timer * 0.0625f);
}

void zu_baseed_flypan(zu_tbaseedfly* fly, int32_t dx, int32_t dy, float timer)
{
    const float s = ptr_tbaseed.movespeed;
    // Panning uses 1/64 where forward motion uses 1/16, as it is also multiplied by the mouse
    // distance. The y step is negated, so a positive dy lowers the camera.
    if (dx != 0) view_moveby(fly, s * timer * float(dx) * 0.015625f, 0.0f, 0.0f);
    if (dy != 0) view_moveby(fly, 0.0f, -s * timer * float(dy) * 0.015625f, 0.0f);
}

void zu_baseed_flyspeedkey(int32_t key)
{
    float& s = ptr_tbaseed.movespeed;
    // The added 1 lets the speed grow again from 0. The two keys are not exact inverses: 4 goes up
    // to 9, and 9 comes down to 4.5.
    if (key == '+') s = 2.0f * s + 1.0f;
    else if (key == '-') s = s - s * 0.5f;
}

void zu_baseed_flyfeed(zu_tbaseedfly* fly, int32_t dx, int32_t dy)
{
    // Vertical mouse movement turns about x and horizontal movement about y, hence the crossed
    // names.
    fly->accx -= dy;
    fly->accy -= dx;
}

void zu_baseed_flyturn(zu_tbaseedfly* fly, int32_t timer, int32_t shift)
{
    fly->accx = view_decay(fly->accx);
    fly->accy = view_decay(fly->accy);
    // The product is formed in 64 bits so that it cannot overflow before the shift. An accumulator
    // of 100 decays to 87, and with timer 3 and shift 6 adds 87 * 3 >> 6 = 4; a smaller shift
    // turns faster.
    fly->ax += int32_t(int64_t(fly->accx) * timer >> shift);
    fly->ay += int32_t(int64_t(fly->accy) * timer >> shift);
}

// ---- the loops ----

namespace {

constexpr int32_t kEscape = 27;

enum class ViewLoop { kMove, kRotate, kPan };

zu_tbaseedfly view_camera(zu_tbase* level)
{
    zu_tbaseedfly fly{};
    if (level) {
        zu_base_getcamerapos(level, &fly.x, &fly.y, &fly.z);
        zu_base_getcameraang(level, &fly.ax, &fly.ay, &fly.az);
    } else {
        const zu_tbaseed& e = ptr_tbaseed;
        fly = {e.cameraposx, e.cameraposy, e.cameraposz, e.cameraangx, e.cameraangy, e.cameraangz, 0, 0};
    }
    return fly;
}

void view_writeback(zu_tbase* level, const zu_tbaseedfly& fly)
{
    if (level) {
        zu_base_setcamerapos(level, fly.x, fly.y, fly.z);
        zu_base_setcameraang(level, fly.ax, fly.ay, fly.az);
    } else {
        zu_tbaseed& e = ptr_tbaseed;
        e.cameraposx = fly.x;
        e.cameraposy = fly.y;
        e.cameraposz = fly.z;
        e.cameraangx = fly.ax;
        e.cameraangy = fly.ay;
        e.cameraangz = fly.az;
    }
}

// The point d units straight ahead of the angles, as an offset.
void view_ahead(int32_t ax, int32_t ay, float d, float* x, float* y, float* z)
{
    // At zero angles the offset is (0, 0, -d). The cosine of ax shortens the horizontal part as
    // the view tilts, which keeps the offset d long.
    const float ca = zu_math_getfcos(ax);
    *x = d * zu_math_getfsin(ay) * ca;
    *y = -d * zu_math_getfsin(ax);
    *z = -d * zu_math_getfcos(ay) * ca;
}

void view_loop(zu_tbase* level, ViewLoop kind)
{
    const zu_tkestruneimports* kernel = zu_kestruneimports_get();
    if (kernel->installeng3d) kernel->installeng3d(0);
    else zu_eng3d_install(0, 4096);
    zu_sound_init();
    zu_baseed_installdisplay(level);

    zu_tbaseedfly fly = view_camera(level);
    float centre[3] = {0.0f, 0.0f, 0.0f};
    // Taken once, before the loop: a movespeed of 4 puts the centre of rotation 64 units ahead.
    // Later speed keys change how fast the buttons alter the distance, not the distance itself.
    float distance = 16.0f * ptr_tbaseed.movespeed;
    if (kind == ViewLoop::kRotate) {
        float o[3];
        view_ahead(fly.ax, fly.ay, distance, &o[0], &o[1], &o[2]);
        centre[0] = fly.x + o[0];
        centre[1] = fly.y + o[1];
        centre[2] = fly.z + o[2];
    }
    if (kind == ViewLoop::kMove) {
        ptr_tbaseed.cursorvalid = 0;
        zu_keyboard_inkey();
    }
    zu_drivermodal watchdog(kind == ViewLoop::kMove     ? "zu_baseed_move"
                            : kind == ViewLoop::kRotate ? "zu_baseed_rotate"
                                                        : "zu_baseed_pan");
    while (zu_keyboard_getlastkey() != kEscape) {
        watchdog.round();
        const int32_t key = zu_keyboard_inkey();
        const int32_t timer = zu_sys_gettimer();
        const float t = float(timer);
        const int32_t dx = zu_mouse_getdeltax(0);
        const int32_t dy = zu_mouse_getdeltay(0);
        const bool left = zu_mouse_getleftbutton(0) != 0;
        const bool right = zu_mouse_getrightbutton(0) != 0;
        const bool middle = zu_mouse_getmiddlebutton(0) != 0;
        switch (kind) {
            case ViewLoop::kMove:
                if (middle) {
                    zu_baseed_flypan(&fly, dx, dy, t);
                } else {
                    zu_baseed_flyfeed(&fly, dx, dy);
                    if (left) zu_baseed_flyforward(&fly, -1.0f, t);
                    else if (right) zu_baseed_flyforward(&fly, 1.0f, t);
                }
                break;
            case ViewLoop::kPan:
                if (left || right) {
                    zu_baseed_flyfeed(&fly, dx, dy);
                    zu_baseed_flyforward(&fly, left ? -1.0f : 1.0f, t);
                } else {
                    zu_baseed_flypan(&fly, dx, dy, t);
                }
                break;
            case ViewLoop::kRotate:
                zu_baseed_flyfeed(&fly, dx, dy);
                if (left) distance -= ptr_tbaseed.movespeed * t * 0.0625f;
                else if (right) distance += ptr_tbaseed.movespeed * t * 0.0625f;
                break;
        }
        // Rotation leaves the wheel out because its position is rebuilt from the centre below,
        // which would discard the step.
        if (kind != ViewLoop::kRotate) zu_baseed_flywheel(&fly, zu_mouse_getdeltaz(0), t);
        zu_baseed_flyspeedkey(key);
        zu_baseed_flyturn(&fly, timer, kind == ViewLoop::kRotate ? 4 : 6);
        if (kind == ViewLoop::kRotate) {
            float o[3];
            view_ahead(fly.ax, fly.ay, distance, &o[0], &o[1], &o[2]);
            // Stepping back from the centre along the new view direction keeps the centre straight
            // ahead, so this must follow the turn.
            fly.x = centre[0] - o[0];
            fly.y = centre[1] - o[1];
            fly.z = centre[2] - o[2];
        }
        // Written back before drawing, so that the display uses this pass's camera.
        view_writeback(level, fly);
        zu_baseed_display(level);
        zu_eng3d_flush();
        zu_eng3d_clearscreen();
    }

    // Taken down in the reverse order of the setup above.
    zu_baseed_uninstalldisplay(level);
    zu_sound_reset();
    zu_eng3d_uninstall();
}

}  // namespace

void zu_baseed_move(zu_tbase* level) { view_loop(level, ViewLoop::kMove); }
void zu_baseed_rotate(zu_tbase* level) { view_loop(level, ViewLoop::kRotate); }
void zu_baseed_pan(zu_tbase* level) { view_loop(level, ViewLoop::kPan); }
