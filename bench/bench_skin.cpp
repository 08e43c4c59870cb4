// An animated character's per-frame processing, timed in every iteration
// beside the plain loop a caller would write instead.
//
// BM_SkinProcess: zu_skin_process of the forge's character (the sample
// model's level 0: 16 parts, about 1,900 points, its welded neck and sleeves
// closed by weld links, its animations end to end) while it blends from one
// pose to another at weight 0.5, the level blending on the points.
// Argument 0 is the collision transform (mode 0: scene-space points), 1 the
// screen transform (mode 1: camera-space and projected points and the
// normals). Beside it, over a second copy of the character: for each part
// the key interpolation at both counters, the part's matrices, the same
// pipeline routines (zu_eng3d_rotatepts2d / 3d, then their blending forms)
// and the weld arithmetic over flat link arrays. Both sides must leave the
// same points (checked before timing). At most 1.5 is the aim. The counter
// "characters/frame" is how many characters one 16.7 ms frame processes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zu_base.h"
#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_forge_character.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_screen.h"
#include "zu_skin.h"
#include "zu_world3d.h"

namespace {

constexpr float kWeight = 0.5f;
constexpr uint32_t kCounter = 37u << 8 | 0x40u, kBlendCounter = 12u << 8 | 0xc0u;  // keys 37.25 and 12.75

// A 640 x 528 screen and the software renderer's screen-space road (nothing
// is drawn: both modes only transform).
void renderer()
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(640, 528, 16, -1, "");
    }
    if (!zu_eng3d_isinstalled()) zu_eng3d_install(0, 4096);
}

// The forge's character (the sample model's body, three levels of detail,
// its welded parts welded, its three animations end to end), built through
// the level; level 0 is processed. Its key speed is set to 256 so that a
// counter counts 1/256 keys, as the constants above do.
zu_tskin* forgeskin(zu_tbase* level)
{
    zu_tmodel* model = zu_forge_charactermodel(level);
    zu_tskin* skin = zu_model_getskin(model);
    if (!skin || !skin->scn3d[0]) {
        std::fprintf(stderr, "the forge character could not be built\n");
        std::abort();
    }
    zu_tscn3d* s = skin->scn3d[0];
    s->quaternspeed = 256;
    s->flag |= ZU_SCN3D_SCENEMATRIX;
    for (int32_t i = 0; i < s->nbobj3d; ++i) s->obj3d[i].sphradius = 400.0f;  // never culled
    return skin;
}

// The plain side's welds: one flat array of links per row.
struct Row {
    int32_t a, b;
    std::vector<zu_tskinweldlink> links;
};

std::vector<Row> flatten(zu_tskin* skin)
{
    std::vector<Row> rows;
    for (int32_t r = 0; r < zu_skin_getnbweld(skin, 0); ++r) {
        Row row{zu_skin_weldgetsrcobj3d(skin, 0, r), zu_skin_weldgetdstobj3d(skin, 0, r), {}};
        for (int32_t l = 0; l < zu_skin_weldgetnbvertexlink(skin, 0, r); ++l)
            row.links.push_back(
                {zu_skin_weldgetsrcvertexlink(skin, 0, r, l), zu_skin_weldgetdstvertexlink(skin, 0, r, l)});
        rows.push_back(std::move(row));
    }
    return rows;
}

zu_tmatrix product(const zu_tmatrix& a, const zu_tmatrix& b)  // a x b
{
    zu_tmatrix out{};
    zu_math_matrixmul(&b, &a, &out);
    return out;
}

zu_tquatern keyat(const zu_tobj3d& o, uint32_t u)
{
    const uint32_t p = u * 256u, n = static_cast<uint32_t>(o.nbquaternkey);
    if (n == 0) return {0, 0, 0, 0, 0, 0, 1};
    const uint32_t k = (p >> 16) % n, k2 = k + 1 >= n ? 0 : k + 1;
    const zu_tquaternkey& a = o.quaternkey[k];
    const zu_tquaternkey& b = o.quaternkey[k2];
    const zu_tquatern qa{a.posx, a.posy, a.posz, a.angx, a.angy, a.angz, a.angw};
    const zu_tquatern qb{b.posx, b.posy, b.posz, b.angx, b.angy, b.angz, b.angw};
    zu_tquatern q{};
    zu_math_quaterninterpol(&qa, &qb, &q, static_cast<float>((p >> 8) & 255u) / 256.0f);
    return q;
}

void average(float* a, float* b)
{
    for (int32_t i = 0; i < 3; ++i) a[i] = (a[i] + b[i]) * 0.5f, b[i] = a[i];
}

