// The host GPU's set-up (vertices to triangles, on the plain or the quick
// road) and its display lists: recording a primitive's vertices, and
// replaying lists, kept decoded and on screen while nothing changes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <emmintrin.h>

#include "host/host_gpu_internal.h"

namespace host {

using namespace gpu_internal;

namespace {

// ---- set-up: vertices to triangles ----
//
// The plain road takes every vertex through transform() and every triangle
// through drawTriangle(). The quick road gives the same floats and calls:
// - transformQuick() makes the same sums four lanes at a time, each row's
//   products added left to right as transform() adds them;
// - a triangle whose three vertices are finite, inside both planes and in
//   front (w > 0) leaves drawTriangle()'s clipping as it came, so its screen
//   vertices are made once per vertex and it goes to rasterTriangle()
//   directly;
// - a display list is kept decoded, keyed by its address and checked against
//   its bytes at every call; while the matrices and the viewport stay the
//   same from call to call, its triangles are kept on screen as well (a list
//   of direct vertices only).

ClipVertex transform(const GpuVertex& v)
{
    const GpuService& g = s_gpu;
    const auto& m = g.position;
    const float ex = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3];
    const float ey = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3];
    const float ez = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3];
    const auto& p = g.projection;
    ClipVertex c;
    c.x = p[0][0] * ex + p[0][1] * ey + p[0][2] * ez + p[0][3];
    c.y = p[1][0] * ex + p[1][1] * ey + p[1][2] * ez + p[1][3];
    c.z = p[2][0] * ex + p[2][1] * ey + p[2][2] * ez + p[2][3];
    c.w = p[3][0] * ex + p[3][1] * ey + p[3][2] * ez + p[3][3];
    c.r = v.r;
    c.g = v.g;
    c.b = v.b;
    c.a = v.a;
    c.s = v.s;
    c.t = v.t;
    return c;
}

// The two matrices by columns: lane i of a column is row i's factor.
struct Columns {
    __m128 m[4];  // position matrix (the fourth lane 0)
    __m128 p[4];  // projection
};

Columns columns()
{
    const GpuService& g = s_gpu;
    Columns k;
    for (int32_t j = 0; j < 4; ++j) {
        k.m[j] = _mm_setr_ps(g.position[0][j], g.position[1][j], g.position[2][j], 0.0f);
        k.p[j] = _mm_setr_ps(g.projection[0][j], g.projection[1][j], g.projection[2][j], g.projection[3][j]);
    }
    return k;
}

inline ClipVertex transformQuick(const GpuVertex& v, const Columns& k)
{
    const __m128 e = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(k.m[0], _mm_set1_ps(v.x)), _mm_mul_ps(k.m[1], _mm_set1_ps(v.y))),
                   _mm_mul_ps(k.m[2], _mm_set1_ps(v.z))),
        k.m[3]);
    const __m128 ex = _mm_shuffle_ps(e, e, 0x00), ey = _mm_shuffle_ps(e, e, 0x55), ez = _mm_shuffle_ps(e, e, 0xAA);
    const __m128 c4 = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(k.p[0], ex), _mm_mul_ps(k.p[1], ey)), _mm_mul_ps(k.p[2], ez)), k.p[3]);
    alignas(16) float xyzw[4];
    _mm_store_ps(xyzw, c4);
    ClipVertex c;
    c.x = xyzw[0];
    c.y = xyzw[1];
    c.z = xyzw[2];
    c.w = xyzw[3];
    c.r = v.r;
    c.g = v.g;
    c.b = v.b;
    c.a = v.a;
    c.s = v.s;
    c.t = v.t;
    return c;
}

// A vertex that both planes keep as it is.
inline bool wholeInside(const ClipVertex& c)
{
    return finite(c) && nearDistance(c) >= 0.0f && farDistance(c) >= 0.0f && c.w > 0.0f;
}

struct SetupVertex {
    ClipVertex c;
    ScreenVertex s;  // made only when inside
    bool inside;
};

