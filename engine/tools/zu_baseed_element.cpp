// Level editor: what every element tool shares: the free actor name, the
// view and floor casts, the placement point and the axis drag loop.
#include <cstdio>
#include <cstring>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_keyboard.h"
#include "zu_math.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_test.h"

namespace baseed_element {

// The number n when the name is the stem followed by n as written in
// decimal (no sign, no leading zero), the stem compared as the level
// compares names (case ignored); -1 otherwise or above the largest number.
int32_t element_stemnumber(const char* name, const char* stem, size_t stemlength)
{
    const size_t length = std::strlen(name);
    if (length <= stemlength || length - stemlength > 5) return -1;
    // Equal bytes are equal without case too: only a name that differs
    // from the stem's bytes is compared the level's way.
    if (std::memcmp(name, stem, stemlength) != 0) {
        char prefix[ZU_BASEED_TEXTSIZE];
        std::memcpy(prefix, name, stemlength);
        prefix[stemlength] = 0;
        if (zu_str_cmpcase(prefix, stem) != 0) return -1;
    }
    const char* digits = name + stemlength;
    if (digits[0] == '0' && digits[1]) return -1;
    int32_t n = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        n = n * 10 + (*c - '0');
    }
    return n <= ZU_BASEED_FREENAMEMAX ? n : -1;
}

}  // namespace baseed_element

zu_baseedfreenames::zu_baseedfreenames(zu_tbase* level, const char* base, int32_t adding)
{
    zu_baseed_copyname(stem_, base);
    // Room for the five digits of the largest number.
    stem_[ZU_BASEED_TEXTSIZE - 6] = 0;
    // The first free number is at most the actor count, which the
    // operation's appends raise to at most count + adding: numbers above
    // that never decide.
    const int32_t count = zu_base_getnbactor(level);
    const int64_t most = int64_t(count) + (adding > 0 ? adding : 0);
    last_ = most < ZU_BASEED_FREENAMEMAX ? int32_t(most) : ZU_BASEED_FREENAMEMAX;
    held_.assign(size_t(last_) + 1, 0);
    const size_t stemlength = std::strlen(stem_);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = zu_actor_getname(zu_base_getindexedactor(level, i));
        const int32_t n = name ? baseed_element::element_stemnumber(name, stem_, stemlength) : -1;
        if (n >= 0 && n <= last_) ++held_[size_t(n)];
    }
}

int32_t zu_baseedfreenames::next(char* name)
{
    int32_t n = first_;
    while (n < last_ && held_[size_t(n)]) ++n;
    first_ = n;
    // Every number taken: the last one is used again.
    std::snprintf(name, ZU_BASEED_TEXTSIZE, "%s%d", stem_, n);
    return n;
}

void zu_baseedfreenames::take(int32_t number)
{
    if (number >= 0 && number <= last_) ++held_[size_t(number)];
}

void zu_baseedfreenames::drop(int32_t number)
{
    if (number < 0 || number > last_ || !held_[size_t(number)]) return;
    if (!--held_[size_t(number)] && number < first_) first_ = number;
}

void zu_baseed_freeactorname(zu_tbase* level, const char* base, char* name)
{
    zu_baseedfreenames(level, base, 0).next(name);
}

namespace baseed_element {

// A sweep of radius 1 from the start to the end through the level's world;
// on a hit the end holds the contact.
int32_t element_sweep(zu_tbase* level, float sx, float sy, float sz, float* ex, float* ey, float* ez)
{
    zu_tworld3d* world = level ? zu_base_getworld3d(level) : nullptr;
    if (!world) return 0;
    float x = *ex, y = *ey, z = *ez, nx = 0.0f, ny = 0.0f, nz = 0.0f;
    if (!zu_world3d_testcol3dcylinder(world, 0, &x, &y, &z, &nx, &ny, &nz, sx, sy, sz, 1.0f)) return 0;
    *ex = x;
    *ey = y;
    *ez = z;
    return 1;
}

}  // namespace baseed_element

int32_t zu_baseed_viewcast(zu_tbase* level, float* x, float* y, float* z)
{
    const zu_tbaseed& e = ptr_tbaseed;
    const float ca = zu_math_getfcos(e.cameraangx);
    float ex = e.cameraposx + ZU_BASEED_VIEWCASTLENGTH * zu_math_getfsin(e.cameraangy) * ca;
    float ey = e.cameraposy + ZU_BASEED_VIEWCASTLENGTH * -zu_math_getfsin(e.cameraangx);
    float ez = e.cameraposz + ZU_BASEED_VIEWCASTLENGTH * -zu_math_getfcos(e.cameraangy) * ca;
    if (!baseed_element::element_sweep(level, e.cameraposx, e.cameraposy, e.cameraposz, &ex, &ey, &ez)) return 0;
    *x = ex;
    *y = ey;
    *z = ez;
    return 1;
}

