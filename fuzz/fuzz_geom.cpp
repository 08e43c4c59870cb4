// The GEOM reader on arbitrary chunks: whatever loads is rebound to a
// generated scene, every accessor is asked about every mesh, face list and
// vertex (the addresses the driver would keep are read through), and the
// set is written back, read again and released. The harness adds the
// answers in 64 bits: any number a chunk holds sums without overflow, so a
// finding is always the engine's.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_geom_build.h"
#include "zu_geom_chunk.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"

namespace {

constexpr const char* kName = "fuzz.geo";
constexpr const char* kOut = "fuzz.out";

// Returns the bytes zu_geom_savechunck writes to the handle it is given. g may be null: the last
// seed is made that way.
std::vector<uint8_t> saved(zu_tgeom* g)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_geom_savechunck(g, h); });
}

// Objects of w x h quads (the last one a fan of five corners), with
// materials, bound buffers and driver classing.
zu_tscn3d* makescene(uint32_t seed)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create("a", 8, 8, 24), 1);
    zu_scn3d_insertmaterial3d(s, zu_bitmap_create("b", 8, 8, 24), 1);
    // The seed alone decides the scene, so a failing input rebuilds the same one. Seed 5 gives 1 +
    // 5 % 3 = 3 objects, seed 22 gives 2.
    const int32_t nbobj = 1 + int32_t(seed % 3);
    for (int32_t n = 0; n < nbobj; ++n) {
        zu_scn3d_insertobj3d(s, "o", 0, 0, 0);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        // Each object takes its size from other bits of the seed, 1 to 4 quads wide and 1 to 3
        // high. For seed 5 and n = 0, 5 >> 2 is 1 and 5 >> 5 is 0, so the object is 2 x 1.
        const int32_t w = 1 + int32_t((seed >> (2 + n)) % 4), h = 1 + int32_t((seed >> (5 + n)) % 3);
        // Both loops include their end, since w x h quads need (w + 1) x (h + 1) points. They go
        // in row by row, and the face indices below depend on that order.
        for (int32_t y = 0; y <= h; ++y)
            for (int32_t x = 0; x <= w; ++x) zu_obj3d_insertpoint(o, float(x), float(y), float((x * y) % 2));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // The corner of the quad with the lowest index. With w = 2, x = 1 and y = 0, p is
                // 1 and the triangles are 1, 2, 5 and 1, 5, 4, which share the diagonal from 1 to
                // 5.
                const int32_t p = y * (w + 1) + x;
                zu_obj3d_insertface(o, p, p + 1, p + w + 2);
                zu_obj3d_insertface(o, p, p + w + 2, p + w + 1);
                // Only the second triangle of a quad, the face inserted last, is given a material
                // here. The index is 0 or 1 in a checkerboard, matching the two materials inserted
                // above.
                zu_obj3d_setfacematerial(o, o->nbface - 1, 0, (x + y) % 2);
            }
        // Face 0 exists in every object because w and h are at least 1.
        zu_obj3d_setfacenbchannel(o, 0, 1 + int32_t(seed % 4));
        // Comes after the last point and face of the object, and zu_scn3d_checkgeom after the last
        // object, so both see finished geometry.
        zu_obj3d_makepointer(o, s);
    }
    zu_scn3d_checkgeom(s);
    return s;
}

// The answers' sum, computed in 64 bits.
float total(std::initializer_list<int64_t> answers)
{
    // The conversion to float comes only after the whole sum, so no partial sum is made in 32
    // bits.
    int64_t sum = 0;
    for (const int64_t a : answers) sum += a;
    return float(sum);
}

