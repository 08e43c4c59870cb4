// Mesh objects: the plain accessors (see zu_obj3d.h).
#include "zu_obj3d.h"

#include <cstring>

#include "zu_field.h"
#include "zu_mem.h"
#include "zu_str.h"

namespace {

// Gives access to the stored state of one mesh object row: placement, bounds, custom matrix, field
// tree, ids, name and flag bits. Flag tests and changes pass through has, set and clear, and
// three-component getters pass through out3, so the null-object handling sits in those helpers.
// Most setters store a value and nothing more, without recalculating geometry or matrices. The
// field tree and the custom matrix are heap data the row owns, so replacing or deleting them also
// releases them. The invariant check at the end only reads the row and reports the first broken
// rule as text.
int32_t has(const zu_tobj3d* o, uint32_t bit) { return (o && (o->flag & bit)) ? 1 : 0; }
// ORs the bit in, so the other bits of the flag word keep their values and setting a bit twice
// changes nothing.
void set(zu_tobj3d* o, uint32_t bit)
{
    if (o) o->flag |= bit;
}
void clear(zu_tobj3d* o, uint32_t bit)
{
    if (o) o->flag &= ~bit;
}

// Each output pointer is optional, so a caller that needs one component can pass null for the
// others. The values arrive already evaluated, which is why callers repeat the null test in their
// arguments: without it o->posx would be read before this function could look at o.
void out3(float* x, float* y, float* z, const zu_tobj3d* o, float a, float b, float c)
{
    if (x) *x = o ? a : 0.0f;
    if (y) *y = o ? b : 0.0f;
    if (z) *z = o ? c : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------- placement

void zu_obj3d_getpos(zu_tobj3d* o, float* x, float* y, float* z)
{
    out3(x, y, z, o, o ? o->posx : 0, o ? o->posy : 0, o ? o->posz : 0);
}
void zu_obj3d_getposdst(zu_tobj3d* o, float* x, float* y, float* z)
{
    out3(x, y, z, o, o ? o->destposx : 0, o ? o->destposy : 0, o ? o->destposz : 0);
}
void zu_obj3d_getabspos(zu_tobj3d* o, float* x, float* y, float* z)
{
    out3(x, y, z, o, o ? o->absposx : 0, o ? o->absposy : 0, o ? o->absposz : 0);
}
// Points into the row itself, not at a copy: writing through it changes the object, and it is
// valid only while the row stays where it is.
zu_tmatrix* zu_obj3d_getmatrix(zu_tobj3d* o) { return o ? &o->matrix : nullptr; }
zu_tmatrix* zu_obj3d_getabsmatrix(zu_tobj3d* o) { return o ? &o->absmatrix : nullptr; }
void zu_obj3d_getsize(zu_tobj3d* o, float* x, float* y, float* z)
{
    out3(x, y, z, o, o ? o->sizex : 0, o ? o->sizey : 0, o ? o->sizez : 0);
}
void zu_obj3d_getspherepos(zu_tobj3d* o, float* x, float* y, float* z)
{
    out3(x, y, z, o, o ? o->sphposx : 0, o ? o->sphposy : 0, o ? o->sphposz : 0);
}
void zu_obj3d_getsphereposdst(zu_tobj3d* o, float* x, float* y, float* z)
{
    out3(x, y, z, o, o ? o->sphdestposx : 0, o ? o->sphdestposy : 0, o ? o->sphdestposz : 0);
}
float zu_obj3d_getsphere(zu_tobj3d* o) { return o ? o->sphradius : 0.0f; }

void zu_obj3d_calculatebox(zu_tobj3d* o, float* minx, float* maxx, float* miny, float* maxy, float* minz,
                           float* maxz)
{
    // Laid out as min x, max x, min y, max y, min z, max z, the order of the outs table below. It
    // stays all zero when there are no points.
    float b[6] = {0, 0, 0, 0, 0, 0};
    if (o && o->nbpoint > 0 && o->point) {
        const float pos[3] = {o->posx, o->posy, o->posz};
        // Starts the box at the first point rather than at zero. With one point at x 5 and posx 2,
        // both x bounds become 7; a zero start would wrongly stretch the box down to 0.
        for (int32_t k = 0; k < 3; ++k) b[2 * k] = b[2 * k + 1] = o->point[k] + pos[k];
        // Counts are in points, so n points read 3 * n floats. Only the position is added: no
        // rotation is applied, so the box follows the axes of the unrotated points.
        auto widen = [&](const float* p, int32_t n) {
            for (int32_t i = 0; i < n; ++i)
                for (int32_t k = 0; k < 3; ++k) {
                    const float v = p[3 * i + k] + pos[k];
                    if (v < b[2 * k]) b[2 * k] = v;
                    if (v > b[2 * k + 1]) b[2 * k + 1] = v;
                }
        };
        widen(o->point, o->nbpoint);
        // Morph points only widen the box further, so it covers the rest pose and the morph poses
        // together.
        if (o->morphpoint) widen(o->morphpoint, o->nbmorphpoint);
    }
    float* outs[6] = {minx, maxx, miny, maxy, minz, maxz};
    for (int32_t k = 0; k < 6; ++k)
        if (outs[k]) *outs[k] = b[k];
}

// ---------------------------------------------------------------- custom matrix

void zu_obj3d_insertcustommatrix(zu_tobj3d* o)
{
    // The test for an existing matrix prevents a second call from leaking the first one and
    // discarding what was written in it.
    if (o && !o->custommatrix) o->custommatrix = zu_math_matrixnew();
}
void zu_obj3d_deletecustommatrix(zu_tobj3d* o)
{
    if (!o) return;
    zu_math_matrixfree(o->custommatrix);
    // Insert tests for null only, so leaving the old pointer here would block a new matrix and
    // make the getter return freed memory.
    o->custommatrix = nullptr;
}
zu_tmatrix* zu_obj3d_getcustommatrix(zu_tobj3d* o) { return o ? o->custommatrix : nullptr; }

// ---------------------------------------------------------------- facade, field, ids

ZU_OWNER_PARENTCLASS(zu_obj3d, zu_tobj3d, zu_tobj3ddeletecallback)
void zu_obj3d_dropparentclass(zu_tobj3d* o)
{
    if (o) zu_owner_detach(o);
}
// The object keeps ownership of the returned tree; a later setfield with a different tree releases
// it.
zu_tfield* zu_obj3d_getfield(zu_tobj3d* o) { return o ? o->field : nullptr; }
void zu_obj3d_setfield(zu_tobj3d* o, zu_tfield* field)
{
    if (!o) return;
    // Without the comparison, storing the tree already held would free it and then keep a dangling
    // pointer. After the call the tree belongs to the object, so the caller must not free it.
    if (o->field != field) zu_field_free(o->field);
    o->field = field;
}
uint32_t zu_obj3d_getcollisionid(zu_tobj3d* o) { return o ? o->collisionid : 0; }
void zu_obj3d_setcollisionid(zu_tobj3d* o, uint32_t mask)
{
    if (o) o->collisionid = mask;
}
int32_t zu_obj3d_getzlimit(zu_tobj3d* o) { return o ? o->zlimit : 0; }
void zu_obj3d_setzlimit(zu_tobj3d* o, int32_t value)
{
    // 16 itself stores 0 and 17 stores 17; negative values also end up as 0.
    if (o) o->zlimit = value > 16 ? value : 0;
}
char* zu_obj3d_getname(zu_tobj3d* o) { return o ? o->name : nullptr; }
void zu_obj3d_setname(zu_tobj3d* o, const char* text)
{
    if (!o) return;
    // Working in a local buffer larger than the name field lets text point at o->name itself,
    // since the row is written only after the copy is complete.
    char buffer[512];
    zu_str_copy(buffer, text);
    // Index 63 is forced to the terminator before 64 bytes are copied, so a 70-character text
    // keeps its first 63 characters and the stored name is always terminated.
    buffer[ZU_OBJ3D_NAMESIZE - 1] = 0;
    std::memcpy(o->name, buffer, ZU_OBJ3D_NAMESIZE);
}

// ---------------------------------------------------------------- flag bits

int32_t zu_obj3d_issprite(zu_tobj3d* o) { return has(o, ZU_OBJ3D_SPRITE); }
void zu_obj3d_setsprite(zu_tobj3d* o) { set(o, ZU_OBJ3D_SPRITE); }
void zu_obj3d_resetsprite(zu_tobj3d* o) { clear(o, ZU_OBJ3D_SPRITE); }
int32_t zu_obj3d_ishided(zu_tobj3d* o) { return has(o, ZU_OBJ3D_HIDDEN); }
void zu_obj3d_hide(zu_tobj3d* o) { set(o, ZU_OBJ3D_HIDDEN); }
void zu_obj3d_unhide(zu_tobj3d* o) { clear(o, ZU_OBJ3D_HIDDEN); }
int32_t zu_obj3d_getforcenormal(zu_tobj3d* o) { return has(o, ZU_OBJ3D_FORCENORMAL); }
void zu_obj3d_setforcenormal(zu_tobj3d* o, int32_t) { set(o, ZU_OBJ3D_FORCENORMAL); }
// Only the flag word changes in the environment and map setters below: the normal list is neither
// built nor freed, although these bits belong to ZU_OBJ3D_NORMALBITS.
int32_t zu_obj3d_getenvlight(zu_tobj3d* o) { return has(o, ZU_OBJ3D_ENVLIGHT); }
void zu_obj3d_setenvlight(zu_tobj3d* o) { set(o, ZU_OBJ3D_ENVLIGHT); }
void zu_obj3d_unsetenvlight(zu_tobj3d* o) { clear(o, ZU_OBJ3D_ENVLIGHT); }
int32_t zu_obj3d_getenvmap(zu_tobj3d* o) { return has(o, ZU_OBJ3D_ENVMAP); }
void zu_obj3d_setenvmap(zu_tobj3d* o) { set(o, ZU_OBJ3D_ENVMAP); }
void zu_obj3d_unsetenvmap(zu_tobj3d* o) { clear(o, ZU_OBJ3D_ENVMAP); }
int32_t zu_obj3d_getrefmap(zu_tobj3d* o) { return has(o, ZU_OBJ3D_REFLECTIONMAP); }
void zu_obj3d_setrefmap(zu_tobj3d* o) { set(o, ZU_OBJ3D_REFLECTIONMAP); }
void zu_obj3d_unsetrefmap(zu_tobj3d* o) { clear(o, ZU_OBJ3D_REFLECTIONMAP); }
int32_t zu_obj3d_getabsmap(zu_tobj3d* o) { return has(o, ZU_OBJ3D_ABSOLUTEMAP); }
void zu_obj3d_setabsmap(zu_tobj3d* o) { set(o, ZU_OBJ3D_ABSOLUTEMAP); }
void zu_obj3d_unsetabsmap(zu_tobj3d* o) { clear(o, ZU_OBJ3D_ABSOLUTEMAP); }
// Smooth light (0x80) and simple light (0x100) are the two bits that ZU_OBJ3D_SMOOTHBITS has
// beyond ZU_OBJ3D_NORMALBITS: 0x9fc minus 0x87c is 0x180.
int32_t zu_obj3d_getsmoothlight(zu_tobj3d* o) { return has(o, ZU_OBJ3D_SMOOTHLIGHT); }
void zu_obj3d_setsmoothlight(zu_tobj3d* o) { set(o, ZU_OBJ3D_SMOOTHLIGHT); }
void zu_obj3d_unsetsmoothlight(zu_tobj3d* o) { clear(o, ZU_OBJ3D_SMOOTHLIGHT); }
int32_t zu_obj3d_getsimplelight(zu_tobj3d* o) { return has(o, ZU_OBJ3D_SIMPLELIGHT); }
void zu_obj3d_setsimplelight(zu_tobj3d* o) { set(o, ZU_OBJ3D_SIMPLELIGHT); }
void zu_obj3d_unsetsimplelight(zu_tobj3d* o) { clear(o, ZU_OBJ3D_SIMPLELIGHT); }
int32_t zu_obj3d_getlod(zu_tobj3d* o) { return has(o, ZU_OBJ3D_LOD); }
// Any non-zero value sets the bit, and 0 clears it.
void zu_obj3d_setlod(zu_tobj3d* o, int32_t on) { on ? set(o, ZU_OBJ3D_LOD) : clear(o, ZU_OBJ3D_LOD); }
int32_t zu_obj3d_getdynamic(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNAMIC); }
void zu_obj3d_setdynamic(zu_tobj3d* o, int32_t on) { on ? set(o, ZU_OBJ3D_DYNAMIC) : clear(o, ZU_OBJ3D_DYNAMIC); }
int32_t zu_obj3d_getembossbumpmap(zu_tobj3d* o) { return has(o, ZU_OBJ3D_EMBOSS); }
void zu_obj3d_setembossbumpmap(zu_tobj3d* o) { set(o, ZU_OBJ3D_EMBOSS); }
void zu_obj3d_unsetembossbumpmap(zu_tobj3d* o) { clear(o, ZU_OBJ3D_EMBOSS); }
// This bit and the three tested after it are read-only through these accessors: no setter is
// offered for them here.
int32_t zu_obj3d_isdisplay(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DISPLAYED); }
int32_t zu_obj3d_isdynamiclightset(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNLIGHTSET); }
int32_t zu_obj3d_isresetdynamiclightset(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNLIGHTRESET); }
int32_t zu_obj3d_isdynamicuvset(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNTEXCOORD); }
int32_t zu_obj3d_isstaticgeom(zu_tobj3d* o) { return has(o, ZU_OBJ3D_STATICGEOM); }
// The static, dynamic and fast geometry bits are independent: setting one does not clear the
// others.
void zu_obj3d_setstaticgeom(zu_tobj3d* o) { set(o, ZU_OBJ3D_STATICGEOM); }
void zu_obj3d_unsetstaticgeom(zu_tobj3d* o) { clear(o, ZU_OBJ3D_STATICGEOM); }
int32_t zu_obj3d_isdynamicgeom(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNAMICGEOM); }
void zu_obj3d_setdynamicgeom(zu_tobj3d* o) { set(o, ZU_OBJ3D_DYNAMICGEOM); }
void zu_obj3d_unsetdynamicgeom(zu_tobj3d* o) { clear(o, ZU_OBJ3D_DYNAMICGEOM); }
int32_t zu_obj3d_isfastgeom(zu_tobj3d* o) { return has(o, ZU_OBJ3D_FASTGEOM); }
void zu_obj3d_setfastgeom(zu_tobj3d* o) { set(o, ZU_OBJ3D_FASTGEOM); }
void zu_obj3d_unsetfastgeom(zu_tobj3d* o) { clear(o, ZU_OBJ3D_FASTGEOM); }
// The marker is the top bit of the word. Because has answers 1 instead of the masked value, the
// result does not turn negative as an int32_t.
int32_t zu_obj3d_ismarker(zu_tobj3d* o) { return has(o, ZU_OBJ3D_MARKER); }
void zu_obj3d_setmarker(zu_tobj3d* o) { set(o, ZU_OBJ3D_MARKER); }
void zu_obj3d_resetmarker(zu_tobj3d* o) { clear(o, ZU_OBJ3D_MARKER); }

