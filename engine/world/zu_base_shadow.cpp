// Levels: projected shadow rows, data bundles and the level-wide display
// settings. See zu_base.h.
//
// Shadow rows live by value in the level's raw array (nbshadow, ptrshadow).
// Inserting a row and renaming one keep the table free of two rows naming
// the same sector and object (names compared without regard to case): the
// earliest of equal rows survives. Rows changed otherwise are not examined.
//
// Bundles are cells of one zu_tbasebundle in an array-kind list, made with
// the first bundle and released with the last. A bundle owns its data block:
// unpacked (crunch 0, size bytes) or packed with method 1 to 6 (crunchsize
// packed bytes inside a block of zu_crunch_getsize(size) bytes).
//
// Inserting, deleting and freeing shadow rows and changing a row's material
// name or render mode are structural: on an installed level they assert and
// change nothing. Position, angles, colour and distance may change at any
// time (the end of display reads them every frame); bundles never assert.
//
// Packing decisions beyond the plain steps:
// - a method outside 0 to 6 changes nothing;
// - a packed block that does not unpack leaves the bundle packed as it was,
//   and zu_base_getbundlepointer then answers null rather than the packed
//   bytes;
// - a packer that refuses the data, or a packed block that cannot be
//   allocated, leaves the bundle unpacked (method 0);
// - an unpacked block that cannot be allocated leaves the bundle as it was.
#include "zu_base.h"

#include "zu_array.h"
#include "zu_crunch.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_xarray.h"

namespace {
constexpr const char* kBaseShadowSource = "zu_base";

constexpr int32_t kBaseShadowAngleMask = 0x1FFF;        // 8192 steps per turn
constexpr int32_t kColorMask = 255;
constexpr int32_t kBundleText = 64;           // bundle name and type: 63 characters and the 0
constexpr int32_t kCrunchMethodLast = 6;

constexpr int32_t kRowSize = int32_t(sizeof(zu_tbaseshadow));

zu_tbaseshadow* base_shadow_row(zu_tbase* level, int32_t index)
{
    if (!level || index < 0 || index >= level->nbshadow || !level->ptrshadow) return nullptr;
    return &level->ptrshadow[index];
}

bool samenames(const zu_tbaseshadow& a, const zu_tbaseshadow& b)
{
    return zu_str_cmpcase(a.sectorname, b.sectorname) == 0 && zu_str_cmpcase(a.objectname, b.objectname) == 0;
}

// Removes every later row equal to an earlier one; the earliest survives.
void removeduplicates(zu_tbase* level)
{
    for (int32_t i = 0; i < level->nbshadow; ++i) {
        int32_t j = i + 1;
        while (j < level->nbshadow) {
            if (samenames(level->ptrshadow[i], level->ptrshadow[j])) {
                zu_array_deletecelldebug(&level->nbshadow, reinterpret_cast<void**>(&level->ptrshadow), kRowSize, j,
                                         kBaseShadowSource, __LINE__);
                j = i + 1;
            } else {
                ++j;
            }
        }
    }
}

// Copies at most 63 characters of text into a 64-byte field (null: empty).
void copytext(char (&field)[kBundleText], const char* text)
{
    int32_t n = 0;
    if (text)
        while (n < kBundleText - 1 && text[n] != 0) {
            field[n] = text[n];
            ++n;
        }
    field[n] = 0;
}

zu_tbasebundle* bundle(zu_tbase* level, int32_t index)
{
    if (!level || !level->bundle) return nullptr;
    return static_cast<zu_tbasebundle*>(zu_xarray_getcell(level->bundle, index, 0));
}

// Unpacks a packed bundle in place; true when it is unpacked afterwards.
bool unpack(zu_tbasebundle* b)
{
    if (b->crunch == 0) return true;
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(b->size), kBaseShadowSource, __LINE__));
    if (!block) return false;
    const auto* from = static_cast<const uint8_t*>(b->data);
    uint8_t* to = block;
    if (!from || zu_crunch_unpack(&from, &to, b->size, b->crunch, b->crunchsize) != 0 || to != block + b->size) {
        zu_mem_deallocdebug(block, kBaseShadowSource, __LINE__);
        return false;
    }
    zu_mem_deallocdebug(b->data, kBaseShadowSource, __LINE__);
    b->data = block;
    b->crunch = 0;
    return true;
}

}  // namespace

// ---- shadows ----