int32_t zu_baseed_floorcast(zu_tbase* level, float* x, float* y, float* z)
{
    float ex = *x, ey = *y + ZU_BASEED_FLOORCASTLENGTH, ez = *z;
    if (!baseed_element::element_sweep(level, *x, *y, *z, &ex, &ey, &ez)) return 0;
    *x = ex;
    *y = ey;
    *z = ez;
    return 1;
}

void zu_baseed_viewpoint(zu_tbase* level, float* x, float* y, float* z)
{
    const zu_tbaseed& e = ptr_tbaseed;
    if (zu_baseed_viewcast(level, x, y, z)) return;
    float fx = e.cameraposx, fy = e.cameraposy, fz = e.cameraposz;
    if (zu_baseed_floorcast(level, &fx, &fy, &fz)) {
        *x = e.cameraposx;
        *y = fy;
        *z = e.cameraposz;
        return;
    }
    *x = e.cameraposx;
    *y = e.cameraposy;
    *z = e.cameraposz;
}

void zu_baseed_placementpoint(zu_tbase* level, float* x, float* y, float* z)
{
    if (ptr_tbaseed.cursorvalid == 1) {
        *x = ptr_tbaseed.cursorx;
        *y = ptr_tbaseed.cursory;
        *z = ptr_tbaseed.cursorz;
        return;
    }
    zu_baseed_viewpoint(level, x, y, z);
}

zu_twbwindow* zu_baseed_elementwindow(const char* title, int32_t w, int32_t h)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(title, w, h, nullptr, zu_winbox_getcolor1(), zu_winbox_getcolor2(),
                                                 zu_winbox_getcolor3());
    return b ? zu_winbox_windowcreate(title, b, nullptr, 0, -1, -1) : nullptr;
}

void zu_baseed_showallactors(zu_tbase* level)
{
    for (int32_t i = 0, n = zu_base_getnbactor(level); i < n; ++i)
        zu_actor_setdisplayon(zu_base_getindexedactor(level, i));
}

// ---- axis drag loop ----

namespace baseed_element {

constexpr int32_t kElementEscape = 27;
constexpr float kElementFlyGain = 0.0625f;

bool element_allowed(int32_t axes, int32_t axis) { return (axes & axis) != 0; }

// The editor camera, or the level's when there is a level.
struct ElementCamera {
    float pos[3];
    int32_t ang[3];
};

ElementCamera element_readcamera(zu_tbase* level)
{
    ElementCamera c{};
    if (level) {
        zu_base_getcamerapos(level, &c.pos[0], &c.pos[1], &c.pos[2]);
        zu_base_getcameraang(level, &c.ang[0], &c.ang[1], &c.ang[2]);
    } else {
        const zu_tbaseed& e = ptr_tbaseed;
        c = {{e.cameraposx, e.cameraposy, e.cameraposz}, {e.cameraangx, e.cameraangy, e.cameraangz}};
    }
    return c;
}

// The editor camera goes into the level camera (the editor camera fields
// without a level).
void element_writecamera(zu_tbase* level, const ElementCamera& c)
{
    zu_tbaseed& e = ptr_tbaseed;
    e.cameraposx = c.pos[0];
    e.cameraposy = c.pos[1];
    e.cameraposz = c.pos[2];
    e.cameraangx = c.ang[0];
    e.cameraangy = c.ang[1];
    e.cameraangz = c.ang[2];
    if (level) {
        zu_base_setcamerapos(level, c.pos[0], c.pos[1], c.pos[2]);
        zu_base_setcameraang(level, c.ang[0], c.ang[1], c.ang[2]);
    }
}

// Moves the camera along its own axis z by the distance (negative: forward).
void element_flyz(ElementCamera& c, float distance)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_math_rotatepoint3d(0.0f, 0.0f, distance, c.ang[0], c.ang[1], c.ang[2], &x, &y, &z);
    c.pos[0] += x;
    c.pos[1] += y;
    c.pos[2] += z;
}

// One step of a turning accumulator: one towards zero, less its arithmetic
// eighth, 0 below a magnitude of 2.
int32_t element_decay(int32_t a)
{
    a = a > 0 ? a - 1 : a + 1;
    a = a - (a >> 3);
    return (a > -2 && a < 2) ? 0 : a;
}

}  // namespace baseed_element

int32_t zu_baseed_dragfirststate(int32_t axes)
{
    using baseed_element::element_allowed;
    if (element_allowed(axes, ZU_BASEED_AXISX)) return ZU_BASEED_DRAGXCHOSEN;
    if (element_allowed(axes, ZU_BASEED_AXISY)) return ZU_BASEED_DRAGYCHOSEN;
    if (element_allowed(axes, ZU_BASEED_AXISZ)) return ZU_BASEED_DRAGZCHOSEN;
    return ZU_BASEED_DRAGNONE;
}