// Draws what it is given.
struct DrawSink {
    void screen(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) { rasterTriangle(a, b, c); }
    void clip(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) { drawTriangle(a, b, c); }
    void line(const ClipVertex& a, const ClipVertex& b) { drawLine(a, b); }
};

// The triangles (or segments) of a primitive, in the plain road's order.
template <typename Sink>
void setupPrimitive(GpuPrimitive primitive, const SetupVertex* v, size_t n, Sink& sink)
{
    auto triangle = [&](size_t i, size_t j, size_t k) {
        if (v[i].inside && v[j].inside && v[k].inside) sink.screen(v[i].s, v[j].s, v[k].s);
        else sink.clip(v[i].c, v[j].c, v[k].c);
    };
    switch (primitive) {
        case GpuPrimitive::kTriangles:
            for (size_t i = 0; i + 2 < n; i += 3) triangle(i, i + 1, i + 2);
            break;
        case GpuPrimitive::kFan:
            for (size_t i = 2; i < n; ++i) triangle(0, i - 1, i);
            break;
        case GpuPrimitive::kStrip:
            for (size_t i = 2; i < n; ++i) {
                if (i & 1) triangle(i - 1, i - 2, i);
                else triangle(i - 2, i - 1, i);
            }
            break;
        case GpuPrimitive::kLineStrip:
            for (size_t i = 1; i < n; ++i) sink.line(v[i - 1].c, v[i].c);
            break;
    }
}

// The vertices of a primitive through the quick road's transform, with the
// screen vertices of those inside.
const SetupVertex* setupVertices(GpuPrimitive primitive, const GpuVertex* vertices, size_t n)
{
    static thread_local std::vector<SetupVertex> v;
    if (v.size() < n) v.resize(n);
    const Columns k = columns();
    const bool triangles = primitive != GpuPrimitive::kLineStrip;
    for (size_t i = 0; i < n; ++i) {
        SetupVertex& s = v[i];
        s.c = transformQuick(vertices[i], k);
        s.inside = triangles && wholeInside(s.c);
        if (s.inside) s.s = toScreen(s.c);
    }
    return v.data();
}
bool drawable() { return gfxEfbWidth() > 0 && gfxEfbHeight() > 0; }

void traceEntry(GpuPrimitive primitive, size_t count, bool fromList, bool indexed)
{
    GpuService& g = s_gpu;
    if (g.trace.size() < kMaxTrace)
        g.trace.push_back({primitive, int32_t(count), g.state, g.textured && g.state.modulate, fromList, indexed});
}

void drawPrimitive(GpuPrimitive primitive, const GpuVertex* vertices, size_t n, bool fromList, bool indexed)
{
    GpuService& g = s_gpu;
    if (!drawable()) return;
    traceEntry(primitive, n, fromList, indexed);
    if (!g.plainSetup) {
        DrawSink sink;
        const SetupVertex* v = setupVertices(primitive, vertices, n);
        GatherScope gather(primitive, n);
        setupPrimitive(primitive, v, n, sink);
        return;
    }
    static thread_local std::vector<ClipVertex> c;
    c.clear();
    for (size_t i = 0; i < n; ++i) c.push_back(transform(vertices[i]));
    switch (primitive) {
        case GpuPrimitive::kTriangles:
            for (size_t i = 0; i + 2 < n; i += 3) drawTriangle(c[i], c[i + 1], c[i + 2]);
            break;
        case GpuPrimitive::kFan:
            for (size_t i = 2; i < n; ++i) drawTriangle(c[0], c[i - 1], c[i]);
            break;
        case GpuPrimitive::kStrip:
            for (size_t i = 2; i < n; ++i) {
                if (i & 1) drawTriangle(c[i - 1], c[i - 2], c[i]);
                else drawTriangle(c[i - 2], c[i - 1], c[i]);
            }
            break;
        case GpuPrimitive::kLineStrip:
            for (size_t i = 1; i < n; ++i) drawLine(c[i - 1], c[i]);
            break;
    }
}

// ---- list bytes (little-endian) ----

void put16(std::vector<uint8_t>& o, uint16_t v)
{
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}

inline void storeFloat(uint8_t* p, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int32_t i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}