int32_t zu_base_insertshadow(zu_tbase* level, const char* sectorname, const char* objectname)
{
    if (!level) return -1;
    if (zu_base_assertnotinstalled(level, kBaseShadowSource, __LINE__)) return -1;
    auto* r = static_cast<zu_tbaseshadow*>(
        zu_array_insertcelldebug(&level->nbshadow, reinterpret_cast<void**>(&level->ptrshadow), kRowSize,
                                 level->nbshadow, kBaseShadowSource, __LINE__));
    if (!r) return -1;
    zu_str_copy(r->sectorname, sectorname);
    zu_str_copy(r->objectname, objectname);
    r->precision = ZU_BASE_SHADOWPRECISION;
    r->distance = ZU_BASE_SHADOWDISTANCE;
    removeduplicates(level);
    return level->nbshadow - 1;
}

void zu_base_deleteshadow(zu_tbase* level, int32_t index)
{
    if (!level || zu_base_assertnotinstalled(level, kBaseShadowSource, __LINE__) || !base_shadow_row(level, index))
        return;
    zu_array_deletecelldebug(&level->nbshadow, reinterpret_cast<void**>(&level->ptrshadow), kRowSize, index,
                             kBaseShadowSource, __LINE__);
}

void zu_base_freeshadow(zu_tbase* level)
{
    if (!level) return;
    if (zu_base_assertnotinstalled(level, kBaseShadowSource, __LINE__)) return;
    zu_array_freedebug(&level->nbshadow, reinterpret_cast<void**>(&level->ptrshadow), kBaseShadowSource, __LINE__);
    level->nbshadow = 0;
    level->ptrshadow = nullptr;
}

int32_t zu_base_getnbshadow(zu_tbase* level) { return level ? level->nbshadow : 0; }

void zu_base_getshadowname(zu_tbase* level, int32_t index, char* sectorname, char* objectname)
{
    const zu_tbaseshadow* r = base_shadow_row(level, index);
    if (!r) return;
    if (sectorname) zu_str_copy(sectorname, r->sectorname);
    if (objectname) zu_str_copy(objectname, r->objectname);
}

void zu_base_setshadowname(zu_tbase* level, int32_t index, const char* sectorname, const char* objectname)
{
    zu_tbaseshadow* r = base_shadow_row(level, index);
    if (!r) return;
    zu_str_copy(r->sectorname, sectorname);
    zu_str_copy(r->objectname, objectname);
    removeduplicates(level);
}

int32_t zu_base_getshadowindex(zu_tbase* level, const char* sectorname, const char* objectname)
{
    if (!level || !sectorname || !objectname) return -1;
    for (int32_t i = 0; i < level->nbshadow; ++i)
        if (zu_str_cmpcase(level->ptrshadow[i].sectorname, sectorname) == 0 &&
            zu_str_cmpcase(level->ptrshadow[i].objectname, objectname) == 0)
            return i;
    return -1;
}

const char* zu_base_getshadowmaterialname(zu_tbase* level, int32_t index)
{
    const zu_tbaseshadow* r = base_shadow_row(level, index);
    return r ? r->materialname : nullptr;
}

void zu_base_setshadowmaterialname(zu_tbase* level, int32_t index, const char* name)
{
    if (!level || zu_base_assertnotinstalled(level, kBaseShadowSource, __LINE__)) return;
    zu_tbaseshadow* r = base_shadow_row(level, index);
    if (r) zu_str_copy(r->materialname, name);
}

int32_t zu_base_getshadowrender(zu_tbase* level, int32_t index)
{
    const zu_tbaseshadow* r = base_shadow_row(level, index);
    return r ? r->render : 0;
}

void zu_base_setshadowrender(zu_tbase* level, int32_t index, int32_t render)
{
    if (!level || zu_base_assertnotinstalled(level, kBaseShadowSource, __LINE__)) return;
    zu_tbaseshadow* r = base_shadow_row(level, index);
    if (r) r->render = render;
}

void zu_base_getshadowpos(zu_tbase* level, int32_t index, float* x, float* y, float* z)
{
    if (x) *x = 0.0f;
    if (y) *y = 0.0f;
    if (z) *z = 0.0f;
    const zu_tbaseshadow* r = base_shadow_row(level, index);
    if (!r) return;
    if (x) *x = r->pos[0];
    if (y) *y = r->pos[1];
    if (z) *z = r->pos[2];
}

void zu_base_setshadowpos(zu_tbase* level, int32_t index, float x, float y, float z)
{
    zu_tbaseshadow* r = base_shadow_row(level, index);
    if (!r) return;
    r->pos[0] = x;
    r->pos[1] = y;
    r->pos[2] = z;
}

void zu_base_getshadowang(zu_tbase* level, int32_t index, int32_t* x, int32_t* y, int32_t* z)
{
    if (x) *x = 0;
    if (y) *y = 0;
    if (z) *z = 0;
    const zu_tbaseshadow* r = base_shadow_row(level, index);
    if (!r) return;
    if (x) *x = r->ang[0];
    if (y) *y = r->ang[1];
    if (z) *z = r->ang[2];
}

