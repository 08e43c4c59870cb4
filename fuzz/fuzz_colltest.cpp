// The event boxes' and the level's collision tests on arbitrary shapes: the
// bytes make event boxes of every type, angle and size, and actors on the
// forge arena's skinned cube, on a cylinder model or on none, with their
// cylinders, all put into the arena level; then segment, cylinder and sphere
// tests run against single boxes and against the whole level (the arena's
// world included when asked), with values that may be NaN, infinite or huge. Nothing may
// crash; a test given finite values answers finite outputs; every solid test
// gives the same outputs with and without its early rejections. Seeds are
// the rows of the collision tests' tables.
//
// Input: a header byte (bit 7: the arena rather than a new level holding the
// arena's cube; the other bits: the world objects' collision id), the boxes (a count,
// then per box its type, collision id, enabled bit, angles, position, half
// sizes, radius and sector), the actors (a count, then per actor its model,
// the model's flags, position, angles, cylinder, collision id, counters,
// blend factor and sector), then up to kMaxOps tests. A float is one tag
// byte: below 200 the even number 2 (tag - 100), 200 to 249 a value of
// kSpecial, from 250 on the next four bytes as they stand.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_base_colimpl.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_forge_arena.h"
#include "zu_fuzzseeds.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_skin.h"
#include "zu_world3d.h"

namespace {

constexpr int32_t kMaxBoxes = 8;
constexpr int32_t kMaxActors = 6;
constexpr int32_t kMaxOps = 48;

constexpr float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              1.0e30f,
                              -1.0e30f,
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              1.0e-30f,
                              std::numeric_limits<float>::denorm_min(),
                              0.5f,
                              -0.5f,
                              1.5f,
                              3.0f,
                              7.0f,
                              12.0f,
                              -0.0f};
constexpr int32_t kNbSpecial = static_cast<int32_t>(sizeof kSpecial / sizeof kSpecial[0]);

void require(bool ok, const char* what) { zu_fuzz_require(ok, "fuzz_colltest", what); }

class Bytes : public ZuFuzzBytes {
public:
    using ZuFuzzBytes::ZuFuzzBytes;
    float real()
    {
        const uint8_t tag = next();
        if (tag < 200) return 2.0f * static_cast<float>(int32_t(tag) - 100);
        if (tag < 250) return kSpecial[(tag - 200) % kNbSpecial];
        return bits();
    }
};

bool finite(float a) { return std::isfinite(a); }
bool finite3(const float* v) { return finite(v[0]) && finite(v[1]) && finite(v[2]); }

// Equal, or both NaN.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void clearrecord()
{
    zu_eng3d_setcol3dtype(0);
    zu_eng3d_setcol3dactor(-1);
    zu_eng3d_setcol3deventbox(-1);
    zu_eng3d_setcol3dsector(-1);
    zu_eng3d_setcol3dobj3d(-1);
    zu_eng3d_setcol3dface(-1);
    zu_eng3d_setcol3dpos(0.0f, 0.0f, 0.0f);
    zu_eng3d_setcol3dnorm(0.0f, 0.0f, 0.0f);
}
bool samerecord(const zu_teng3dcol3dinfo& a, const zu_teng3dcol3dinfo& b)
{
    return a.type == b.type && a.actor == b.actor && a.eventbox == b.eventbox && a.sector == b.sector &&
           a.obj3d == b.obj3d && a.face == b.face && same(a.posx, b.posx) && same(a.posy, b.posy) &&
           same(a.posz, b.posz) && same(a.normx, b.normx) && same(a.normy, b.normy) && same(a.normz, b.normz);
}

// One solid test's outputs.
struct Outputs {
    int32_t result;
    float point[3];
    float normal[3];
    zu_teng3dcol3dinfo record;
};

bool sameoutputs(const Outputs& a, const Outputs& b)
{
    for (int32_t k = 0; k < 3; ++k)
        if (!same(a.point[k], b.point[k]) || !same(a.normal[k], b.normal[k])) return false;
    return a.result == b.result && samerecord(a.record, b.record);
}

