// A scene's object forest (see zu_scn3d_forest.h).
#include "zu_scn3d_forest.h"

#include <cstring>

#include "zu_array.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_str.h"

namespace {

constexpr const char* kScn3dForestSource = "zu_scn3d";

// Guards a row number before it indexes the object array; -1, the mark for no parent, fails here
// too, so a root needs no separate test.
bool valid(const zu_tscn3d* s, int32_t i) { return s && i >= 0 && i < s->nbobj3d && s->obj3d; }

// Passing count as the insertion position puts the value last, so children and roots keep the
// order in which they were linked. When no cell comes back, nothing is written.
void appendint(int32_t& count, int32_t*& list, int32_t value)
{
    auto* cell = static_cast<int32_t*>(zu_array_insertcelldebug(&count, reinterpret_cast<void**>(&list),
                                                                sizeof(int32_t), count, kScn3dForestSource, __LINE__));
    if (cell) *cell = value;
}

void removefirst(int32_t& count, int32_t*& list, int32_t value)
{
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == value) {
            zu_array_deletecelldebug(&count, reinterpret_cast<void**>(&list), sizeof(int32_t), i, kScn3dForestSource,
                                     __LINE__);
            // Stops at the first match: the deletion changes both the list and count, which the
            // loop is walking.
            return;
        }
}

bool holds(int32_t count, const int32_t* list, int32_t value)
{
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == value) return true;
    return false;
}

// The track's sign pass after key n changed.
void storekey(zu_tobj3d& o, int32_t n, const zu_tquatern& key)
{
    // The track is written only once zu_obj3d_ownquaternanim agrees; otherwise the key is dropped
    // and the track stays as it was.
    if (n < 0 || n >= o.nbquaternkey || !zu_obj3d_ownquaternanim(&o)) return;
    // Copies only sizeof key bytes, so it relies on a track key beginning with the layout of
    // zu_tquatern; scn3d_forest_keyof reads it back the same way.
    std::memcpy(&o.quaternkey[n], &key, sizeof key);
    // A quaternion and its negative are the same rotation, so the flip changes no pose but keeps
    // neighbouring keys on the same side. For example, angw 1 followed by angw -1 gives a dot of
    // -1, and the second key becomes angw 1. The pass runs forward because each flip decides the
    // next comparison.
    for (int32_t i = 0; i + 1 < o.nbquaternkey; ++i) {
        const zu_tquaternkey& a = o.quaternkey[i];
        zu_tquaternkey& b = o.quaternkey[i + 1];
        const float dot = a.angx * b.angx + a.angy * b.angy + a.angz * b.angz + a.angw * b.angw;
        if (dot < 0.0f) b.angx = -b.angx, b.angy = -b.angy, b.angz = -b.angz, b.angw = -b.angw;
    }
}

// Returns a copy, so the caller's values stay put while storekey rewrites the track. A k outside
// the track gives a zeroed key.
zu_tquatern scn3d_forest_keyof(const zu_tobj3d& o, int32_t k)
{
    zu_tquatern q{};
    if (k >= 0 && k < o.nbquaternkey) std::memcpy(&q, &o.quaternkey[k], sizeof q);
    return q;
}

// The renumbering of a swap of rows a and b in every list of the forest.
void swapindices(zu_tscn3d* s, int32_t a, int32_t b)
{
    // The else matters: without it a value changed from a to b would be changed straight back.
    // Swapping rows 2 and 5 turns a root list of 2, 7 into 5, 7.
    auto swap1 = [&](int32_t& v) {
        if (v == a)
            v = b;
        else if (v == b)
            v = a;
    };
    for (int32_t i = 0; i < s->nbroot; ++i) swap1(s->root[i]);
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        swap1(o.parent);
        for (int32_t c = 0; c < o.nbchild; ++c) swap1(o.child[c]);
    }
}

}  // namespace

int32_t zu_scn3d_getnbobj3d(zu_tscn3d* s) { return s ? s->nbobj3d : 0; }

zu_tobj3d* zu_scn3d_getindexedobj3d(zu_tscn3d* s, int32_t i) { return valid(s, i) ? &s->obj3d[i] : nullptr; }

zu_tobj3d* zu_scn3d_getnamedobj3d(zu_tscn3d* s, const char* name)
{
    if (!s || !name) return nullptr;
    // When several objects share a name, the lowest row wins.
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        if (zu_str_cmpcase(s->obj3d[i].name, name) == 0) return &s->obj3d[i];
    return nullptr;
}

