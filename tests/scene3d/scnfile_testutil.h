// The scene file tests' helpers: loading and saving through memory files and
// the comparison of every stored field of two scenes (shared by the file, the
// forge and the gate tests).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_chunkbytes.h"
#include "zu_field.h"
#include "zu_filechunck.h"
#include "zu_geom_chunk.h"
#include "zu_material3d.h"
#include "zu_octree_chunk.h"
#include "zu_scn3d_chunk.h"

namespace scnchunktest {

using namespace chunkbytes;

// Nothing here frees the scene that comes back, so the caller has to.
inline zu_tscn3d* load(const Bytes& bytes)
{
    return readfrom(bytes, [](int32_t h, int32_t n) { return zu_scn3d_loadchunck(h, n, 0); });
}

inline Bytes save(zu_tscn3d* s)
{
    return written([&](int32_t h) { zu_scn3d_savechunck(s, h); });
}

// Gives a record's saved form, so that two records can be compared by content and not by address.
// The saver's result is dropped: a save that fails shows only in the bytes it wrote.
template <class T>
inline Bytes savedwith(T* record, int32_t (*saver)(T*, int32_t))
{
    return written([&](int32_t h) { saver(record, h); });
}

inline Bytes bitmapbytes(zu_tbitmap* b)
{
    return written([&](int32_t h) { zu_bitmap_savechunck(b, h); });
}

// Tries each byte offset, not just chunk starts, so the same four bytes inside a chunk's body
// match too. The tag must have at least four characters.
inline bool hastag(const Bytes& b, const char* tag)
{
    // Adding 4 to i, not taking it from the unsigned size, keeps buffers under four bytes from
    // wrapping round. Six bytes give offsets 0, 1 and 2.
    for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], tag, 4) == 0) return true;
    return false;
}

// A null array and a count of zero both become an empty vector, so they compare equal.
template <class T>
std::vector<T> rowsof(const T* data, int32_t n)
{
    return data && n > 0 ? std::vector<T>(data, data + n) : std::vector<T>{};
}

// The count is in points of three floats: n = 4 copies 12 floats.
inline std::vector<float> floatsof(const float* data, int32_t n) { return rowsof(data, n * 3); }

inline bool samebytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Compares raw memory, so a pointer inside T would be compared by address and padding counts as
// well. With no rows neither pointer is read, so both may be null.
template <class T>
inline bool samerows(const T* a, int32_t na, const T* b, int32_t nb)
{
    if (na != nb) return false;
    for (int32_t i = 0; i < na; ++i)
        if (!samebytes(&a[i], &b[i], sizeof(T))) return false;
    return true;
}

// Every stored field of the two scenes; the depth words are not stored and
// read back as 0, the scene's own field tree is not stored.
inline void expectsame(zu_tscn3d* a, zu_tscn3d* b)
{
    EXPECT_STREQ(a->name, b->name);
    EXPECT_EQ(a->flag, b->flag);
    EXPECT_EQ(a->nbkeymax, b->nbkeymax);
    EXPECT_EQ(a->cameraspeed, b->cameraspeed);
    EXPECT_EQ(a->quaternspeed, b->quaternspeed);
    EXPECT_EQ(a->morphspeed, b->morphspeed);
    // The arguments can't be swapped: b is the scene read back, and this check and the one on
    // depth hold for it alone.
    EXPECT_EQ(b->field, nullptr);
    // The loop below indexes b by a's count, so a mismatch has to end the function here.
    ASSERT_EQ(a->nbmaterial, b->nbmaterial);
    for (int32_t m = 0; m < a->nbmaterial; ++m) {
        const zu_tmaterial3d &x = a->material[m], &y = b->material[m];
        EXPECT_EQ(x.animtype, y.animtype) << m;
        EXPECT_EQ(x.flags, y.flags) << m;
        EXPECT_EQ(x.animspeed, y.animspeed) << m;
        EXPECT_EQ(x.blocksizex, y.blocksizex) << m;
        EXPECT_EQ(x.blocksizey, y.blocksizey) << m;
        EXPECT_EQ(bitmapbytes(x.bitmap), bitmapbytes(y.bitmap)) << m;
    }
    ASSERT_EQ(a->nbobj3d, b->nbobj3d);
    for (int32_t i = 0; i < a->nbobj3d; ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        zu_tobj3d &x = a->obj3d[i], &y = b->obj3d[i];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(x.flag, y.flag);
        EXPECT_EQ(x.parent, y.parent);
        EXPECT_EQ(rowsof(x.child, x.nbchild), rowsof(y.child, y.nbchild));
        EXPECT_EQ(x.collisionid, y.collisionid);
        EXPECT_EQ(x.zlimit, y.zlimit);
        // Floats are compared exactly, with no tolerance; one vector puts all ten values into a
        // single failure message.
        EXPECT_EQ(std::vector<float>({x.posx, x.posy, x.posz, x.sphposx, x.sphposy, x.sphposz, x.sphradius, x.sizex,
                                      x.sizey, x.sizez}),
                  std::vector<float>({y.posx, y.posy, y.posz, y.sphposx, y.sphposy, y.sphposz, y.sphradius, y.sizex,
                                      y.sizey, y.sizez}));
        EXPECT_EQ(floatsof(x.point, x.nbpoint), floatsof(y.point, y.nbpoint));
        EXPECT_EQ(floatsof(x.normal, x.nbnormal), floatsof(y.normal, y.nbnormal));
        EXPECT_EQ(x.nbmorph, y.nbmorph);
        EXPECT_EQ(floatsof(x.morphpoint, x.nbmorphpoint), floatsof(y.morphpoint, y.nbmorphpoint));
        EXPECT_EQ(floatsof(x.morphnormal, x.nbmorphnormal), floatsof(y.morphnormal, y.nbmorphnormal));
        ASSERT_EQ(x.nbface, y.nbface);
        for (int32_t f = 0; f < x.nbface; ++f) {
            // A copy is changed, so a's own face keeps its depth word while the byte comparison
            // sees 0 on both sides.
            zu_tobj3dface fx = x.face[f];
            fx.depth = 0;
            EXPECT_EQ(y.face[f].depth, 0);
            EXPECT_TRUE(samebytes(&fx, &y.face[f], sizeof fx)) << "face " << f;
        }
        EXPECT_TRUE(samerows(x.corner, x.nbcorner, y.corner, y.nbcorner));
        EXPECT_TRUE(samerows(x.quaternkey, x.nbquaternkey, y.quaternkey, y.nbquaternkey));
        EXPECT_EQ(savedwith(&x.octree, zu_octree_savechunck), savedwith(&y.octree, zu_octree_savechunck));
        EXPECT_EQ(savedwith(x.field, zu_field_savechunck), savedwith(y.field, zu_field_savechunck));
        // The back pointer must lead to the loaded scene itself, hence b and not x.scene.
        EXPECT_EQ(y.scene, b);
    }
    // The order of the roots counts, as does that of the children above.
    EXPECT_EQ(rowsof(a->root, a->nbroot), rowsof(b->root, b->nbroot));
    EXPECT_TRUE(samerows(a->camerakey, a->nbcamerakey, b->camerakey, b->nbcamerakey));
    EXPECT_EQ(savedwith(a->geom, zu_geom_savechunck), savedwith(b->geom, zu_geom_savechunck));
}

}  // namespace scnchunktest