// Runs the test both ways: fn<Reject>(point, normal) on fresh outputs.
template <class Fn>
Outputs bothways(const float* given, Fn fn)
{
    Outputs o[2];
    for (int32_t way = 0; way < 2; ++way) {
        clearrecord();
        std::memcpy(o[way].point, given, sizeof o[way].point);
        o[way].normal[0] = o[way].normal[1] = o[way].normal[2] = 77.0f;
        o[way].result = fn(way == 0, o[way].point, o[way].normal);
        o[way].record = zu_eng3d_getcol3dinfo();
    }
    require(sameoutputs(o[0], o[1]), "the early rejections changed an outcome");
    require(o[0].result == 0 || o[0].result == 1, "a result other than 0 or 1");
    return o[0];
}

void checkfinite(const Outputs& o, bool finiteinputs)
{
    if (!finiteinputs) return;
    require(finite3(o.point), "a point that is not finite from finite inputs");
    require(finite3(o.normal), "a normal that is not finite from finite inputs");
}

// The header bit that asks for the arena; without it the level is a new one
// (an empty world) holding the arena's cube as model 0: building the arena
// costs as much as a hundred tests.
constexpr uint8_t kArena = 0x80;

zu_tbase* smalllevel()
{
    zu_tbase* level = zu_base_new();
    if (!level) return nullptr;
    const int32_t m = zu_base_insertmodel(level, "cube");
    zu_tscn3d* body = zu_scn3d_new();
    if (m != 0 || !body) {
        if (body) zu_scn3d_free(body);
        zu_base_free(level);
        return nullptr;
    }
    zu_scn3d_createbox(body, "cube", 0, 0, 255, 255, 255, 255, 0.0f, -kForgeArenaCubeHalf, 0.0f, kForgeArenaCubeHalf,
                       kForgeArenaCubeHalf, kForgeArenaCubeHalf);
    zu_model_insertskin(level, zu_base_getindexedmodel(level, 0), body);
    return level;
}

struct Shapes {
    zu_tbase* level = nullptr;
    std::vector<zu_teventbox*> boxes;
};

void makeboxes(Bytes& in, Shapes& s)
{
    const int32_t n = in.next() % (kMaxBoxes + 1);
    for (int32_t i = 0; i < n; ++i) {
        zu_teventbox* box = zu_eventbox_new();
        if (!box) return;
        box->type = static_cast<int8_t>(in.next());
        box->colid = in.next();
        box->flag = in.next() & ZU_EVENTBOX_ENABLED;
        for (int32_t& a : box->ang) a = in.int32();
        for (float& p : box->pos) p = in.real();
        for (float& h : box->size) h = in.real();
        box->radius = in.real();
        box->currentsector = static_cast<int8_t>(in.next());
        if (zu_base_inserteventbox(s.level, box) < 0) {
            zu_eventbox_free(box);
            return;
        }
        s.boxes.push_back(box);
    }
}

void makeactors(Bytes& in, Shapes& s, int32_t post)
{
    const int32_t n = in.next() % (kMaxActors + 1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t which = in.next() % 3;
        const int32_t model = which == 1 ? post : 0;
        const int32_t index = zu_base_insertactor(s.level, "probe", model, 0, 0, 0, 0, 0, 0);
        zu_tactor* a = zu_base_getindexedactor(s.level, index);
        if (!a) return;
        a->model = which == 2 ? nullptr : zu_base_getindexedmodel(s.level, model);
        const uint32_t flags = in.next();
        if (a->model) a->model->flag = flags & 0x7;
        for (int32_t c = 0; c < 3; ++c) a->pos[c] = in.real();
        for (int32_t& g : a->ang) g = in.int32();
        a->colheight = in.real();
        a->colradius = in.real();
        a->colid = in.next();
        a->lastcount = in.int32();
        a->blendanimcount = in.int32();
        a->blendfactor = in.real();
        a->currentsector = static_cast<int8_t>(in.next());
    }
}