void putVertex(std::vector<uint8_t>& o, const GpuVertex& v)
{
    uint8_t b[kDirectBytes];
    storeFloat(b, v.x);
    storeFloat(b + 4, v.y);
    storeFloat(b + 8, v.z);
    b[12] = v.r;
    b[13] = v.g;
    b[14] = v.b;
    b[15] = v.a;
    storeFloat(b + 16, v.s);
    storeFloat(b + 20, v.t);
    o.insert(o.end(), b, b + kDirectBytes);
}

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

float getFloat(const uint8_t* p)
{
    const uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void getVertex(const uint8_t* q, GpuVertex& v)
{
    v.x = getFloat(q);
    v.y = getFloat(q + 4);
    v.z = getFloat(q + 8);
    v.r = q[12];
    v.g = q[13];
    v.b = q[14];
    v.a = q[15];
    v.s = getFloat(q + 16);
    v.t = getFloat(q + 20);
}

bool fetch(uint16_t pi, uint16_t ci, uint16_t ti, GpuVertex* out)
{
    const GpuService& g = s_gpu;
    if (!g.positions || !g.colours || !g.coords || pi >= g.arrayCount || ci >= g.arrayCount || ti >= g.arrayCount)
        return false;
    out->x = g.positions[size_t(pi) * 3];
    out->y = g.positions[size_t(pi) * 3 + 1];
    out->z = g.positions[size_t(pi) * 3 + 2];
    out->r = g.colours[size_t(ci) * 4];
    out->g = g.colours[size_t(ci) * 4 + 1];
    out->b = g.colours[size_t(ci) * 4 + 2];
    out->a = g.colours[size_t(ci) * 4 + 3];
    out->s = g.coords[size_t(ti) * 2];
    out->t = g.coords[size_t(ti) * 2 + 1];
    return true;
}

void completeIfFull()
{
    GpuService& g = s_gpu;
    Pending& p = g.pending;
    if (!p.open || int32_t(p.vertices.size()) < p.count) return;
    p.open = false;
    if (g.list) {
        if (p.bad) {
            g.list->resize(p.listStart);
            ++g.refusals;
        }
        return;
    }
    if (p.bad) {
        ++g.refusals;
        return;
    }
    drawPrimitive(p.primitive, p.vertices.data(), p.vertices.size(), false, g.indexed);
}

// ---- display lists: replay ----

// One primitive's header in a list: its kind (1 to 4), whether its corners
// are indices, its corner count and the bytes of its corners that follow.
struct ListHeader {
    uint8_t kind;
    bool indexed;
    uint16_t count;
    size_t bytes;
};

// Reads the header at `at` and steps over it; false when it is cut short,
// names an unknown kind or flag, has no corners or its corners run past the
// list.
bool readListHeader(const uint8_t* list, size_t size, size_t& at, ListHeader& h)
{
    if (size - at < 4) return false;
    h.kind = list[at];
    const uint8_t flags = list[at + 1];
    h.count = get16(list + at + 2);
    at += 4;
    h.indexed = (flags & kListFlagIndexed) != 0;
    h.bytes = size_t(h.count) * (h.indexed ? kIndexBytes : kDirectBytes);
    return h.kind >= 1 && h.kind <= 4 && !(flags & ~kListFlagIndexed) && h.count != 0 && size - at >= h.bytes;
}

// The plain replay: the bytes decoded at every call.
bool listCallPlain(const uint8_t* list, size_t size)
{
    GpuService& g = s_gpu;
    static thread_local std::vector<GpuVertex> vertices;
    size_t at = 0;
    while (at < size) {
        ListHeader h;
        if (!readListHeader(list, size, at, h)) return false;
        const uint8_t kind = h.kind;
        const uint16_t count = h.count;
        const bool indexed = h.indexed;
        const size_t bytes = h.bytes;
        vertices.resize(count);
        bool good = true;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* q = list + at + i * (indexed ? kIndexBytes : kDirectBytes);
            if (indexed) good = good && fetch(get16(q), get16(q + 2), get16(q + 4), &vertices[i]);
            else getVertex(q, vertices[i]);
        }
        at += bytes;
        if (!good) {
            ++g.refusals;
            continue;
        }
        drawPrimitive(GpuPrimitive(kind - 1), vertices.data(), vertices.size(), true, indexed);
    }
    return true;
}

