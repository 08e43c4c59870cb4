// Levels: name, world, property field, quit request, blend mode, locks and
// the level camera. See zu_base.h.
//
// Decisions of this source:
// - Renaming a level and replacing its field assert on an installed level
//   and then change nothing, as the structural operations do.
// - A new property field replaces the old one, which is released unless it
//   is the same tree: the level owns its field.
// - The flag operations (quit, blend, locks) neither assert nor look at the
//   installed state. The quit request only stores its value and sets the
//   flag; the frame loop's flush reads them.
// - Camera angles are stored as given; the world's camera reduces them
//   through the angle tables.
#include "zu_base.h"
#include "zu_field.h"
#include "zu_math.h"
#include "zu_str.h"

namespace {

constexpr const char* kBasePropsSource = "zu_base";

void base_props_setbit(zu_tbase* level, uint32_t bit, bool on)
{
    if (!level) return;
    if (on) level->flag |= bit;
    else level->flag &= ~bit;
}

int32_t getbit(zu_tbase* level, uint32_t bit) { return level && (level->flag & bit) ? 1 : 0; }

template <typename T>
void base_props_put(T* out, T value)
{
    if (out) *out = value;
}

}  // namespace

// ---------------------------------------------------------------- name, world, field

const char* zu_base_getname(zu_tbase* level) { return level ? level->name : nullptr; }

void zu_base_setname(zu_tbase* level, const char* name)
{
    if (!level || zu_base_assertnotinstalled(level, kBasePropsSource, __LINE__)) return;
    zu_str_copy(level->name, name);  // at most 511 characters
}

zu_tworld3d* zu_base_getworld3d(zu_tbase* level) { return level ? level->world : nullptr; }

zu_tfield* zu_base_getfield(zu_tbase* level) { return level ? level->field : nullptr; }

void zu_base_setfield(zu_tbase* level, zu_tfield* field)
{
    if (!level || zu_base_assertnotinstalled(level, kBasePropsSource, __LINE__)) return;
    if (level->field && level->field != field) zu_field_free(level->field);
    level->field = field;
}

// ---------------------------------------------------------------- quit, blend, locks

void zu_base_setflagquit(zu_tbase* level, int32_t value)
{
    if (!level) return;
    level->quitvalue = value;
    level->flag |= ZU_BASE_QUIT;
}

void zu_base_setblendmode(zu_tbase* level, int32_t on) { base_props_setbit(level, ZU_BASE_BLEND, on != 0); }
int32_t zu_base_getblendmode(zu_tbase* level) { return getbit(level, ZU_BASE_BLEND); }

void zu_base_lock(zu_tbase* level) { base_props_setbit(level, ZU_BASE_LOCKED, true); }
void zu_base_unlock(zu_tbase* level) { base_props_setbit(level, ZU_BASE_LOCKED, false); }
int32_t zu_base_getlock(zu_tbase* level) { return getbit(level, ZU_BASE_LOCKED); }

void zu_base_lockdisplay(zu_tbase* level) { base_props_setbit(level, ZU_BASE_DISPLAYLOCKED, true); }
void zu_base_unlockdisplay(zu_tbase* level) { base_props_setbit(level, ZU_BASE_DISPLAYLOCKED, false); }
int32_t zu_base_getlockdisplay(zu_tbase* level) { return getbit(level, ZU_BASE_DISPLAYLOCKED); }

// ---------------------------------------------------------------- camera

void zu_base_getcamerapos(zu_tbase* level, float* x, float* y, float* z)
{
    base_props_put(x, level ? level->camerapos[0] : 0.0f);
    base_props_put(y, level ? level->camerapos[1] : 0.0f);
    base_props_put(z, level ? level->camerapos[2] : 0.0f);
}

void zu_base_setcamerapos(zu_tbase* level, float x, float y, float z)
{
    if (!level) return;
    level->camerapos[0] = x;
    level->camerapos[1] = y;
    level->camerapos[2] = z;
}

void zu_base_getcameraang(zu_tbase* level, int32_t* x, int32_t* y, int32_t* z)
{
    base_props_put(x, level ? level->cameraang[0] : 0);
    base_props_put(y, level ? level->cameraang[1] : 0);
    base_props_put(z, level ? level->cameraang[2] : 0);
}

void zu_base_setcameraang(zu_tbase* level, int32_t x, int32_t y, int32_t z)
{
    if (!level) return;
    level->cameraang[0] = x;
    level->cameraang[1] = y;
    level->cameraang[2] = z;
}

int32_t zu_base_getcamerasector(zu_tbase* level) { return level ? level->camerasector : 0; }

// Moves the camera by (dx, dy, dz) taken in the camera's own frame: the
// negated rotation of the displacement by the camera angles, each product
// in single precision in this grouping.
void zu_base_movecamera(zu_tbase* level, float dx, float dy, float dz)
{
    if (!level) return;
    const int32_t* a = level->cameraang;
    const float sx = zu_math_getfsin(a[0]), cx = zu_math_getfcos(a[0]);
    const float sy = zu_math_getfsin(a[1]), cy = zu_math_getfcos(a[1]);
    const float sz = zu_math_getfsin(a[2]), cz = zu_math_getfcos(a[2]);
    const float mx = -(dx * cy * cz + dy * (sx * sy * cz + cx * sz) + dz * (sx * sz - cx * sy * cz));
    const float my = -(-dx * cy * sz + dy * (cx * cz - sx * sy * sz) + dz * (sx * cz + cx * sy * sz));
    const float mz = -(dx * sy - dy * sx * cy + dz * cx * cy);
    level->camerapos[0] += mx;
    level->camerapos[1] += my;
    level->camerapos[2] += mz;
}

void zu_base_setcameratarget(zu_tbase* level, float eyex, float eyey, float eyez, float targetx, float targety,
                             float targetz, int32_t* ax, int32_t* ay, int32_t az)
{
    if (!level) return;
    int32_t pitch = 0, heading = 0;
    zu_math_vectortoangle(eyex, eyey, eyez, targetx, targety, targetz, &pitch, &heading);
    zu_base_setcamerapos(level, eyex, eyey, eyez);
    zu_base_setcameraang(level, pitch, heading, az);
    base_props_put(ax, pitch);
    base_props_put(ay, heading);
}

// Puts the camera behind the followed point: back by the distance along the
// heading (tilted by the pitch), raised by the height; the point's variables
// receive the camera position.
void zu_base_setcamerafollow(zu_tbase* level, float* x, float* y, float* z, int32_t ax, int32_t ay, int32_t az,
                             float height, float distance)
{
    if (!level || !x || !y || !z) return;
    zu_base_setcameraang(level, ax, ay, az);
    const float s = distance * zu_math_getfsin(ay);
    const float t = -distance * zu_math_getfcos(ay);
    level->camerapos[0] = *x - s * zu_math_getfcos(ax);
    level->camerapos[1] = *y + height + distance * zu_math_getfsin(ax);
    level->camerapos[2] = *z - t * zu_math_getfcos(ax);
    *x = level->camerapos[0];
    *y = level->camerapos[1];
    *z = level->camerapos[2];
}
