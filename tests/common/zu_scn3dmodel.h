// A plain reference model of a scene's objects, faces, corners, materials
// and forest, and the random edit steps the model test and the mesh-editing
// fuzz target drive both through. Each step is applied to the scene through
// the module's operations and to the model by plain vector code; after every
// step the two must agree and the rows keep their invariants.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"

namespace scn3dmodel {

// One point index per corner, in corner order, and one material index per channel. Only channel
// 0's render mode is mirrored. The defaults (materials 0, mode 2) are what compare() expects of a
// newly inserted face.
struct Face {
    std::vector<uint32_t> points;
    std::array<int32_t, 4> material{};
    uint8_t render0 = 2;
};

// parent and children describe the same link from both ends and must change together. The order of
// children counts, since compare() checks it element by element.
struct Object {
    std::string name;
    std::vector<std::array<float, 3>> points;
    std::vector<Face> faces;
    int32_t parent = -1;
    std::vector<int32_t> children;
    // When set, the scene object must hold as many normals as points; their values are not
    // compared.
    bool hasnormals = false;
};

// An object's position in the vector is its index in the scene, and parents, children and roots
// refer to it by that index. materials and animated run in parallel, so a row is added to or
// erased from both.
struct Model {
    std::vector<Object> objects;
    std::vector<int32_t> roots;
    std::vector<std::string> materials;
    std::vector<int32_t> animated;  // 1 for a material of animation type 4
};

// Reads the step arguments from a byte source; past its end every byte is 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : d(data), n(size) {}
    uint8_t next() { return i < n ? d[i++] : 0; }
    // A limit of 0 or less gives 0 without using up a byte.
    int32_t below(int32_t limit) { return limit > 0 ? static_cast<int32_t>(next()) % limit : 0; }
    bool done() const { return i >= n; }

private:
    const uint8_t* d;
    size_t n;
    size_t i = 0;
};

// Climbs the parent chain from the object, which does not count as its own ancestor. The step
// bound ends the walk even if the chain loops.
inline bool isancestor(const Model& m, int32_t object, int32_t ancestor)
{
    int32_t p = m.objects[static_cast<size_t>(object)].parent;
    for (size_t steps = 0; p != -1 && steps <= m.objects.size(); ++steps) {
        if (p == ancestor) return true;
        p = m.objects[static_cast<size_t>(p)].parent;
    }
    return false;
}