int32_t zu_scn3d_getobj3dindex(zu_tscn3d* s, zu_tobj3d* o)
{
    if (!s || !o) return 0;
    return zu_array_getcellindex(s->nbobj3d, s->obj3d, sizeof(zu_tobj3d), o);
}

int32_t zu_scn3d_getnbparentobj3d(zu_tscn3d* s) { return s ? s->nbroot : 0; }

int32_t zu_scn3d_getindexedparentobj3d(zu_tscn3d* s, int32_t i)
{
    return s && i >= 0 && i < s->nbroot ? s->root[i] : -1;
}

int32_t zu_scn3d_getobj3dparent(zu_tscn3d* s, int32_t i) { return valid(s, i) ? s->obj3d[i].parent : -1; }

int32_t zu_scn3d_getobj3dnbchild(zu_tscn3d* s, int32_t i)
{
    if (!s) return 0;
    // Index -1 stands for the scene itself, whose children are the roots.
    if (i == -1) return s->nbroot;
    return valid(s, i) ? s->obj3d[i].nbchild : 0;
}

int32_t zu_scn3d_getobj3dchild(zu_tscn3d* s, int32_t i, int32_t k)
{
    if (!s || i < -1 || i >= s->nbobj3d || k < 0) return -1;
    // Past the end of a list the answer is 0, which is also a row number, so k has to stay below
    // zu_scn3d_getobj3dnbchild.
    if (i == -1) return k < s->nbroot ? s->root[k] : 0;
    const zu_tobj3d& o = s->obj3d[i];
    return k < o.nbchild ? o.child[k] : 0;
}

int32_t zu_scn3d_isparentobj3d(zu_tscn3d* s, int32_t object, int32_t ancestor)
{
    if (!valid(s, object) || !valid(s, ancestor) || object == ancestor) return 0;
    int32_t p = s->obj3d[object].parent;
    // Climbs the parent fields from the object. The step limit ends the climb even if the parents
    // form a loop, since a proper chain is never longer than the object count.
    for (int32_t steps = 0; steps < s->nbobj3d && valid(s, p); ++steps) {
        if (p == ancestor) return 1;
        p = s->obj3d[p].parent;
    }
    return 0;
}

// Turns an object into a root while its own children stay attached to it. This keeps the forest's
// rule that a row is listed either under one parent or among the roots.
void zu_scn3d_unlinkobj3d(zu_tscn3d* s, int32_t i)
{
    if (!valid(s, i)) return;
    zu_tobj3d& o = s->obj3d[i];
    if (valid(s, o.parent)) {
        zu_tobj3d& p = s->obj3d[o.parent];
        removefirst(p.nbchild, p.child, i);
        appendint(s->nbroot, s->root, i);
        o.parent = -1;
    } else {
        o.parent = -1;
        // An object that is a root already must not be listed twice.
        if (!holds(s->nbroot, s->root, i)) appendint(s->nbroot, s->root, i);
    }
}

void zu_scn3d_linkobj3d(zu_tscn3d* s, int32_t child, int32_t parent)
{
    if (!valid(s, child) || parent < -1 || parent >= s->nbobj3d || child == parent) return;
    // Refuses to hang an object below its own descendant, which would close a loop that no root
    // leads to.
    if (parent != -1 && zu_scn3d_isparentobj3d(s, parent, child)) return;
    // Unlinking first means there is one starting state: the child is a root. Linking to -1 is
    // then finished, and any other parent only has to take it off the root list.
    zu_scn3d_unlinkobj3d(s, child);
    if (parent == -1) return;
    removefirst(s->nbroot, s->root, child);
    zu_tobj3d& p = s->obj3d[parent];
    appendint(p.nbchild, p.child, child);
    s->obj3d[child].parent = parent;
}