void zu_base_setshadowang(zu_tbase* level, int32_t index, int32_t x, int32_t y, int32_t z)
{
    zu_tbaseshadow* r = base_shadow_row(level, index);
    if (!r) return;
    r->ang[0] = x & kBaseShadowAngleMask;
    r->ang[1] = y & kBaseShadowAngleMask;
    r->ang[2] = z & kBaseShadowAngleMask;
}

void zu_base_getshadowcolor(zu_tbase* level, int32_t index, int32_t* a, int32_t* r, int32_t* g, int32_t* b)
{
    int32_t* out[4] = {a, r, g, b};
    for (int32_t* o : out)
        if (o) *o = 0;
    const zu_tbaseshadow* s = base_shadow_row(level, index);
    if (!s) return;
    for (int32_t i = 0; i < 4; ++i)
        if (out[i]) *out[i] = s->color[i];
}

void zu_base_setshadowcolor(zu_tbase* level, int32_t index, int32_t a, int32_t r, int32_t g, int32_t b)
{
    zu_tbaseshadow* s = base_shadow_row(level, index);
    if (!s) return;
    s->color[0] = a & kColorMask;
    s->color[1] = r & kColorMask;
    s->color[2] = g & kColorMask;
    s->color[3] = b & kColorMask;
}

float zu_base_getshadowdistance(zu_tbase* level, int32_t index)
{
    const zu_tbaseshadow* r = base_shadow_row(level, index);
    return r ? r->distance : 0.0f;
}

void zu_base_setshadowdistance(zu_tbase* level, int32_t index, float distance)
{
    zu_tbaseshadow* r = base_shadow_row(level, index);
    if (r) r->distance = distance;
}

// ---- bundles ----

int32_t zu_base_insertbundle(zu_tbase* level, const char* name)
{
    if (!level) return -1;
    const bool made = !level->bundle;
    if (made) level->bundle = zu_xarray_newarraydebug(int32_t(sizeof(zu_tbasebundle)), kBaseShadowSource, __LINE__);
    if (!level->bundle) return -1;
    auto* b = static_cast<zu_tbasebundle*>(zu_xarray_insertcellenddebug(level->bundle, kBaseShadowSource, __LINE__));
    if (!b) {
        if (made) {
            zu_xarray_freedebug(level->bundle, kBaseShadowSource, __LINE__);
            level->bundle = nullptr;
        }
        return -1;
    }
    copytext(b->name, name);
    return zu_xarray_getnbcell(level->bundle) - 1;
}

void zu_base_deletebundle(zu_tbase* level, int32_t index)
{
    zu_tbasebundle* b = bundle(level, index);
    if (!b) return;
    zu_mem_deallocdebug(b->data, kBaseShadowSource, __LINE__);
    zu_xarray_deletecelldebug(level->bundle, index, kBaseShadowSource, __LINE__);
    if (zu_xarray_getnbcell(level->bundle) == 0) {
        zu_xarray_freedebug(level->bundle, kBaseShadowSource, __LINE__);
        level->bundle = nullptr;
    }
}

void zu_base_freebundle(zu_tbase* level)
{
    if (!level || !level->bundle) return;
    const int32_t n = zu_xarray_getnbcell(level->bundle);
    for (int32_t i = 0; i < n; ++i) {
        auto* b = static_cast<zu_tbasebundle*>(zu_xarray_getcell(level->bundle, i, 0));
        if (b) zu_mem_deallocdebug(b->data, kBaseShadowSource, __LINE__);
    }
    zu_xarray_freedebug(level->bundle, kBaseShadowSource, __LINE__);
    level->bundle = nullptr;
}

int32_t zu_base_getnbbundle(zu_tbase* level) { return level && level->bundle ? zu_xarray_getnbcell(level->bundle) : 0; }

const char* zu_base_getbundlename(zu_tbase* level, int32_t index)
{
    const zu_tbasebundle* b = bundle(level, index);
    return b ? b->name : nullptr;
}

void zu_base_setbundlename(zu_tbase* level, int32_t index, const char* name)
{
    if (zu_tbasebundle* b = bundle(level, index)) copytext(b->name, name);
}

const char* zu_base_getbundletype(zu_tbase* level, int32_t index)
{
    const zu_tbasebundle* b = bundle(level, index);
    return b ? b->type : nullptr;
}

void zu_base_setbundletype(zu_tbase* level, int32_t index, const char* type)
{
    if (zu_tbasebundle* b = bundle(level, index)) copytext(b->type, type);
}

