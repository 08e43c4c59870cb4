// Helpers of the octree tests, the OTRE fuzz target and the octree
// benchmark: mesh objects filled row by row (a terrain of triangles and
// small random meshes), an owner of plain boxes with its insert callback,
// chunk bytes built by hand, and the tree's structural invariants.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_chunkbytes.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_obj3d.h"
#include "zu_testdice.h"
#include "zu_octree.h"
#include "zu_xarray.h"

namespace octreetest {

using namespace chunkbytes;

// One row of an OTRE NODE body as the writer of a given version lays it out.
struct rowspec {
    int32_t level;
    float pos[3];
    float size[3];  // one value only (size[0]) before version 6224
    float sphere;
    std::vector<int32_t> child, include;
};

inline Bytes otre(int32_t version, int32_t levels, const std::vector<rowspec>& rows, const std::vector<int32_t>& excl)
{
    Bytes node;
    put32(node, uint32_t(rows.size()));
    for (const rowspec& r : rows) {
        put32(node, uint32_t(r.level));
        for (float f : r.pos) putfloat(node, f);
        putfloat(node, r.size[0]);
        if (version >= 6224) {
            putfloat(node, r.size[1]);
            putfloat(node, r.size[2]);
        }
        putfloat(node, r.sphere);
        put32(node, uint32_t(r.child.size()));
        put32(node, uint32_t(r.include.size()));
        for (int32_t c : r.child) put32(node, uint32_t(c));
        for (int32_t i : r.include) put32(node, uint32_t(i));
    }
    Bytes ex;
    put32(ex, uint32_t(excl.size()));
    for (int32_t e : excl) put32(ex, uint32_t(e));
    return chunk("OTRE", cat({intchunk("VERS", version), intchunk("LEVL", levels), chunk("NODE", node),
                              chunk("EXCL", ex)}));
}

// A mesh object whose rows live in vectors of the test (never freed by the
// engine).
struct mesh {
    std::vector<float> point;
    std::vector<zu_tobj3dface> face;
    std::vector<zu_tobj3dpointface> corner;
    zu_tobj3d object{};

    void addtriangle(uint32_t a, uint32_t b, uint32_t c)
    {
        zu_tobj3dface f{};
        f.nbcorner = 3;
        f.nbchannel = 1;
        f.firstcorner = uint32_t(corner.size());
        face.push_back(f);
        for (uint32_t p : {a, b, c}) {
            zu_tobj3dpointface k{};
            k.point = p;
            corner.push_back(k);
        }
    }
    uint32_t addpoint(float x, float y, float z)
    {
        point.insert(point.end(), {x, y, z});
        return uint32_t(point.size() / 3 - 1);
    }
    // Points the object's rows at the vectors and sets its box.
    zu_tobj3d* bind()
    {
        object.nbpoint = int32_t(point.size() / 3);
        object.point = point.data();
        object.nbface = int32_t(face.size());
        object.face = face.data();
        object.nbcorner = int32_t(corner.size());
        object.corner = corner.data();
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        for (size_t i = 0; i < point.size(); ++i) {
            const size_t a = i % 3;
            lo[a] = i < 3 ? point[i] : std::fmin(lo[a], point[i]);
            hi[a] = i < 3 ? point[i] : std::fmax(hi[a], point[i]);
        }
        object.sphposx = (lo[0] + hi[0]) * 0.5f;
        object.sphposy = (lo[1] + hi[1]) * 0.5f;
        object.sphposz = (lo[2] + hi[2]) * 0.5f;
        object.sizex = (hi[0] - lo[0]) * 0.5f;
        object.sizey = (hi[1] - lo[1]) * 0.5f;
        object.sizez = (hi[2] - lo[2]) * 0.5f;
        return &object;
    }
    float centre(int a) const
    {
        const float p[3] = {object.posx, object.posy, object.posz};
        const float s[3] = {object.sphposx, object.sphposy, object.sphposz};
        return p[a] + s[a];
    }
};

using rng = zu_testdice;

// A terrain of n x n cells of two triangles (2 n^2 faces), cell size 4,
// heights a smooth swell with a little noise; faces in row order.
inline void terrain(mesh& m, int32_t n, uint32_t seed = 7)
{
    rng r{seed};
    for (int32_t j = 0; j <= n; ++j)
        for (int32_t i = 0; i <= n; ++i)
            m.addpoint(float(i) * 4.0f,
                       8.0f * std::sin(float(i) * 0.11f) * std::cos(float(j) * 0.07f) + r.uniform(-0.5f, 0.5f),
                       float(j) * 4.0f);
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t a = uint32_t(j * (n + 1) + i), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
            m.addtriangle(a, b, c);
            m.addtriangle(b, d, c);
        }
    m.bind();
}

// Random triangles of random sizes scattered in a box of half size 60.
inline void scatter(mesh& m, int32_t faces, uint32_t seed)
{
    rng r{seed};
    for (int32_t f = 0; f < faces; ++f) {
        const float cx = r.uniform(-60, 60), cy = r.uniform(-60, 60), cz = r.uniform(-60, 60);
        const float s = r.uniform(0.2f, 12.0f);
        const uint32_t a = m.addpoint(cx + r.uniform(-s, s), cy + r.uniform(-s, s), cz + r.uniform(-s, s));
        const uint32_t b = m.addpoint(cx + r.uniform(-s, s), cy + r.uniform(-s, s), cz + r.uniform(-s, s));
        const uint32_t c = m.addpoint(cx + r.uniform(-s, s), cy + r.uniform(-s, s), cz + r.uniform(-s, s));
        m.addtriangle(a, b, c);
    }
    m.bind();
}

// The structural invariants of a built or loaded tree; "" when they hold.
inline std::string invariants(const zu_toctree* t, bool built)
{
    if (!t) return "null";
    std::vector<int32_t> parents(size_t(t->nbnode), -1);
    for (int32_t i = 0; i < t->nbnode; ++i) {
        const zu_toctreenode& n = t->node[i];
        for (int32_t k = 0; k < n.nbchild; ++k) {
            const int32_t c = n.child[k].index;
            if (c <= i || c >= t->nbnode) return "child row " + std::to_string(c) + " not after " + std::to_string(i);
            if (k > 0 && c != n.child[k - 1].index + 1) return "children not consecutive";
            if (parents[size_t(c)] >= 0) return "row a child twice";
            parents[size_t(c)] = i;
            if (t->node[c].level != n.level + 1) return "level";
            if (n.child[k].pointer != &t->node[c]) return "child pointer";
        }
        if (built && n.nbchild == 0 && n.nbinclude == 0) return "empty leaf " + std::to_string(i);
    }
    return "";
}

}  // namespace octreetest