// The plain frame: the same arithmetic written over the character's arrays.
void plainframe(zu_tscn3d* s, const std::vector<Row>& rows, const zu_tworld3d* w, bool screen)
{
    zu_tmatrix cam{};
    float cx = 0, cy = 0, cz = 0;
    if (screen) {
        cam = w->cameramatrix;
        cx = w->camposx, cy = w->camposy, cz = w->camposz;
    } else {
        zu_math_matrixsetidentity(&cam);
    }
    zu_tmatrix scene{};
    zu_math_matrixsetidentity(&scene);
    for (int32_t pass = 0; pass < 2; ++pass) {
        const uint32_t u = pass == 0 ? kBlendCounter : kCounter;
        for (int32_t i = s->nbobj3d - 1; i >= 0; --i) {
            zu_tobj3d& o = s->obj3d[i];
            const zu_tquatern q = keyat(o, u);
            zu_tmatrix r{};
            zu_math_quaterntomatrix(&q, &r);
            float ax, ay, az;
            zu_math_matrixtransform3d(&scene, q.posx, q.posy, q.posz, &ax, &ay, &az);
            zu_teng3dtransform t{};
            t.matrix = product(cam, product(scene, r));
            zu_math_matrixtransform3d(&cam, ax - cx, ay - cy, az - cz, &t.transx, &t.transy, &t.transz);
            t.centrex = ptr_teng3d.centrex, t.centrey = ptr_teng3d.centrey, t.znear = 1.0f;
            t.weight = kWeight;
            t.source = o.point, t.dest = o.destpoint, t.count = o.nbpoint;
            t.proj = screen ? o.projpoint : nullptr;
            if (screen)
                (pass == 0 ? zu_eng3d_rotatepts2d : zu_eng3d_rotateblendpts2d)(&t);
            else
                (pass == 0 ? zu_eng3d_rotatepts3d : zu_eng3d_rotateblendpts3d)(&t);
            if (screen && o.destnormal) {
                t.source = o.normal, t.dest = o.destnormal, t.proj = nullptr, t.count = o.nbnormal;
                (pass == 0 ? zu_eng3d_rotatenorm3d : zu_eng3d_rotateblendnorm3d)(&t);
            }
        }
    }
    for (int32_t pass = 0; pass < 3; ++pass)
        for (const Row& row : rows) {
            zu_tobj3d& a = s->obj3d[row.a];
            zu_tobj3d& b = s->obj3d[row.b];
            for (const zu_tskinweldlink& l : row.links) {
                const size_t p = 3 * static_cast<size_t>(l.srcvertex), q = 3 * static_cast<size_t>(l.dstvertex);
                if (pass < 2) {
                    if (screen) average(a.projpoint + p, b.projpoint + q);
                    average(a.destpoint + p, b.destpoint + q);
                    if (a.destnormal && b.destnormal) average(a.destnormal + p, b.destnormal + q);
                } else {
                    if (screen) std::memcpy(b.projpoint + q, a.projpoint + p, 12);
                    std::memcpy(b.destpoint + q, a.destpoint + p, 12);
                    if (a.destnormal && b.destnormal) std::memcpy(b.destnormal + q, a.destnormal + p, 12);
                }
            }
        }
}

void BM_SkinProcess(benchmark::State& state)
{
    renderer();
    zu_base_link();
    static zu_tbase* level = [] {
        zu_tbase* l = zu_base_new();
        zu_tworld3d* w = zu_world3d_new("bench");
        w->camposx = 0, w->camposy = 0, w->camposz = -250;
        zu_math_matrixsetidentity(&w->cameramatrix);
        zu_base_insertworld3d(l, w);
        return l;
    }();
    static zu_tskin* ours = forgeskin(level);
    static zu_tskin* plainskin = forgeskin(level);
    static const std::vector<Row> rows = flatten(plainskin);
    zu_tscn3d* plain = plainskin->scn3d[0];
    const zu_tworld3d* world = zu_base_getworld3d(level);
    const bool screen = state.range(0) != 0;
    const int32_t mode = screen ? 1 : 0;
    auto work = [&] {
        zu_skin_process(ours, level, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, kCounter, kBlendCounter,
                        kWeight, mode);
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        plainframe(plain, rows, world, screen);
        benchmark::ClobberMemory();
    };
    // both sides leave the same points
    work();
    reference();
    zu_tscn3d* s = ours->scn3d[0];
    int64_t points = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        const zu_tobj3d &a = s->obj3d[i], &b = plain->obj3d[i];
        for (int32_t k = 0; k < 3 * a.nbpoint; ++k)
            if (a.destpoint[k] != b.destpoint[k] || (screen && a.projpoint[k] != b.projpoint[k]) ||
                (screen && a.destnormal && a.destnormal[k] != b.destnormal[k])) {
                std::fprintf(stderr, "the two sides differ at part %d, value %d\n", i, k);
                std::abort();
            }
        points += a.nbpoint;
    }
    zu_bench_compare(state, "ratio_plain", work, reference);
    int64_t links = 0;
    for (const Row& r : rows) links += static_cast<int64_t>(r.links.size());
    // Characters in one 16.7 ms frame, from a run of our side alone.
    constexpr int32_t kRuns = 200;
    const double t0 = zu_bench_threadseconds();
    for (int32_t i = 0; i < kRuns; ++i) work();
    const double each = (zu_bench_threadseconds() - t0) / kRuns;
    state.counters["characters/frame"] = each > 0 ? 0.0167 / each : 0;
    state.counters["points"] = static_cast<double>(points);
    state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_SkinProcess)->Arg(0)->Arg(1)->ArgName("screen")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