// Lists rows so that a parent comes before its children, walking depth first from each root. With
// root 0 whose children are 2 and 1, the list is 0, 2, 1. Rows that no root leads to are left out,
// so n can be less than the object count. The caller releases the list with zu_scn3d_freepreorder.
int32_t* zu_scn3d_getpreorder(zu_tscn3d* s, int32_t* n)
{
    if (n) *n = 0;
    if (!s || s->nbobj3d < 1) return nullptr;
    const int32_t count = s->nbobj3d;
    auto* list =
        static_cast<int32_t*>(zu_mem_allocdebug(static_cast<uint32_t>(count) * 4u, kScn3dForestSource, __LINE__));
    auto* seen =
        static_cast<uint8_t*>(zu_mem_clearallocdebug(static_cast<uint32_t>(count), kScn3dForestSource, __LINE__));
    // Explicit stack of (object, next child) pairs; its depth is at most the
    // object count since every object is visited once.
    auto* stack =
        static_cast<int32_t*>(zu_mem_allocdebug(static_cast<uint32_t>(count) * 8u, kScn3dForestSource, __LINE__));
    int32_t out = 0;
    for (int32_t r = 0; r < s->nbroot; ++r) {
        const int32_t root = s->root[r];
        // The seen marks keep a row from being listed twice, which also bounds list and stack to
        // the sizes allocated above.
        if (!valid(s, root) || seen[root]) continue;
        seen[root] = 1;
        list[out++] = root;
        int32_t depth = 0;
        stack[0] = root, stack[1] = 0, depth = 1;
        while (depth > 0) {
            int32_t* top = stack + 2 * (depth - 1);
            const zu_tobj3d& o = s->obj3d[top[0]];
            if (top[1] >= o.nbchild) {
                --depth;
                continue;
            }
            // The child position advances before the descent, so the walk resumes at the next
            // sibling when this row is popped.
            const int32_t c = o.child[top[1]++];
            if (!valid(s, c) || seen[c]) continue;
            seen[c] = 1;
            list[out++] = c;
            stack[2 * depth] = c, stack[2 * depth + 1] = 0;
            ++depth;
        }
    }
    zu_mem_deallocdebug(stack, kScn3dForestSource, __LINE__);
    zu_mem_deallocdebug(seen, kScn3dForestSource, __LINE__);
    if (n) *n = out;
    return list;
}

void zu_scn3d_freepreorder(int32_t* list) { zu_mem_deallocdebug(list, kScn3dForestSource, __LINE__); }

// Rewrites each key from scene space to the space of the parent's key of the same number.
void zu_scn3d_hierarchyquatern(zu_tscn3d* s)
{
    int32_t n = 0;
    int32_t* list = zu_scn3d_getpreorder(s, &n);
    // Runs from the last row to the first, so a child is converted while its parent's keys are
    // still in scene space. The other direction would measure children against parents already
    // made relative.
    for (int32_t i = n - 1; i >= 0; --i) {
        zu_tobj3d& o = s->obj3d[list[i]];
        if (!valid(s, o.parent)) continue;
        const zu_tobj3d& parent = s->obj3d[o.parent];
        for (int32_t k = 0; k < o.nbquaternkey; ++k) {
            const zu_tquatern p = scn3d_forest_keyof(parent, k), q = scn3d_forest_keyof(o, k);
            zu_tquatern qi = p;
            zu_math_quaterninvert(&qi);
            zu_tmatrix r;
            zu_math_quaterntomatrix(&qi, &r);
            zu_tquatern key{};
            // The offset from the parent is turned by the parent's inverse rotation. With an
            // unrotated parent at x 10 and a child at x 12, the child's key becomes x 2.
            zu_math_matrixtransform3d(&r, q.posx - p.posx, q.posy - p.posy, q.posz - p.posz, &key.posx, &key.posy,
                                      &key.posz);
            zu_tquatern rot{};
            zu_math_quaternmul(&q, &qi, &rot);
            key.angx = rot.angx, key.angy = rot.angy, key.angz = rot.angz, key.angw = rot.angw;
            storekey(o, k, key);
        }
    }
    zu_scn3d_freepreorder(list);
}

