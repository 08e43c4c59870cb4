// Worlds of solid boxes for the tests (and benchmarks) of what moves through
// a level: one sector whose scene holds the boxes (flat, opaque, faces
// outward), each of collision id every bit so that any mask sees it, with
// the face octrees and the sector octree built. The caller frees the world
// (or hands it to a level).
//
// y grows downward: a box's top face, normal (0, -1, 0), lies at its centre
// y minus its half height.
#pragma once
#include <cstdint>
#include <vector>

#include "zu_obj3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"

struct zu_testbox {
    const char* name;
    float x, y, z;     // centre
    float hx, hy, hz;  // half sizes
};

inline zu_tworld3d* zu_testboxworld(const std::vector<zu_testbox>& boxes)
{
    zu_tworld3d* w = zu_world3d_new("boxes");
    zu_tscn3d* s = zu_scn3d_new();
    for (const zu_testbox& b : boxes) {
        zu_scn3d_createbox(s, b.name, 0, 2, 0, 255, 255, 255, b.x, b.y, b.z, b.hx, b.hy, b.hz);
        zu_obj3d_setcollisionid(&s->obj3d[s->nbobj3d - 1], ~0u);
    }
    zu_world3d_insertsector(w, s);
    zu_world3d_insertoctree(w);
    return w;
}

// A floor whose top lies at y, reaching half out on x and z round the
// origin, 100 deep.
//
// The world's tests normalise with the engine's fast square root, exact for
// powers of 4: a face whose sides are powers of 2 has an exact unit normal,
// and the height a test finds on it is exact to the float's precision (on
// other faces the radius a test moves the point out by is off by up to a
// few per cent).
inline zu_testbox zu_testfloor(float y, float half = 65536.0f)
{
    return {"floor", 0.0f, y + 50.0f, 0.0f, half, 50.0f, half};
}
