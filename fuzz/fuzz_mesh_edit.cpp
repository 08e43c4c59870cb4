// Mesh editing on arbitrary bytes: the bytes become edit steps (objects,
// points, faces, corners, materials, links, sorts) applied to a scene and to
// the plain reference model of the scene tests; after every step the two must
// agree and every row keep its invariants, else the input is kept. Each step
// also reads the geometry back through the getters, normals and inside tests.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "zu_scn3dmodel.h"
#include "zu_fuzzseeds.h"
#include "zu_material3d.h"
#include "zu_scn3d_life.h"

namespace {

constexpr int32_t kMaxSteps = 400;

void readback(zu_tscn3d* s, scn3dmodel::Bytes& in)
{
    if (s->nbobj3d < 1) return;
    zu_tobj3d* o = &s->obj3d[in.below(s->nbobj3d)];
    zu_obj3d_makepointer(o, s);
    const int32_t f = in.below(o->nbface + 1);
    const int32_t k = in.below(8);
    float x, y, z, u, v;
    zu_obj3d_getnormalface(o, f, &x, &y, &z);
    zu_obj3d_getnormalfacepoint(o, f, k, &x, &y, &z);
    zu_obj3d_getfacecenter(o, f, &x, &y, &z);
    zu_obj3d_getpointface(o, f, k, &x, &y, &z);
    zu_obj3d_getpointfacecoordmap(o, f, in.below(5), k, &u, &v);
    zu_obj3d_setpointfacecoordmap(o, f, in.below(5), k, 1e30f, -1e30f);
    zu_obj3d_setfacenbchannel(o, f, in.below(6));
    zu_obj3d_getpointdst3d(o, in.below(o->nbpoint + 1), &x, &y, &z);
    o->sphradius = 100.0f;
    const float a = static_cast<float>(in.below(9)) - 4, b = static_cast<float>(in.below(9)) - 4;
    (void)zu_obj3d_testcol3dinsidesrc(o, in.below(5) - 1, a, b, 0, b, a, 1);
    (void)zu_obj3d_testcol3dinsidedst(o, in.below(5) - 1, a, b, 0, b, a, 1);
    float box[6];
    zu_scn3d_calculatebox(s, &box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_tscn3d* s = zu_scn3d_new();
    scn3dmodel::Model m;
    scn3dmodel::Bytes in(data, size);
    for (int32_t i = 0; i < kMaxSteps && !in.done(); ++i) {
        const char* what = scn3dmodel::step(s, m, in);
        const std::string fault = scn3dmodel::compare(s, m);
        if (!fault.empty()) {
            std::fprintf(stderr, "step %d (%s): %s\n", i, what, fault.c_str());
            std::abort();
        }
        if (in.below(4) == 0) readback(s, in);
    }
    zu_scn3d_free(s);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The model test's byte streams (cut shorter), and one that builds a
    // forest and sorts it.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes(3000);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        seeds.push_back(bytes);
    }
    seeds.push_back({0, 1, 0, 2, 0, 3, 1, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 0, 0, 1, 2, 12, 1, 1, 12, 2, 2, 15, 0,
                     13, 1, 14, 0});
}
