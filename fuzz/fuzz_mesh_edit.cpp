// Mesh editing on arbitrary bytes: the bytes become edit steps (objects,
// points, faces, corners, materials, links, sorts) applied to a scene and to
// the plain reference model of the scene tests; after every step the two must
// agree and every row keep its invariants, else the input is kept. Each step
// also reads the geometry back through the getters, normals and inside tests.
// Then the scene-wide tools (projections, boxes and spheres, merge, copy,
// explosion, weld, scale, decimation, trianglify, ngonify) run on the small
// scene built, read again from the start of the bytes, with a welding size
// from them; after each the rows keep their invariants and the forest holds.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "zu_scn3dmodel.h"
#include "zu_field.h"
#include "zu_fuzzseeds.h"
#include "zu_material3d.h"
#include "zu_obj3d_project.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_merge.h"
#include "zu_scn3d_primitive.h"
#include "zu_scn3d_trianglify.h"
#include "zu_scn3d_weld.h"
#include "zu_sys.h"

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

// Empty when every row keeps its invariants and the forest is whole.
std::string toolfault(const zu_tscn3d* s)
{
    const int32_t n = s->nbobj3d;
    std::vector<int32_t> seen(static_cast<size_t>(n), 0);
    for (int32_t r = 0; r < s->nbroot; ++r) {
        const int32_t i = s->root[r];
        if (i < 0 || i >= n || s->obj3d[i].parent != -1) return "root";
        ++seen[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i < n; ++i) {
        if (const char* fault = zu_obj3d_checkinvariants(&s->obj3d[i]); *fault) return fault;
        for (int32_t c = 0; c < s->obj3d[i].nbchild; ++c) {
            const int32_t k = s->obj3d[i].child[c];
            if (k < 0 || k >= n || s->obj3d[k].parent != i) return "child";
            ++seen[static_cast<size_t>(k)];
        }
    }
    for (int32_t v : seen)
        if (v != 1) return "object listed " + std::to_string(v) + " times";
    return "";
}

int32_t facecount(const zu_tscn3d* s)
{
    int32_t n = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) n += s->obj3d[i].nbface;
    return n;
}

// One tool on the scene; the name of what ran.
const char* tool(zu_tscn3d* s, scn3dmodel::Bytes& in)
{
    const int32_t n = s->nbobj3d;
    const int32_t oi = in.below(n + 1);  // n: out of range
    zu_tobj3d* o = oi < n ? &s->obj3d[oi] : nullptr;
    const int32_t channel = in.below(7) - 2;
    const int32_t material = in.below(s->nbmaterial + 1);
    const float size = static_cast<float>(in.below(5)) * 0.5f;
    switch (in.below(13)) {
    case 0: zu_obj3d_facemap(o, channel); return "facemap";
    case 1: zu_obj3d_cubemap(o, channel); return "cubemap";
    case 2: zu_obj3d_spheremap(o, channel); return "spheremap";
    case 3:
        if (n >= 16) return "none";
        zu_scn3d_createbox(s, "box", material, in.below(26), 255, 1, 2, 3, size, 0, -size, size, 1, size + 0.5f);
        return "createbox";
    case 4:
        if (n >= 16) return "none";
        zu_scn3d_createsphere(s, "ball", in.below(6), material, in.below(26), 255, 1, 2, 3, 0, size, 0, size);
        return "createsphere";
    case 5: {
        if (n >= 12 || facecount(s) > 120) return "none";
        if (in.below(2) == 0) {
            zu_scn3d_mergescn3d(s, s);
        } else {
            zu_tscn3d* other = zu_scn3d_new();
            zu_scn3d_createbox(other, "other", 0, 2, 255, 1, 2, 3, 1, 1, 1, 1, 1, 1);
            zu_scn3d_mergescn3d(s, other);
            zu_scn3d_free(other);
        }
        return "mergescn3d";
    }
    case 6:
        if (n >= 16) return "none";
        zu_scn3d_copyobj3d(s, oi);
        return "copyobj3d";
    case 7: zu_scn3d_explodeobj3d(s, oi, 0.5f + static_cast<float>(in.below(8))); return "explodeobj3d";
    case 8: zu_scn3d_weld(s); return "weld";
    case 9: zu_scn3d_scale(s, static_cast<float>(in.below(5)) - 1.5f); return "scale";
    case 10:
        if (facecount(s) > 40) return "none";
        zu_scn3d_optimizeface(s, in.below(facecount(s) + 2));
        return "optimizeface";
    case 11: zu_scn3d_trianglify(s); return "trianglify";
    default: zu_scn3d_ngonify(s, in.below(3)); return "ngonify";
    }
}

void tools(zu_tscn3d* s, const uint8_t* data, size_t size)
{
    // Small scenes only (the welds are quadratic in the points), and of the
    // longer inputs one in four, so that the regression run of the seeds'
    // many truncations and flips stays short (each tool opens the progress
    // window, whose bitmap is packed).
    uint32_t sum = static_cast<uint32_t>(size);
    for (size_t i = 0; i < size; ++i) sum += data[i];
    if (size >= 64 && sum % 4 != 0) return;
    int32_t points = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) points += s->obj3d[i].nbpoint;
    if (points > 160 || facecount(s) > 64) return;
    scn3dmodel::Bytes in(data, size);
    zu_tfield* settings = zu_field_new();
    const std::string weld = std::to_string(in.below(5) * 64);  // 0 to 1.0
    zu_field_insertkey(settings, "importer_weldingsize", weld.c_str(), "");
    zu_field_insertkey(settings, "importer_optimizationlevel", in.below(2) ? "2" : "0", "");
    zu_tfield* before = zu_sys_getfield();
    zu_sys_setfield(settings);
    const int32_t steps = 1 + in.below(4);
    for (int32_t i = 0; i < steps; ++i) {
        const char* what = tool(s, in);
        const std::string fault = toolfault(s);
        if (!fault.empty()) {
            std::fprintf(stderr, "tool %d (%s): %s\n", i, what, fault.c_str());
            std::abort();
        }
    }
    zu_sys_setfield(before);
    zu_field_free(settings);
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
    tools(s, data, size);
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