inline void removefirst(std::vector<int32_t>& v, int32_t x)
{
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// Makes the object a root. One taken from a parent goes to the end of the roots; one that is
// already a root keeps its place.
inline void unlink(Model& m, int32_t i)
{
    Object& o = m.objects[static_cast<size_t>(i)];
    if (o.parent != -1) {
        removefirst(m.objects[static_cast<size_t>(o.parent)].children, i);
        m.roots.push_back(i);
        o.parent = -1;
    } else if (std::find(m.roots.begin(), m.roots.end(), i) == m.roots.end()) {
        m.roots.push_back(i);
    }
}

// Ignores indices out of range and an object linked to itself. With roots {0,1,2}, linking 1 under
// 0 leaves roots {0,2} and puts 1 last among the children of 0. Linking again to the same parent
// also moves the child to the end.
inline void link(Model& m, int32_t child, int32_t parent)
{
    const int32_t n = static_cast<int32_t>(m.objects.size());
    if (child < 0 || child >= n || parent < -1 || parent >= n || child == parent) return;
    // Linking an object under its own descendant would close a loop.
    if (parent != -1 && isancestor(m, parent, child)) return;
    unlink(m, child);
    if (parent == -1) return;
    // unlink() has just made sure the child is among the roots, so it has to leave them before it
    // gets a parent.
    removefirst(m.roots, child);
    m.objects[static_cast<size_t>(parent)].children.push_back(child);
    m.objects[static_cast<size_t>(child)].parent = parent;
}

// Strict order by channel 0 material, then channel 0 render mode; equal faces are not after each
// other. The sorts call it with swapped arguments to get the "before" test they need.
inline bool faceafter(const Face& a, const Face& b)
{
    return a.material[0] > b.material[0] || (a.material[0] == b.material[0] && a.render0 > b.render0);
}

// Applies one step to both; returns a short name of what was done.
inline const char* step(zu_tscn3d* s, Model& m, Bytes& in)
{
    const int32_t nobj = static_cast<int32_t>(m.objects.size());
    const int32_t op = in.below(16);
    const int32_t oi = nobj ? in.below(nobj) : 0;
    zu_tobj3d* o = nobj ? &s->obj3d[oi] : nullptr;
    Object* r = nobj ? &m.objects[static_cast<size_t>(oi)] : nullptr;
    // Without an object, o and r are null, so only the append step may go on.
    if (!o && op != 0) return "none";
    switch (op) {
    case 0: {  // append an object
        if (nobj >= 12) return "none";
        const std::string name = "obj" + std::to_string(in.next());
        zu_scn3d_insertobj3d(s, name.c_str(), 0, 0, 0);
        Object ro;
        ro.name = name;
        ro.hasnormals = (in.next() & 1) != 0;  // such objects keep one normal per point
        m.objects.push_back(ro);
        // nobj was read before the append, so it is the new object's index.
        m.roots.push_back(nobj);
        return "insertobj3d";
    }
    case 1:
    case 2: {  // append points
        // Adds one to four points, stopping at 40 per object. Coordinates are whole numbers from
        // -4 to 4, exact as floats, so compare() can test them for equality.
        const int32_t k = 1 + in.below(4);
        for (int32_t i = 0; i < k && r->points.size() < 40; ++i) {
            const float x = static_cast<float>(in.below(9)) - 4, y = static_cast<float>(in.below(9)) - 4,
                        z = static_cast<float>(in.below(9)) - 4;
            zu_obj3d_insertpoint(o, x, y, z);
            r->points.push_back({x, y, z});
            if (r->hasnormals) {
                // keep one normal per point, as the normal builder does
                zu_array_insertcelldebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), 12, o->nbnormal, "model",
                                         __LINE__);
            }
        }
        return "insertpoint";
    }
    case 3: {  // delete a point
        if (r->points.empty()) return "none";
        const uint32_t p = static_cast<uint32_t>(in.below(static_cast<int32_t>(r->points.size())));
        zu_obj3d_deletepoint(o, static_cast<int32_t>(p));
        // Faces that use the point go, and higher indices move down by one. Deleting point 1 drops
        // face (0,1,2) and turns face (0,2,3) into (0,1,2).
        std::vector<Face> kept;
        for (Face& f : r->faces)
            if (std::find(f.points.begin(), f.points.end(), p) == f.points.end()) kept.push_back(f);
        for (Face& f : kept)
            for (uint32_t& q : f.points)
                if (q > p) --q;
        r->faces = kept;
        r->points.erase(r->points.begin() + p);
        return "deletepoint";
    }
    case 4:
    case 5: {  // append a triangle
        const int32_t np = static_cast<int32_t>(r->points.size());
        // Each index may be np, one past the last point; the model then expects no face to be
        // added. Repeated indices are allowed.
        const int32_t a = in.below(np + 1), b = in.below(np + 1), c = in.below(np + 1);
        zu_obj3d_insertface(o, a, b, c);
        if (a < np && b < np && c < np) {
            Face f;
            f.points = {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)};
            r->faces.push_back(f);
        }
        return "insertface";
    }
    case 6: {  // delete a face
        if (r->faces.empty()) return "none";
        const int32_t f = in.below(static_cast<int32_t>(r->faces.size()));
        zu_obj3d_deleteface(o, f);
        r->faces.erase(r->faces.begin() + f);
        return "deleteface";
    }
    case 7: {  // delete a corner
        if (r->faces.empty()) return "none";
        const int32_t f = in.below(static_cast<int32_t>(r->faces.size()));
        Face& rf = r->faces[static_cast<size_t>(f)];
        // k may be one past the last corner, which leaves the model as it is. A face stays in the
        // model even when its last corner is deleted.
        const int32_t k = in.below(static_cast<int32_t>(rf.points.size()) + 1);
        zu_obj3d_deletefacepoint(o, f, k);
        if (k < static_cast<int32_t>(rf.points.size())) rf.points.erase(rf.points.begin() + k);
        return "deletefacepoint";
    }
    case 8: {  // face material and render mode on channel 0, or another slot
        if (r->faces.empty()) return "none";
        const int32_t f = in.below(static_cast<int32_t>(r->faces.size()));
        const int32_t ch = in.below(4);
        // The index is not held below the material count, so faces may refer to materials that do
        // not exist yet.
        const int32_t mat = in.below(6);
        zu_obj3d_setfacematerial(o, f, ch, mat);
        r->faces[static_cast<size_t>(f)].material[static_cast<size_t>(ch)] = mat;
        const int32_t mode = in.below(30);
        zu_obj3d_setfacerender(o, f, 0, mode);
        // Modes 26 to 29 are expected to leave the old mode in place.
        if (mode < 26) r->faces[static_cast<size_t>(f)].render0 = static_cast<uint8_t>(mode);
        return "setface";
    }
    case 9: {  // a material (names repeat, so some inserts replace)
        const std::string name = "mat" + std::to_string(in.below(7));
        const int32_t animated = in.below(4) == 0;
        const int32_t at = zu_scn3d_insertmaterial3d(s, zu_bitmap_create(name.c_str(), 4, 4, 24), 1);
        if (animated) zu_material3d_setanimationtypetexture(&s->material[at]);
        // A repeated name keeps its row, and an animated mark once set stays set when the name is
        // inserted again without animation.
        auto it = std::find(m.materials.begin(), m.materials.end(), name);
        if (it == m.materials.end()) {
            m.materials.push_back(name);
            m.animated.push_back(animated);
        } else if (animated) {
            m.animated[static_cast<size_t>(it - m.materials.begin())] = 1;
        }
        return "insertmaterial3d";
    }
    case 10: {  // delete a material
        const int32_t n = in.below(static_cast<int32_t>(m.materials.size()) + 1);
        zu_scn3d_deletematerial3d(s, n);
        // n may be one past the last material; face indices then stay as they are.
        if (n >= static_cast<int32_t>(m.materials.size())) return "deletematerial3d";
        m.materials.erase(m.materials.begin() + n);
        m.animated.erase(m.animated.begin() + n);
        // The deleted index itself also moves down, but not below 0: deleting material 2 turns 3
        // into 2 and 2 into 1, while deleting material 0 leaves 0 at 0.
        for (Object& ob : m.objects)
            for (Face& f : ob.faces)
                for (int32_t& x : f.material)
                    if (x >= n) x = x - 1 < 0 ? 0 : x - 1;
        return "deletematerial3d";
    }
    case 11: {  // purge
        zu_scn3d_purgematerial3d(s);
        for (int32_t k = 0; k < static_cast<int32_t>(m.materials.size());) {
            // Animated materials are kept even when no face uses them. Use is looked up afresh for
            // each k, because earlier removals have renumbered the faces.
            bool used = m.animated[static_cast<size_t>(k)] != 0;
            for (const Object& ob : m.objects)
                for (const Face& f : ob.faces)
                    for (int32_t x : f.material) used = used || x == k;
            if (used) {
                ++k;
                continue;
            }
            m.materials.erase(m.materials.begin() + k);
            m.animated.erase(m.animated.begin() + k);
            // No face uses k here, so only higher indices change. k is not advanced, as the next
            // material has slid into its place.
            for (Object& ob : m.objects)
                for (Face& f : ob.faces)
                    for (int32_t& x : f.material)
                        if (x >= k) x = x - 1 < 0 ? 0 : x - 1;
        }
        return "purgematerial3d";
    }
    case 12: {  // link (sometimes to an ancestor or out of range)
        // Ranges from -1 (make it a root) to nobj, one past the last object.
        const int32_t parent = in.below(nobj + 2) - 1;
        zu_scn3d_linkobj3d(s, oi, parent);
        link(m, oi, parent);
        return "linkobj3d";
    }
    case 13: {  // delete an object
        zu_scn3d_deleteobj3d(s, oi);
        const int32_t n = oi;
        // Children pass to the deleted object's parent, or become roots, last one first: {3,4}
        // arrive as 4, 3. Each link() takes the child off this list, which ends the loop.
        Object& ro = m.objects[static_cast<size_t>(n)];
        while (!ro.children.empty()) link(m, ro.children.back(), ro.parent);
        // Takes the object out of its parent's children, so that only the roots still hold its
        // index.
        unlink(m, n);
        std::vector<int32_t> roots;
        for (int32_t x : m.roots)
            if (x != n) roots.push_back(x > n ? x - 1 : x);
        m.roots = roots;
        // Indices above n close the gap. Nothing refers to n itself any more, so the row can be
        // erased afterwards.
        for (Object& ob : m.objects) {
            if (ob.parent > n) --ob.parent;
            for (int32_t& c : ob.children)
                if (c > n) --c;
        }
        m.objects.erase(m.objects.begin() + n);
        return "deleteobj3d";
    }
    case 14: {  // sort the faces of one object
        zu_obj3d_sortface(o);
        std::stable_sort(r->faces.begin(), r->faces.end(), [](const Face& a, const Face& b) { return faceafter(b, a); });
        return "sortface";
    }
    default: {  // sort the objects
        zu_scn3d_sortobj3d(s);
        const int32_t n = nobj;
        // Faces are sorted first because the objects are then ordered by their first face.
        for (Object& ob : m.objects) std::stable_sort(ob.faces.begin(), ob.faces.end(), [](const Face& a, const Face& b) { return faceafter(b, a); });
        // Swapping at once means later comparisons use the object newly placed at i. This exchange
        // sort is not stable, so the order of equal objects depends on this exact sequence of
        // pairs. Objects without faces are passed over and keep their place.
        for (int32_t i = 0; i + 1 < n; ++i)
            for (int32_t j = i + 1; j < n; ++j) {
                Object& a = m.objects[static_cast<size_t>(i)];
                Object& b = m.objects[static_cast<size_t>(j)];
                if (a.faces.empty() || b.faces.empty() || !faceafter(a.faces[0], b.faces[0])) continue;
                // Exchanges the indices i and j in roots, parents and children, so that links
                // follow the two objects when their rows swap. A parent of -1 matches neither.
                auto swap1 = [&](int32_t& v) { v = v == i ? j : (v == j ? i : v); };
                for (int32_t& x : m.roots) swap1(x);
                for (Object& ob : m.objects) {
                    swap1(ob.parent);
                    for (int32_t& c : ob.children) swap1(c);
                }
                std::swap(a, b);
            }
        return "sortobj3d";
    }
    }
}