void runops(Bytes& in, Shapes& s)
{
    for (int32_t op = 0; op < kMaxOps && !in.done(); ++op) {
        const int32_t kind = in.next() % 5;
        const uint8_t pick = in.next();
        zu_teventbox* box = s.boxes.empty() ? nullptr : s.boxes[pick % s.boxes.size()];
        const uint32_t mask = in.next();
        const int32_t flags = static_cast<int8_t>(in.next());
        float from[3], to[3];
        for (float& v : from) v = in.real();
        const float radius = in.real();
        for (float& v : to) v = in.real();
        const bool finiteinputs = finite3(from) && finite(radius) && (kind == 2 || kind == 4 || finite3(to));
        switch (kind) {
        case 0: {
            // The sample count is kept small: the walk may visit them all.
            const int32_t steps = flags % 64;
            const int32_t r = zu_eventbox_test(box, from[0], from[1], from[2], to[0], to[1], to[2], radius, steps);
            require(r == 0 || r == 1, "a segment test other than 0 or 1");
            break;
        }
        case 1:
            checkfinite(bothways(to,
                                 [&](bool reject, float* p, float* n) {
                                     auto fn = reject ? zu_eventbox_testcol3dcylindert<true>
                                                      : zu_eventbox_testcol3dcylindert<false>;
                                     return fn(box, mask, from[0], from[1], from[2], radius, &p[0], &p[1], &p[2],
                                               &n[0], &n[1], &n[2]);
                                 }),
                        finiteinputs);
            break;
        case 2:
            checkfinite(bothways(from,
                                 [&](bool reject, float* p, float* n) {
                                     auto fn = reject ? zu_eventbox_testcol3dspheret<true>
                                                      : zu_eventbox_testcol3dspheret<false>;
                                     return fn(box, mask, from[0], from[1], from[2], radius, &p[0], &p[1], &p[2],
                                               &n[0], &n[1], &n[2]);
                                 }),
                        finiteinputs);
            break;
        case 3:
            checkfinite(bothways(to,
                                 [&](bool reject, float* p, float* n) {
                                     auto fn = reject ? zu_base_testcol3dcylindert<true>
                                                      : zu_base_testcol3dcylindert<false>;
                                     return fn(s.level, mask, from[0], from[1], from[2], radius, &p[0], &p[1], &p[2],
                                               &n[0], &n[1], &n[2], flags);
                                 }),
                        finiteinputs);
            break;
        default:
            checkfinite(bothways(from,
                                 [&](bool reject, float* p, float* n) {
                                     auto fn = reject ? zu_base_testcol3dspheret<true>
                                                      : zu_base_testcol3dspheret<false>;
                                     return fn(s.level, mask, from[0], from[1], from[2], radius, &p[0], &p[1], &p[2],
                                               &n[0], &n[1], &n[2], flags);
                                 }),
                        finiteinputs);
            break;
        }
    }
}

// ---- seeds: the rows of the collision tests' tables ----