int32_t zu_base_getbundlesize(zu_tbase* level, int32_t index)
{
    const zu_tbasebundle* b = bundle(level, index);
    return b ? b->size : 0;
}

void zu_base_setbundledata(zu_tbase* level, int32_t index, void* data, int32_t size)
{
    // The block held before stays the caller's: it may be this very block.
    zu_tbasebundle* b = bundle(level, index);
    if (!b) return;
    b->data = data;
    b->size = size;
    b->crunch = 0;
}

void* zu_base_getbundlepointer(zu_tbase* level, int32_t index)
{
    zu_tbasebundle* b = bundle(level, index);
    if (!b) return nullptr;
    zu_base_crunchbundle(level, index, 0);
    return b->crunch == 0 ? b->data : nullptr;
}

int32_t zu_base_getbundlecrunch(zu_tbase* level, int32_t index)
{
    const zu_tbasebundle* b = bundle(level, index);
    return b ? b->crunch : 0;
}

void zu_base_crunchbundle(zu_tbase* level, int32_t index, int32_t method)
{
    zu_tbasebundle* b = bundle(level, index);
    if (!b || b->size <= 0 || method < 0 || method > kCrunchMethodLast) return;
    if (method == 0) {
        unpack(b);
        return;
    }
    if (method == b->crunch) return;
    if (!unpack(b) || !b->data) return;
    const int32_t room = zu_crunch_getsize(b->size);
    void* packed = zu_mem_allocdebug(uint32_t(room), kBaseShadowSource, __LINE__);
    if (!packed) return;
    int32_t size = b->size;
    if (zu_crunch_pack(b->data, nullptr, packed, 0, &size, method) != 0 || size < 0 || size > room) {
        zu_mem_deallocdebug(packed, kBaseShadowSource, __LINE__);
        return;
    }
    zu_mem_deallocdebug(b->data, kBaseShadowSource, __LINE__);
    b->data = packed;
    b->crunchsize = size;
    b->crunch = method;
}

// ---- level-wide settings ----

float zu_base_getdistancelod1(zu_tbase* level) { return level ? level->distancelod1 : 0.0f; }
void zu_base_setdistancelod1(zu_tbase* level, float distance)
{
    if (level) level->distancelod1 = distance;
}
float zu_base_getdistancelod2(zu_tbase* level) { return level ? level->distancelod2 : 0.0f; }
void zu_base_setdistancelod2(zu_tbase* level, float distance)
{
    if (level) level->distancelod2 = distance;
}

void zu_base_getglobalshadowcolor(zu_tbase* level, int32_t* a, int32_t* r, int32_t* g, int32_t* b)
{
    int32_t* out[4] = {a, r, g, b};
    for (int32_t i = 0; i < 4; ++i)
        if (out[i]) *out[i] = level ? level->globalshadowcolor[i] : 0;
}

void zu_base_setglobalshadowcolor(zu_tbase* level, int32_t a, int32_t r, int32_t g, int32_t b)
{
    if (!level) return;
    level->globalshadowcolor[0] = a;
    level->globalshadowcolor[1] = r;
    level->globalshadowcolor[2] = g;
    level->globalshadowcolor[3] = b;
}

int32_t zu_base_getglobalshadowrender(zu_tbase* level) { return level ? level->globalshadowrender : 0; }
void zu_base_setglobalshadowrender(zu_tbase* level, int32_t render)
{
    if (level) level->globalshadowrender = render;
}
int32_t zu_base_getglobalshadowmaterial(zu_tbase* level) { return level ? level->globalshadowmaterial : 0; }
void zu_base_setglobalshadowmaterial(zu_tbase* level, int32_t material)
{
    if (level) level->globalshadowmaterial = material;
}
uint32_t zu_base_getglobalshadowcollisionid(zu_tbase* level)
{
    return level ? uint32_t(level->globalshadowcollisionid) : 0;
}
void zu_base_setglobalshadowcollisionid(zu_tbase* level, uint32_t mask)
{
    if (level) level->globalshadowcollisionid = int32_t(mask);
}
float zu_base_getglobalshadowprecision(zu_tbase* level) { return level ? level->globalshadowprecision : 0.0f; }
void zu_base_setglobalshadowprecision(zu_tbase* level, float precision)
{
    if (level) level->globalshadowprecision = precision;
}
float zu_base_getglobalshadowdistance(zu_tbase* level) { return level ? level->globalshadowdistance : 0.0f; }
void zu_base_setglobalshadowdistance(zu_tbase* level, float distance)
{
    if (level) level->globalshadowdistance = distance;
}