// Empty when the scene agrees with the model and every row keeps its
// invariants; otherwise what differs.
inline std::string compare(const zu_tscn3d* s, const Model& m)
{
    // Returns at the first difference. Counts are checked before the rows they cover, which keeps
    // the indexing below within the model's vectors.
    if (s->nbobj3d != static_cast<int32_t>(m.objects.size())) return "object count";
    if (std::vector<int32_t>(s->root, s->root + s->nbroot) != m.roots) return "roots";
    if (s->nbmaterial != static_cast<int32_t>(m.materials.size())) return "material count";
    for (int32_t i = 0; i < s->nbmaterial; ++i)
        if (m.materials[static_cast<size_t>(i)] != s->material[i].bitmap->name) return "material name";
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        const zu_tobj3d& o = s->obj3d[i];
        const Object& r = m.objects[static_cast<size_t>(i)];
        const std::string at = " of object " + std::to_string(i);
        // Runs before the object's rows are read, since the checks below follow its counts and
        // corner offsets. An empty string means no fault.
        if (const char* fault = zu_obj3d_checkinvariants(&o); *fault) return fault + at;
        if (r.name != o.name) return "name" + at;
        if (o.parent != r.parent) return "parent" + at;
        if (std::vector<int32_t>(o.child, o.child + o.nbchild) != r.children) return "children" + at;
        if (o.nbpoint != static_cast<int32_t>(r.points.size())) return "point count" + at;
        for (int32_t p = 0; p < o.nbpoint; ++p)
            for (int32_t k = 0; k < 3; ++k)
                if (o.point[3 * p + k] != r.points[static_cast<size_t>(p)][static_cast<size_t>(k)]) return "point" + at;
        if (o.nbnormal != (r.hasnormals ? o.nbpoint : 0)) return "normal count" + at;
        if (o.nbface != static_cast<int32_t>(r.faces.size())) return "face count" + at;
        for (int32_t f = 0; f < o.nbface; ++f) {
            const zu_tobj3dface& face = o.face[f];
            const Face& rf = r.faces[static_cast<size_t>(f)];
            // Collects the face's corners through firstcorner and nbcorner, so the point order is
            // compared but not where the corners lie in the shared array.
            std::vector<uint32_t> pts;
            for (uint32_t c = 0; c < face.nbcorner; ++c) pts.push_back(o.corner[face.firstcorner + c].point);
            if (pts != rf.points) return "corners of face " + std::to_string(f) + at;
            for (int32_t k = 0; k < 4; ++k)
                if (face.material[k] != rf.material[static_cast<size_t>(k)]) return "materials" + at;
            if (face.render[0] != rf.render0) return "render mode" + at;
        }
        // The model has no tree, so an object with any octree node counts as different.
        if (o.octree.nbnode != 0) return "octree" + at;
    }
    return "";
}

}  // namespace scn3dmodel