class Writer {
public:
    void byte(int32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    void int32(int32_t v)
    {
        for (int32_t k = 0; k < 4; ++k) byte(int32_t(uint32_t(v) >> (8 * k)) & 0xff);
    }
    void real(float f)
    {
        const float half = f / 2.0f;
        if (half == std::floor(half) && half >= -100.0f && half < 100.0f && !(f == 0.0f && std::signbit(f))) {
            byte(static_cast<int32_t>(half) + 100);
            return;
        }
        byte(250);
        int32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        int32(bits);
    }
    void special(int32_t index) { byte(200 + index); }
    void reals(float x, float y, float z) { real(x), real(y), real(z); }
    std::vector<uint8_t> out;
};

struct SeedBox {
    int32_t type;
    uint32_t colid;
    bool enabled;
    int32_t angy;
    float x, y, z, hx, hy, hz, radius;
};
struct SeedActor {
    int32_t which;  // 0 the cube, 1 the cylinder model, 2 none
    uint32_t modelflags;
    float x, y, z, height, radius;
    uint32_t colid;
};
struct SeedOp {
    int32_t kind;  // 0 segment, 1 box cylinder, 2 box sphere, 3 level cylinder, 4 level sphere
    int32_t box;
    uint32_t mask;
    int32_t flags;  // the level's flags, the segment's steps
    float from[3];
    float radius;
    float to[3];
};

std::vector<uint8_t> seed(const std::vector<SeedBox>& boxes, const std::vector<SeedActor>& actors,
                          const std::vector<SeedOp>& ops, uint8_t head = 1)
{
    Writer w;
    w.byte(head);
    w.byte(static_cast<int32_t>(boxes.size()));
    for (const SeedBox& b : boxes) {
        w.byte(b.type);
        w.byte(static_cast<int32_t>(b.colid));
        w.byte(b.enabled ? 1 : 0);
        w.int32(0), w.int32(b.angy), w.int32(0);
        w.reals(b.x, b.y, b.z);
        w.reals(b.hx, b.hy, b.hz);
        w.real(b.radius);
        w.byte(3);
    }
    w.byte(static_cast<int32_t>(actors.size()));
    for (const SeedActor& a : actors) {
        w.byte(a.which);
        w.byte(static_cast<int32_t>(a.modelflags));
        w.reals(a.x, a.y, a.z);
        w.int32(0), w.int32(0), w.int32(0);
        w.real(a.height);
        w.real(a.radius);
        w.byte(static_cast<int32_t>(a.colid));
        w.int32(0), w.int32(0);
        w.real(1.0f);
        w.byte(5);
    }
    for (const SeedOp& o : ops) {
        w.byte(o.kind);
        w.byte(o.box);
        w.byte(static_cast<int32_t>(o.mask));
        w.byte(o.flags & 0xff);
        w.reals(o.from[0], o.from[1], o.from[2]);
        w.real(o.radius);
        w.reals(o.to[0], o.to[1], o.to[2]);
    }
    return w.out;
}

// The op with a special value's tag in place of its start's or centre's x.
void specialop(Writer& w, const SeedOp& op, int32_t special)
{
    w.byte(op.kind), w.byte(op.box), w.byte(static_cast<int32_t>(op.mask)), w.byte(op.flags & 0xff);
    w.special(special);
    w.real(op.from[1]), w.real(op.from[2]), w.real(op.radius);
    w.reals(op.to[0], op.to[1], op.to[2]);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    Bytes in(data, size);
    Shapes s;
    const uint8_t head = in.next();
    s.level = (head & kArena) ? zu_forge_arena() : smalllevel();
    if (!s.level) return 0;
    const uint32_t worldid = head & ~kArena;
    for (int32_t k = 0; s.level->world && k < s.level->world->nbsector; ++k)
        if (zu_tscn3d* sector = s.level->world->sector[k].scn3d)
            for (int32_t i = 0; i < sector->nbobj3d; ++i) zu_obj3d_setcollisionid(&sector->obj3d[i], worldid);
    if (zu_tscn3d* body = zu_skin_getscn3d(zu_model_getskin(zu_base_getindexedmodel(s.level, 0)), 0))
        for (int32_t i = 0; i < body->nbobj3d; ++i) zu_obj3d_setcollisionid(&body->obj3d[i], ~0u);
    const int32_t post = zu_base_insertmodel(s.level, "post");
    makeboxes(in, s);
    makeactors(in, s, post);
    runops(in, s);
    zu_base_free(s.level);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The event box table's boxes: a solid cube of half size 8, a trigger, a
    // sphere, a sphere of type 2, a disabled cube and a cube turned a quarter.
    const std::vector<SeedBox> boxes = {
        {0, 1, true, 0, 0, 0, 0, 8, 8, 8, 14},    {0, 0, true, 0, 0, 0, 0, 8, 8, 8, 14},
        {1, 1, true, 0, 0, 0, 0, 6, 6, 6, 10},    {2, 1, true, 0, 0, 0, 0, 6, 6, 6, 10},
        {0, 1, false, 0, 0, 0, 0, 8, 8, 8, 14},   {0, 1, true, 2048, 0, 0, 0, 2, 8, 8, 12},
    };
    seeds.push_back(seed(boxes, {},
                         {
                             {0, 1, 0, 0, {-4, 0, 0}, 0, {4, 0, 0}},
                             {0, 1, 0, 3, {-12, 0, 0}, 0, {12, 0, 0}},
                             {0, 1, 0, -1, {0, 0, 0}, 0, {20, 0, 0}},
                             {0, 0, 0, 3, {-20, 0, 0}, 0, {20, 0, 0}},
                             {1, 0, 1, 0, {-20, 0, 0}, 2, {20, 0, 0}},
                             {1, 0, 1, 0, {-20, 8, 0}, 2, {20, 8, 0}},
                             {1, 0, 1, 0, {20, 8, 0}, 2, {9, 8, 0}},
                             {1, 0, 1, 0, {8, 0, 0}, 2, {20, 0, 0}},
                             {1, 2, 1, 0, {0, -4, 0}, 2, {0, 4, 0}},
                             {2, 0, 1, 0, {0, 0, 0}, 2, {0, 0, 0}},
                             {2, 0, 1, 0, {0, 0, 7}, 2, {0, 0, 0}},
                             {2, 0, 1, 0, {9, 8, 0}, 2, {0, 0, 0}},
                             {2, 2, 1, 0, {0, 0, 0}, 2, {0, 0, 0}},
                             {2, 3, 1, 0, {0, 4, 0}, 2, {0, 0, 0}},
                             {2, 4, 1, 0, {0, 0, 7}, 2, {0, 0, 0}},
                             {2, 5, 1, 0, {0, 0, 3}, 2, {0, 0, 0}},
                         }));
    // The level table's shapes: two cubes of half size 4, two posts and the
    // skinned cube, with the level's tests along their lanes.
    const std::vector<SeedBox> levelboxes = {
        {0, 1, true, 0, -40, 0, -20, 4, 4, 4, 6},
        {0, 1, true, 0, 40, 0, -40, 4, 4, 4, 6},
    };
    const std::vector<SeedActor> actors = {
        {1, 0x2, 20, 16, 0, 32, 4, 1},
        {1, 0x2, 40, 16, 0, 32, 4, 3},
        {0, 0x4, -30, 8, 40, 16, 12, 1},
        {2, 0x2, 0, 0, 0, 32, 4, 1},
    };
    const std::vector<SeedOp> levelops = {
        {3, 0, 1, 0, {0, 0, -20}, 2, {-100, 0, -20}},
        {3, 0, 1, 1, {0, 0, -50}, 2, {-100, 0, -50}},
        {3, 0, 1, 2, {0, 0, 2}, 2, {60, 0, 2}},
        {3, 0, 2, 2, {0, 0, 2}, 2, {60, 0, 2}},
        {3, 0, 1, 2, {0, 0, 0}, 2, {60, 0, 0}},
        {3, 0, 1, 4, {0, 0, 40}, 2, {-60, 0, 40}},
        {3, 0, 1, 7, {0, 0, 40}, 2, {-60, 0, 40}},
        {4, 0, 1, 2, {20, 0, 0}, 2, {0, 0, 0}},
        {4, 0, 1, 2, {20, 0, 4}, 2, {0, 0, 0}},
        {4, 0, 1, 0, {-40, 0, -15}, 2, {0, 0, 0}},
        {4, 0, 1, 2, {-21, 0, 40}, 2, {0, 0, 0}},
        {4, 0, 1, 1, {-61, 0, -50}, 2, {0, 0, 0}},
    };
    seeds.push_back(seed(levelboxes, actors, levelops));
    // The arena's world: a cylinder against its far wall, a sphere beside it.
    seeds.push_back(seed({}, {},
                         {{3, 0, 1, 1, {0, 0, -50}, 2, {-100, 0, -50}}, {4, 0, 1, 7, {-61, 0, -50}, 2, {0, 0, 0}}},
                         kArena | 1));
    // Values that are not finite or huge as the tests' inputs.
    std::vector<uint8_t> special = seed(levelboxes, actors, {});
    for (int32_t k = 0; k < 8; ++k) {
        Writer w;
        specialop(w, {1 + k % 4, k % 2, 1, 7, {0, 0, 0}, 2, {20, 0, 0}}, k);
        special.insert(special.end(), w.out.begin(), w.out.end());
    }
    seeds.push_back(special);
    // Boxes and actors made of huge values.
    std::vector<SeedBox> wild = boxes;
    wild.push_back({0, 1, true, 0, 1.0e30f, -1.0e30f, 0, 1.0e30f, 1, 1, 1.0e30f});
    std::vector<SeedActor> wildactors = actors;
    wildactors.push_back({1, 0x3, 0, 1.0e30f, 0, 1.0e30f, 1.0e30f, 1});
    seeds.push_back(seed(wild, wildactors,
                         {{3, 0, 1, 7, {0, 0, 0}, 2, {60, 0, 0}},
                          {4, 0, 1, 7, {0, 0, 0}, 2, {0, 0, 0}},
                          {1, 6, 1, 0, {0, 0, 0}, 2, {60, 0, 0}},
                          {2, 6, 1, 0, {0, 0, 0}, 2, {0, 0, 0}}}));
}