// A list kept decoded.
struct ListPrimitive {
    GpuPrimitive primitive;
    bool indexed;
    uint32_t count;
    uint32_t first;     // its first vertex, or its first index triple
    uint32_t limit;     // indexed: one more than its largest index
    uint32_t firstOp;   // its part of the kept triangles
    uint32_t ops;
};

enum class OpKind : uint8_t { kScreen, kClip, kLine };

struct ListOp {
    OpKind kind;
    uint32_t at;  // first of its vertices in screen or clip
};

constexpr size_t kKeyFloats = 12 + 16 + 4;

struct ListEntry {
    std::vector<uint8_t> bytes;  // what the list held when it was decoded
    std::vector<ListPrimitive> primitives;
    std::vector<GpuVertex> vertices;
    std::vector<uint16_t> indices;  // position, colour, coordinates
    bool direct = true;             // no indexed primitive
    // The matrices and viewport of the last call, and the triangles they
    // gave (onScreen) once a second call found them unchanged.
    bool keyed = false;
    float key[kKeyFloats];
    bool onScreen = false;
    std::vector<ListOp> ops;
    std::vector<ScreenVertex> screen;
    std::vector<ClipVertex> clip;
    size_t footprint = 0;

    size_t measure() const
    {
        return sizeof(ListEntry) + bytes.size() + primitives.size() * sizeof(ListPrimitive) +
               vertices.size() * sizeof(GpuVertex) + indices.size() * 2 + ops.size() * sizeof(ListOp) +
               screen.size() * sizeof(ScreenVertex) + clip.size() * sizeof(ClipVertex);
    }
};

// Kept lists, all dropped together when they would pass the limit.
constexpr size_t kListCacheLimit = size_t(64) << 20;

struct ListCache {
    std::unordered_map<const uint8_t*, ListEntry> entries;
    size_t bytes = 0;
};
ListCache s_lists;

bool decodeList(const uint8_t* list, size_t size, ListEntry& e)
{
    size_t at = 0;
    while (at < size) {
        ListHeader h;
        if (!readListHeader(list, size, at, h)) return false;
        const uint8_t kind = h.kind;
        const uint16_t count = h.count;
        const bool indexed = h.indexed;
        const size_t bytes = h.bytes;
        ListPrimitive p{GpuPrimitive(kind - 1), indexed, count, 0, 0, 0, 0};
        const uint8_t* q = list + at;
        if (indexed) {
            e.direct = false;
            p.first = uint32_t(e.indices.size() / 3);
            uint32_t largest = 0;
            for (size_t i = 0; i < size_t(count) * 3; ++i, q += 2) {
                const uint16_t v = get16(q);
                largest = std::max<uint32_t>(largest, v);
                e.indices.push_back(v);
            }
            p.limit = largest + 1;
        } else {
            p.first = uint32_t(e.vertices.size());
            e.vertices.resize(e.vertices.size() + count);
            for (size_t i = 0; i < count; ++i, q += kDirectBytes) getVertex(q, e.vertices[p.first + i]);
        }
        e.primitives.push_back(p);
        at += bytes;
    }
    return true;
}

// The list's entry, decoded again when its bytes changed; null when they do
// not parse or the list is too big to keep.
ListEntry* keptList(const uint8_t* list, size_t size)
{
    ListCache& c = s_lists;
    auto it = c.entries.find(list);
    if (it != c.entries.end()) {
        ListEntry& e = it->second;
        if (e.bytes.size() == size && std::memcmp(e.bytes.data(), list, size) == 0) return &e;
        c.bytes -= e.footprint;
        c.entries.erase(it);
    }
    ListEntry e{};
    if (!decodeList(list, size, e)) return nullptr;
    e.bytes.assign(list, list + size);
    e.footprint = e.measure();
    if (e.footprint > kListCacheLimit / 4) return nullptr;
    if (c.bytes + e.footprint > kListCacheLimit) {
        c.entries.clear();
        c.bytes = 0;
    }
    c.bytes += e.footprint;
    return &c.entries.emplace(list, std::move(e)).first->second;
}