// ---------------------------------------------------------------- invariants

const char* zu_obj3d_checkinvariants(const zu_tobj3d* o)
{
    if (!o) return "";
    if (o->nbpoint < 0 || (o->nbpoint > 0) != (o->point != nullptr)) return "point list";
    if (o->nbface < 0 || (o->nbface > 0) != (o->face != nullptr)) return "face list";
    if (o->nbcorner < 0 || (o->nbcorner > 0) != (o->corner != nullptr)) return "corner list";
    // The runs are disjoint and cover the list; sorting the faces keeps the
    // corners where they are, so the runs need not follow the face order.
    uint64_t total = 0;
    for (int32_t f = 0; f < o->nbface; ++f) {
        // Summed in 64 bits so that a huge start cannot wrap: 0xFFFFFFFF + 3 would become 2 in 32
        // bits and pass the range test.
        const uint64_t end = uint64_t{o->face[f].firstcorner} + o->face[f].nbcorner;
        if (end > static_cast<uint64_t>(o->nbcorner)) return "corner runs";
        total += o->face[f].nbcorner;
    }
    // A matching total is not enough on its own. With 6 corners, two runs that both cover 0 to 2
    // also add up to 6, yet leave 3 to 5 unused; the overlap pass below catches that. Right total
    // and no overlap together mean that each corner belongs to exactly one face.
    if (total != static_cast<uint64_t>(o->nbcorner)) return "corner runs";
    if (o->nbcorner > 0) {
        // One byte per corner, relied on to start at 0. The range test above keeps every index
        // used below inside it.
        uint8_t* used = static_cast<uint8_t*>(zu_mem_clearallocdebug(static_cast<uint32_t>(o->nbcorner), "zu_obj3d", __LINE__));
        bool overlap = false;
        for (int32_t f = 0; f < o->nbface && !overlap; ++f)
            for (uint32_t c = 0; c < o->face[f].nbcorner && !overlap; ++c) {
                uint8_t& u = used[o->face[f].firstcorner + c];
                overlap = u != 0;
                u = 1;
            }
        // The result is held in overlap instead of returned from inside the loop, so the scratch
        // array is released on both outcomes.
        zu_mem_deallocdebug(used, "zu_obj3d", __LINE__);
        if (overlap) return "corner runs";
    }
    // The cast is sound because nbpoint was found non-negative at the start. With no points, any
    // corner at all fails here.
    for (int32_t c = 0; c < o->nbcorner; ++c)
        if (o->corner[c].point >= static_cast<uint32_t>(o->nbpoint)) return "corner point";
    if (o->nbnormal != 0 && o->nbnormal != o->nbpoint) return "normal count";
    // The zero test comes before the remainder to avoid dividing by zero. With 8 points, 24 morph
    // points pass and 20 fail; a count of 0 passes whatever the point count.
    if (o->nbmorphpoint != 0 && (o->nbpoint == 0 || o->nbmorphpoint % o->nbpoint != 0)) return "morph points";
    if (o->nbmorphnormal != 0 && (o->nbpoint == 0 || o->nbmorphnormal % o->nbpoint != 0)) return "morph normals";
    // Checks only that count and pointer agree; the row numbers in the list are not compared with
    // the scene.
    if (o->nbchild < 0 || (o->nbchild > 0) != (o->child != nullptr)) return "child list";
    return "";
}