int32_t zu_baseed_dragnextstate(int32_t state, int32_t axes)
{
    using baseed_element::element_allowed;
    if (state != ZU_BASEED_DRAGX && state != ZU_BASEED_DRAGY && state != ZU_BASEED_DRAGZ &&
        state != ZU_BASEED_DRAGNOTHING)
        return state;
    int32_t s = state + 1;
    if (s > ZU_BASEED_DRAGZ) s = ZU_BASEED_DRAGXCHOSEN;
    if (s == ZU_BASEED_DRAGXCHOSEN && !element_allowed(axes, ZU_BASEED_AXISX)) s = ZU_BASEED_DRAGYCHOSEN;
    if (s == ZU_BASEED_DRAGYCHOSEN && !element_allowed(axes, ZU_BASEED_AXISY)) s = ZU_BASEED_DRAGZCHOSEN;
    if (s == ZU_BASEED_DRAGZCHOSEN && !element_allowed(axes, ZU_BASEED_AXISZ)) s = ZU_BASEED_DRAGXCHOSEN;
    if (s == ZU_BASEED_DRAGXCHOSEN && !element_allowed(axes, ZU_BASEED_AXISX)) s = ZU_BASEED_DRAGNONE;
    return s;
}

void zu_baseed_dragloop(zu_tbase* level, const zu_tbaseeddrag& drag, int32_t axes, int32_t drop_key)
{
    using namespace baseed_element;
    zu_tbaseed& e = ptr_tbaseed;
    e.cursorvalid = 0;
    zu_baseed_kerneltreerefresh();
    if (drop_key) zu_keyboard_inkey();
    zu_baseed_kernelinstalleng3d();
    zu_sound_init();
    zu_baseed_installdisplay(level);

    int32_t state = zu_baseed_dragfirststate(axes);
    int32_t accx = 0, accy = 0;
    ElementCamera camera = element_readcamera(level);
    zu_drivermodal watchdog("zu_baseed_dragloop");
    while (zu_keyboard_getlastkey() != kElementEscape) {
        watchdog.round();
        const int32_t key = zu_keyboard_inkey();
        if ((key == 'x' || key == 'X') && element_allowed(axes, ZU_BASEED_AXISX)) state = ZU_BASEED_DRAGXCHOSEN;
        else if ((key == 'y' || key == 'Y') && element_allowed(axes, ZU_BASEED_AXISY)) state = ZU_BASEED_DRAGYCHOSEN;
        else if ((key == 'z' || key == 'Z') && element_allowed(axes, ZU_BASEED_AXISZ)) state = ZU_BASEED_DRAGZCHOSEN;

        const float speed = e.movespeed;
        const float t = float(zu_sys_gettimer());
        const int32_t dx = zu_mouse_getdeltax(0);
        const int32_t dy = zu_mouse_getdeltay(0);
        if (zu_mouse_getmiddlebutton(0) != 0) {
            if (state == ZU_BASEED_DRAGXCHOSEN || state == ZU_BASEED_DRAGYCHOSEN || state == ZU_BASEED_DRAGZCHOSEN ||
                state == ZU_BASEED_DRAGNONE)
                state += 1;
            if (state == ZU_BASEED_DRAGX || state == ZU_BASEED_DRAGY || state == ZU_BASEED_DRAGZ ||
                (state == ZU_BASEED_DRAGNOTHING && drag.anyaxis)) {
                float value[3];
                drag.get(drag.element, value);
                const int32_t axis = state == ZU_BASEED_DRAGNOTHING ? 0 : (state - 1) / 2;
                value[axis] += float(dx);
                drag.set(drag.element, value);
            }
        } else {
            accx = zu_wrapadd(accx, dy);
            accy = zu_wrapadd(accy, dx);
            const int32_t left = zu_mouse_getleftbutton(0), right = zu_mouse_getrightbutton(0);
            if (left != 0) element_flyz(camera, -speed * t * kElementFlyGain);
            else if (right != 0) element_flyz(camera, speed * t * kElementFlyGain);
            if (left == 0 && right == 0) state = zu_baseed_dragnextstate(state, axes);
        }
        const int32_t wheel = zu_mouse_getdeltaz(0);
        if (wheel != 0) element_flyz(camera, speed * float(-wheel) * t * kElementFlyGain);
        if (key == '+') e.movespeed = 2.0f * e.movespeed + 1.0f;
        if (key == '-') e.movespeed = e.movespeed - e.movespeed * 0.5f;
        accx = element_decay(accx);
        accy = element_decay(accy);
        // The drag loop turns by the accumulators themselves, without the
        // frame time.
        camera.ang[0] = zu_wrapsub(camera.ang[0], accx);
        camera.ang[1] = zu_wrapsub(camera.ang[1], accy);
        element_writecamera(level, camera);
        zu_baseed_display(level);
        zu_eng3d_flush();
        zu_eng3d_clearscreen();
        camera = element_readcamera(level);
    }

    zu_baseed_uninstalldisplay(level);
    zu_sound_reset();
    zu_eng3d_uninstall();
    zu_baseed_kerneltreerefresh();
}
