// Scenes: the plain accessors (see zu_scn3d.h).
#include "zu_scn3d.h"

#include <cstring>

#include "zu_field.h"
#include "zu_str.h"

namespace {

// Holds the property accessors of a scene and the arithmetic that links its single time counter to
// three animation tracks. Camera, quaternion and morph each have their own speed; keycount turns
// the shared counter into a track's key count, and counterfor goes the other way. Setting the
// count of one track therefore moves the other two as well.
uint32_t keycount(const zu_tscn3d* s, int32_t speed)
{
    // The speed is a 16.16 fixed-point number of keys per counter step: counter 100 at speed
    // 0x8000 (one half) gives 50.
    return (s->counter * static_cast<uint32_t>(speed)) >> 16;
}

uint32_t counterfor(int32_t n, int32_t speed)
{
    // Avoids a division by zero; setting a count on a track with speed 0 puts the shared counter
    // back to 0.
    if (speed == 0) return 0;
    // The inverse of keycount, rounded down: 50 keys at speed 0x8000 give counter 100.
    return (static_cast<uint32_t>(n) << 16) / static_cast<uint32_t>(speed);
}

}  // namespace

char* zu_scn3d_getname(zu_tscn3d* s) { return s ? s->name : nullptr; }
void zu_scn3d_setname(zu_tscn3d* s, const char* text)
{
    if (s) zu_str_copy(s->name, text);
}
// The scene must be non-null here and in the other accessors that use s directly; only the name
// and geom pairs test it.
uint32_t zu_scn3d_getflag(zu_tscn3d* s) { return s->flag; }
void zu_scn3d_setflag(zu_tscn3d* s, uint32_t flag)
{
    // The hierarchy bit keeps its current value whatever the caller passes, so it can be neither
    // set nor cleared through this function.
    s->flag = (flag & ~ZU_SCN3D_HIERARCHY) | (s->flag & ZU_SCN3D_HIERARCHY);
}
zu_tfield* zu_scn3d_getfield(zu_tscn3d* s) { return s->field; }
void zu_scn3d_setfield(zu_tscn3d* s, zu_tfield* field)
{
    // The scene owns its tree: the old one is released, except when the same tree is stored again,
    // which would otherwise leave a freed pointer.
    if (s->field != field) zu_field_free(s->field);
    s->field = field;
}
zu_tmatrix* zu_scn3d_getmatrix1(zu_tscn3d* s) { return &s->cameramatrix; }
zu_tmatrix* zu_scn3d_getmatrix2(zu_tscn3d* s) { return &s->scenematrix; }
int32_t zu_scn3d_getcameraspeed(zu_tscn3d* s) { return s->cameraspeed; }
void zu_scn3d_setcameraspeed(zu_tscn3d* s, int32_t speed) { s->cameraspeed = speed; }
int32_t zu_scn3d_getquaternspeed(zu_tscn3d* s) { return s->quaternspeed; }
void zu_scn3d_setquaternspeed(zu_tscn3d* s, int32_t speed) { s->quaternspeed = speed; }
int32_t zu_scn3d_getmorphspeed(zu_tscn3d* s) { return s->morphspeed; }
void zu_scn3d_setmorphspeed(zu_tscn3d* s, int32_t speed) { s->morphspeed = speed; }
int32_t zu_scn3d_getnbmaxanim(zu_tscn3d* s) { return s->nbkeymax; }
uint32_t zu_scn3d_getcount(zu_tscn3d* s) { return s->counter; }
void zu_scn3d_setcount(zu_tscn3d* s, uint32_t counter) { s->counter = counter; }
// A negative n steps back through unsigned wraparound: counter 10 with n -3 gives 7.
void zu_scn3d_addcount(zu_tscn3d* s, int32_t n) { s->counter += static_cast<uint32_t>(n); }
uint32_t zu_scn3d_getcameracount(zu_tscn3d* s) { return keycount(s, s->cameraspeed); }
uint32_t zu_scn3d_getquaterncount(zu_tscn3d* s) { return keycount(s, s->quaternspeed); }
uint32_t zu_scn3d_getmorphcount(zu_tscn3d* s) { return keycount(s, s->morphspeed); }
// With camera speed 0x10000 and quaternion speed 0x8000, a camera count of 10 stores counter 10,
// and the quaternion count then reads 5.
void zu_scn3d_setcameracount(zu_tscn3d* s, int32_t n) { s->counter = counterfor(n, s->cameraspeed); }
void zu_scn3d_setquaterncount(zu_tscn3d* s, int32_t n) { s->counter = counterfor(n, s->quaternspeed); }
void zu_scn3d_setmorphcount(zu_tscn3d* s, int32_t n) { s->counter = counterfor(n, s->morphspeed); }
void zu_scn3d_getcamera(zu_tscn3d* s, float* x, float* y, float* z)
{
    if (x) *x = s->camposx;
    if (y) *y = s->camposy;
    if (z) *z = s->camposz;
}
zu_tgeom* zu_scn3d_getgeom(zu_tscn3d* s) { return s ? s->geom : nullptr; }
void zu_scn3d_setgeom(zu_tscn3d* s, zu_tgeom* geom)
{
    // Unlike the field tree, the previous geom is not released here; only the pointer is replaced.
    if (s) s->geom = geom;
}
void* zu_scn3d_getstaticgeomhandle(zu_tscn3d* s) { return s->staticgeom; }
void zu_scn3d_setstaticgeomhandle(zu_tscn3d* s, void* handle) { s->staticgeom = handle; }
void* zu_scn3d_getdynamicgeomhandle(zu_tscn3d* s) { return s->dynamicgeom; }
void zu_scn3d_setdynamicgeomhandle(zu_tscn3d* s, void* handle) { s->dynamicgeom = handle; }
// zu_scn3d_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_scn3d, zu_tscn3d, zu_tscn3ddeletecallback)