// Draws and keeps what it is given.
struct KeepSink {
    ListEntry& e;
    void op(OpKind kind, size_t at) { e.ops.push_back({kind, uint32_t(at)}); }
    void screen(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
    {
        op(OpKind::kScreen, e.screen.size());
        e.screen.insert(e.screen.end(), {a, b, c});
        rasterTriangle(a, b, c);
    }
    void clip(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
    {
        op(OpKind::kClip, e.clip.size());
        e.clip.insert(e.clip.end(), {a, b, c});
        drawTriangle(a, b, c);
    }
    void line(const ClipVertex& a, const ClipVertex& b)
    {
        op(OpKind::kLine, e.clip.size());
        e.clip.insert(e.clip.end(), {a, b});
        drawLine(a, b);
    }
};

void replayKept(const ListEntry& e)
{
    for (const ListPrimitive& p : e.primitives) {
        traceEntry(p.primitive, p.count, true, false);
        GatherScope gather(p.primitive, p.count);
        for (uint32_t i = p.firstOp; i < p.firstOp + p.ops; ++i) {
            const ListOp& op = e.ops[i];
            switch (op.kind) {
                case OpKind::kScreen:
                    rasterTriangle(e.screen[op.at], e.screen[op.at + 1], e.screen[op.at + 2]);
                    break;
                case OpKind::kClip: drawTriangle(e.clip[op.at], e.clip[op.at + 1], e.clip[op.at + 2]); break;
                case OpKind::kLine: drawLine(e.clip[op.at], e.clip[op.at + 1]); break;
            }
        }
    }
}

void replayKeeping(ListEntry& e)
{
    ListCache& c = s_lists;
    c.bytes -= e.footprint;
    e.ops.clear();
    e.screen.clear();
    e.clip.clear();
    KeepSink sink{e};
    for (ListPrimitive& p : e.primitives) {
        traceEntry(p.primitive, p.count, true, false);
        p.firstOp = uint32_t(e.ops.size());
        const SetupVertex* v = setupVertices(p.primitive, e.vertices.data() + p.first, p.count);
        GatherScope gather(p.primitive, p.count);
        setupPrimitive(p.primitive, v, p.count, sink);
        p.ops = uint32_t(e.ops.size()) - p.firstOp;
    }
    e.onScreen = true;
    e.footprint = e.measure();
    c.bytes += e.footprint;
}

void replayDecoded(const ListEntry& e)
{
    GpuService& g = s_gpu;
    static thread_local std::vector<GpuVertex> fetched;
    for (const ListPrimitive& p : e.primitives) {
        if (!p.indexed) {
            drawPrimitive(p.primitive, e.vertices.data() + p.first, p.count, true, false);
            continue;
        }
        if (!g.positions || !g.colours || !g.coords || p.limit > uint32_t(g.arrayCount)) {
            ++g.refusals;
            continue;
        }
        // Every index is below the arrays' count.
        fetched.resize(p.count);
        const uint16_t* index = e.indices.data() + size_t(p.first) * 3;
        for (size_t i = 0; i < p.count; ++i, index += 3) {
            GpuVertex& v = fetched[i];
            const float* pos = g.positions + size_t(index[0]) * 3;
            const uint8_t* col = g.colours + size_t(index[1]) * 4;
            const float* uv = g.coords + size_t(index[2]) * 2;
            v.x = pos[0];
            v.y = pos[1];
            v.z = pos[2];
            v.r = col[0];
            v.g = col[1];
            v.b = col[2];
            v.a = col[3];
            v.s = uv[0];
            v.t = uv[1];
        }
        drawPrimitive(p.primitive, fetched.data(), p.count, true, true);
    }
}

// Replays a list that parses whole.
void replay(ListEntry& e)
{
    GpuService& g = s_gpu;
    if (!e.direct) {
        replayDecoded(e);
        return;
    }
    if (!drawable()) return;
    float key[kKeyFloats];
    std::memcpy(key, g.position, sizeof g.position);
    std::memcpy(key + 12, g.projection, sizeof g.projection);
    const float view[4] = {g.vx, g.vy, g.vw, g.vh};
    std::memcpy(key + 28, view, sizeof view);
    const bool same = e.keyed && std::memcmp(key, e.key, sizeof key) == 0;
    if (same && e.onScreen) {
        replayKept(e);
        return;
    }
    if (same) {
        replayKeeping(e);
        return;
    }
    std::memcpy(e.key, key, sizeof key);
    e.keyed = true;
    if (e.onScreen) {
        ListCache& c = s_lists;
        c.bytes -= e.footprint;
        e.onScreen = false;
        std::vector<ListOp>().swap(e.ops);
        std::vector<ScreenVertex>().swap(e.screen);
        std::vector<ClipVertex>().swap(e.clip);
        e.footprint = e.measure();
        c.bytes += e.footprint;
    }
    replayDecoded(e);
}

}  // namespace

void gpu_internal::resetKeptLists() { s_lists = ListCache{}; }

void gpuBegin(GpuPrimitive primitive, int32_t count)
{
    GpuService& g = s_gpu;
    Pending& p = g.pending;
    if (p.open) {
        // The previous primitive never got all its vertices: it is dropped.
        ++g.refusals;
        if (g.list) g.list->resize(p.listStart);
        p.open = false;
    }
    if (count <= 0 || count > kGpuMaxVertices) {
        ++g.refusals;
        return;
    }
    p.open = true;
    p.bad = false;
    p.primitive = primitive;
    p.count = count;
    p.vertices.clear();
    if (g.list) {
        p.listStart = g.list->size();
        g.list->push_back(uint8_t(uint8_t(primitive) + 1));
        g.list->push_back(g.indexed ? kListFlagIndexed : 0);
        put16(*g.list, uint16_t(count));
    }
}

void gpuVertex(const GpuVertex& vertex)
{
    GpuService& g = s_gpu;
    Pending& p = g.pending;
    if (!p.open) {
        ++g.refusals;
        return;
    }
    if (g.indexed) p.bad = true;
    p.vertices.push_back(vertex);
    if (g.list) {
        putVertex(*g.list, vertex);
    }
    completeIfFull();
}

void gpuIndex(uint16_t position, uint16_t colour, uint16_t coord)
{
    GpuService& g = s_gpu;
    Pending& p = g.pending;
    if (!p.open) {
        ++g.refusals;
        return;
    }
    if (!g.indexed) p.bad = true;
    GpuVertex v{};
    if (g.list) {
        // Indices are resolved when the list is called.
        put16(*g.list, position);
        put16(*g.list, colour);
        put16(*g.list, coord);
    } else if (!fetch(position, colour, coord, &v)) {
        p.bad = true;
    }
    p.vertices.push_back(v);
    completeIfFull();
}

bool gpuListBegin(std::vector<uint8_t>* out)
{
    GpuService& g = s_gpu;
    if (g.list || !out || g.pending.open) {
        ++g.refusals;
        return false;
    }
    out->clear();
    g.list = out;
    return true;
}

size_t gpuListEnd()
{
    GpuService& g = s_gpu;
    if (!g.list) return 0;
    if (g.pending.open) {
        ++g.refusals;
        g.list->resize(g.pending.listStart);
        g.pending.open = false;
    }
    const size_t size = g.list->size();
    g.list = nullptr;
    return size;
}

bool gpuListCall(const uint8_t* list, size_t size)
{
    GpuService& g = s_gpu;
    if (g.list || g.replaying || (size && !list)) {
        ++g.refusals;
        return false;
    }
    g.replaying = true;
    bool ok = true;
    if (ListEntry* e = g.plainSetup || !size ? nullptr : keptList(list, size)) replay(*e);
    else ok = listCallPlain(list, size);
    g.replaying = false;
    if (!ok) ++g.refusals;
    return ok;
}

}  // namespace host