// The inverse of zu_scn3d_hierarchyquatern: composes each key with the parent's to return to scene
// space.
void zu_scn3d_unhierarchyquatern(zu_tscn3d* s)
{
    int32_t n = 0;
    int32_t* list = zu_scn3d_getpreorder(s, &n);
    // Runs parents first, because a child needs its parent's keys already back in scene space.
    for (int32_t i = 0; i < n; ++i) {
        zu_tobj3d& o = s->obj3d[list[i]];
        if (!valid(s, o.parent)) continue;
        const zu_tobj3d& parent = s->obj3d[o.parent];
        for (int32_t k = 0; k < o.nbquaternkey; ++k) {
            const zu_tquatern p = scn3d_forest_keyof(parent, k), q = scn3d_forest_keyof(o, k);
            zu_tmatrix r;
            zu_math_quaterntomatrix(&p, &r);
            zu_tquatern key{};
            zu_math_matrixtransform3d(&r, q.posx, q.posy, q.posz, &key.posx, &key.posy, &key.posz);
            // Rotation comes before the parent's position is added: x 2 under an unrotated parent
            // at x 10 gives x 12 again.
            key.posx += p.posx, key.posy += p.posy, key.posz += p.posz;
            zu_tquatern rot{};
            zu_math_quaternmul(&q, &p, &rot);
            key.angx = rot.angx, key.angy = rot.angy, key.angz = rot.angz, key.angw = rot.angw;
            storekey(o, k, key);
        }
    }
    zu_scn3d_freepreorder(list);
}

void zu_scn3d_hierarchyanim(zu_tscn3d* s, int32_t on)
{
    if (!s) return;
    // The flag records which space the keys are in. Converting only when it changes keeps a
    // repeated call from applying the parents twice.
    const bool flagged = (s->flag & ZU_SCN3D_HIERARCHY) != 0;
    if (on != 0 && !flagged) {
        zu_scn3d_hierarchyquatern(s);
        s->flag |= ZU_SCN3D_HIERARCHY;
    } else if (on == 0 && flagged) {
        zu_scn3d_unhierarchyquatern(s);
        s->flag &= ~ZU_SCN3D_HIERARCHY;
    }
}

int32_t zu_scn3d_isanimhierarchised(zu_tscn3d* s) { return s && (s->flag & ZU_SCN3D_HIERARCHY) ? 1 : 0; }

void zu_scn3d_setcustommatrixtype(zu_tscn3d* s, int32_t type)
{
    if (!s) return;
    // Both bits are cleared first, so at most one is set afterwards; a type other than 32 or 64
    // leaves neither.
    s->flag &= ~(ZU_SCN3D_CUSTOMREPLACE | ZU_SCN3D_CUSTOMMULTIPLY);
    if (type == 32) s->flag |= ZU_SCN3D_CUSTOMREPLACE;
    if (type == 64) s->flag |= ZU_SCN3D_CUSTOMMULTIPLY;
}

// Sort callback that answers 1 when a belongs after b, and renumbers the forest for that swap.
// Calling it merely to compare two rows would therefore corrupt the links.
int32_t zu_scn3d_sortobj3dcb(void* pa, void* pb, void* ps)
{
    auto* a = static_cast<zu_tobj3d*>(pa);
    auto* b = static_cast<zu_tobj3d*>(pb);
    auto* s = static_cast<zu_tscn3d*>(ps);
    // An object without faces has no sort key and never asks for a swap.
    if (a->nbface < 1 || b->nbface < 1 || !a->face || !b->face) return 0;
    const zu_tobj3dface& fa = a->face[0];
    const zu_tobj3dface& fb = b->face[0];
    // Material decides first and render only breaks ties: material 3, render 0 goes after material
    // 2, render 9. Equal pairs answer 0 and keep their order.
    const bool after =
        fa.material[0] > fb.material[0] || (fa.material[0] == fb.material[0] && fa.render[0] > fb.render[0]);
    if (!after) return 0;
    if (s) swapindices(s, zu_scn3d_getobj3dindex(s, a), zu_scn3d_getobj3dindex(s, b));
    return 1;
}

void zu_scn3d_sortobj3d(zu_tscn3d* s)
{
    if (!s) return;
    // Faces are sorted before the objects because the callback takes an object's first face as its
    // key. Parent classes are dropped while the rows are still in place, since a facade is built
    // on a row's address.
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_obj3d_dropparentclass(&s->obj3d[i]);
        zu_obj3d_sortface(&s->obj3d[i]);
    }
    if (s->nbobj3d > 1) {
        auto* scratch = static_cast<zu_tobj3d*>(zu_mem_allocdebug(sizeof(zu_tobj3d), kScn3dForestSource, __LINE__));
        zu_array_bubblesort(s->nbobj3d, s->obj3d, sizeof(zu_tobj3d), zu_scn3d_sortobj3dcb, scratch, s);
        zu_mem_deallocdebug(scratch, kScn3dForestSource, __LINE__);
    }
    // Rows may have moved, so the working pointers are made again for each object at its final
    // place.
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_makepointer(&s->obj3d[i], s);
}