// Visits all that can be reached from a set and deliberately steps outside each range: one mesh
// and one face list too many, and vertices from -1 to the count itself. Whatever a lookup returns
// there goes straight into the accessors, which have to cope with it. The sum exists so that the
// values read are used.
float touch(zu_tgeom* g)
{
    float sum = 0;
    zu_geom_getscn3d(g);
    for (int32_t m = 0; m < zu_geom_getnbmesh(g) + 1; ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(g, m);
        zu_geom_meshgetobj3d(mesh);
        sum += total({zu_geom_meshgetnumobj3d(mesh), zu_geom_meshgetnbface(mesh), zu_geom_meshgetnbtriangle(mesh)});
        zu_tgeomfacelist* walk = zu_geom_meshgetindexedfacelist(mesh, 0);
        for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(mesh) + 1; ++i) {
            zu_tgeomfacelist* l = zu_geom_meshgetindexedfacelist(mesh, i);
            // Following the next links must give the same face list as asking by index, also one
            // step past the last, where the link from the last list is compared with the lookup at
            // the count.
            if (walk != l) __builtin_trap();
            walk = zu_geom_getnextfacelist(l);
            sum += zu_geom_facelistgetalpha(l) + float(zu_geom_facelistgetrender(l)) +
                   float(zu_geom_facelistgetnummaterial3d(l));
            zu_geom_facelistgetmaterial3d(l);
            sum += total({zu_geom_facelistgettriangleid(l), zu_geom_facelistgetfanid(l), zu_geom_facelistgetstripid(l)});
            // Each setter receives what its own getter has just returned, so the later reads work
            // on unchanged pointers.
            zu_geom_facelistsettrianglepointer(l, zu_geom_facelistgettrianglepointer(l));
            zu_geom_facelistsetfanpointer(l, zu_geom_facelistgetfanpointer(l));
            zu_geom_facelistsetstrippointer(l, zu_geom_facelistgetstrippointer(l));
            using getter = zu_tgeomvertex* (*)(zu_tgeomfacelist*, int32_t);
            using counter = int32_t (*)(zu_tgeomfacelist*, int32_t);
            // Pairs each kind of primitive with its count, its vertex lookup and its primitive
            // count, so that one loop serves triangles, fans and strips alike.
            const struct {
                int32_t n;
                getter get;
                counter primitive;
            } lists[] = {
                {zu_geom_facelistgetnbtriangle(l), zu_geom_facelistgetindexedtriangle,
                 zu_geom_facelistgettriangleprimitivecount},
                {zu_geom_facelistgetnbfan(l), zu_geom_facelistgetindexedfan, zu_geom_facelistgetfanprimitivecount},
                {zu_geom_facelistgetnbstrip(l), zu_geom_facelistgetindexedstrip,
                 zu_geom_facelistgetstripprimitivecount},
            };
            for (const auto& x : lists)
                for (int32_t k = -1; k <= x.n; ++k) {
                    zu_tgeomvertex* v = x.get(l, k);
                    sum += total({x.primitive(l, k), zu_geom_vertexgetflag(v), zu_geom_vertexgetchannel(v),
                                  zu_geom_vertexgetfaceindex(v), zu_geom_vertexgetpointfaceindex(v),
                                  zu_geom_vertexgetpointindex(v)});
                    float a = 0, b = 0, c = 0;
                    zu_geom_vertexgetpos(v, &a, &b, &c);
                    zu_geom_vertexgetcolor(v, &a, &b, &c);
                    zu_geom_vertexgetcoordmap(v, &a, &b);
                    // A null pointer means there is nothing to read. Otherwise the address is read
                    // through, so an index from the file that leads outside the scene's arrays
                    // shows up as a bad access.
                    if (const float* p = zu_geom_vertexgetpospointer(mesh, v)) sum += p[0] + p[1] + p[2];
                    // The first and the last of the four colour bytes, which touches both ends of
                    // the colour.
                    if (const uint8_t* p = zu_geom_vertexgetfacecolorpointer(mesh, v)) sum += float(p[0] + p[3]);
                    if (const uint8_t* p = zu_geom_vertexgetcolorpointer(mesh, v)) sum += float(p[0] + p[3]);
                    if (const float* p = zu_geom_vertexgetcoordmappointer(mesh, v)) {
                        // The two coordinates of a channel lie four floats apart: channel 2 reads
                        // p[2] and p[6].
                        const int32_t ch = zu_geom_vertexgetchannel(v);
                        sum += p[ch] + p[ch + 4];
                    }
                }
        }
    }
    return sum;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    // Larger inputs are skipped; the limit of 4 MiB also keeps the size within int32_t.
    if (size > (1u << 22)) return 0;
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_tgeom* g = zu_geom_load(kName);
    // The file goes away before the set is used, and its name is free for the second load further
    // down.
    zu_filememory_uninstall(kName);
    if (g) {
        // An FNV-1a hash over the whole input, with unsigned wrap-around. Changing a byte of the
        // chunk can therefore also change the scene it is bound to.
        uint32_t seed = 2166136261u;
        for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
        zu_tscn3d* s = makescene(seed);
        // Asked once before the generated scene is bound and once after, since the accessors have
        // to answer in both states.
        touch(g);
        zu_geom_updatescn3d(g, s);
        // The volatile store keeps the compiler from dropping the reads in touch as unused.
        volatile float sink = touch(g);
        (void)sink;
        const std::vector<uint8_t> again = saved(g);
        // The added reference keeps g alive through the first zu_geom_free, so that its vertices
        // can be released and the set asked again without them. The second free gives up the last
        // reference.
        zu_geom_addref(g);
        zu_geom_free(g);
        zu_geom_freevertex(g);
        touch(g);
        zu_geom_free(g);
        // again has to stay alive until the name is uninstalled, as the installed file is given
        // its buffer.
        zu_filememory_directinstall(kName, again.data(), static_cast<int32_t>(again.size()));
        zu_geom_free(zu_geom_load(kName));
        zu_filememory_uninstall(kName);
        // The scene goes last, after the set that was bound to it.
        zu_scn3d_free(s);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Sets built by the engine over generated scenes, in every build mode.
    for (uint32_t seed : {5u, 22u, 71u})
        for (int32_t mode = 1; mode <= 4; ++mode) {
            zu_tscn3d* s = makescene(seed);
            zu_tgeom* g = zu_geom_new(s, mode);
            seeds.push_back(saved(g));
            // The set is freed before the scene it was built from.
            zu_geom_free(g);
            zu_scn3d_free(s);
        }
    // A set whose face lists name the largest ids: their sum passes 32 bits.
    {
        zu_tscn3d* s = makescene(5);
        zu_tgeom* g = zu_geom_new(s, 1);
        for (int32_t m = 0; m < zu_geom_getnbmesh(g); ++m) {
            zu_tgeommesh* mesh = zu_geom_getindexedmesh(g, m);
            for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(mesh); ++i) {
                zu_tgeomfacelist* l = zu_geom_meshgetindexedfacelist(mesh, i);
                // With all three ids at INT32_MAX, touch adds up 6442450941, which fits the 64-bit
                // sum of total but not 32 bits.
                zu_geom_facelistsettriangleid(l, INT32_MAX);
                zu_geom_facelistsetfanid(l, INT32_MAX);
                zu_geom_facelistsetstripid(l, INT32_MAX);
            }
        }
        seeds.push_back(saved(g));
        zu_geom_free(g);
        zu_scn3d_free(s);
    }
    seeds.push_back(saved(nullptr));
    zu_file_reset();
}
