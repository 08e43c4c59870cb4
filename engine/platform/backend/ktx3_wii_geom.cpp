// Scene geometry of the hardware 3D back end: a scene's render batch set
// recorded once into display lists, static objects with their vertices baked
// in, dynamic objects as index lists over arrays refreshed every frame.
//
// Decisions of this piece:
// - Each face list's display list is recorded into a growable buffer (no
//   fixed scratch block), then copied into its own 32-byte-aligned block of
//   the engine MEM2 heap.
// - Triangle lists are split into primitives of at most 65,535 vertices on
//   whole triangles; a single fan or strip longer than that raises the
//   geometry assertion and is left out.
// - Dynamic face lists are recorded in pieces whose indices start from 0 at
//   the piece's first vertex, so no index passes 65,535: each piece is drawn
//   with the arrays bound at its first vertex.
// - A vertex whose live data the batch cannot reach (a null source address)
//   keeps the value recorded at load.
// - The handles given out by the loads are listed while they live: drawing
//   or releasing a handle that is not on the list (never given, or released
//   already) does nothing.
#include <cstring>
#include <vector>

#include "ktx3_wii.h"
#include "host/host_gpu.h"
#include "host/host_video.h"
#include "zu_geom.h"
#include "zu_geom_build.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_obj3d.h"
#include "zu_profile.h"
#include "zu_render.h"
#include "zu_scn3d.h"
#include "zu_sys.h"

namespace {

// Turns a scene's batch set into display lists at load and replays them each frame through a
// handle. A load takes the batch from the scene, hangs one display record on each face list of the
// matching objects, records into it and drops the mesh vertices. The draws then walk the same
// meshes, set each list's shader and call the stored bytes; the dynamic draw first refreshes the
// vertex arrays from the live object data. The handle list ties the steps together: draws and
// unloads look a handle up there before touching the batch behind it.
constexpr const char* kTooMany = "zu_driver_render3dloaddynamicgeom() error, too mutch vertex in dynamic geom.";
constexpr int32_t kProfileFaces = 3;
constexpr int32_t kProfileTriangles = 4;

// One piece of a dynamic face list: its first vertex and the bytes of its list.
struct Piece {
    // Index of the piece's first vertex in the record's arrays. The indices in the list count from
    // here.
    int32_t base;
    int32_t count;
    // Byte range in the record's list, with end one past the last byte, so end - begin is the
    // length to call.
    size_t begin;
    size_t end;
};

// The display data of one face list (its face list's triangle pointer).
struct zu_tgeomdisplay {
    // Without the 32 bytes of zero padding that follow the list in its block.
    int32_t size;   // bytes of the list
    uint8_t* list;  // size + 32 bytes, 32-byte aligned
    // Dynamic geometry only.
    int32_t count;
    float* positions;   // 3 floats a vertex
    uint8_t* colours;   // red, green, blue, alpha
    float* coords;      // 2 floats a vertex
    // Addresses of the live data, one entry a vertex (two for colours), read again at each dynamic
    // draw. A null entry leaves the array value as it is.
    float** possource;
    uint8_t** colsource;  // face colour, vertex colour
    float** coordsource;
    int32_t nbpiece;
    Piece* piece;
};

// Keeps the low 8 bits, so a value outside 0..255 wraps instead of clamping: 256 becomes 0.
uint8_t wiiGeomColourByte(float c) { return static_cast<uint8_t>(zu_ftoi(c) & 0xFF); }

// Builds the vertex for both kinds of geometry. Map coordinates are in 256ths of the texture, so u
// = 128 becomes 0.5. The initialiser is positional and must follow the field order of GpuVertex.
host::GpuVertex staticVertex(zu_tgeomvertex* v, uint8_t alpha)
{
    float x, y, z, r, g, b, u, w;
    zu_geom_vertexgetpos(v, &x, &y, &z);
    zu_geom_vertexgetcolor(v, &r, &g, &b);
    zu_geom_vertexgetcoordmap(v, &u, &w);
    return {x,
            y,
            z,
            wiiGeomColourByte(r),
            wiiGeomColourByte(g),
            wiiGeomColourByte(b),
            alpha,
            u * (1.0f / 256.0f),
            w * (1.0f / 256.0f)};
}

// The three vertex lists of a face list in recording order: the triangles as
// one run, then each fan, then each strip.
template <typename F>
void eachPrimitive(zu_tgeomfacelist* list, F&& run)
{
    // This is a count of vertices, not of triangles: it goes to run as the run's length.
    const int32_t nt = zu_geom_facelistgetnbtriangle(list);
    if (nt > 0) run(zu_cppdriver::runTriangles, 0, nt);
    // Fans, like strips below, are walked by vertex entry. The primitive count is non-zero at the
    // entry where a fan starts, and that entry is also the run's first vertex. Two fans of 5 and 4
    // vertices give the runs (0, 5) and (5, 4); the entries between them answer 0 and are skipped.
    const int32_t nf = zu_geom_facelistgetnbfan(list);
    for (int32_t i = 0; i < nf; ++i)
        if (const int32_t k = zu_geom_facelistgetfanprimitivecount(list, i)) run(zu_cppdriver::runFan, i, k);
    const int32_t ns = zu_geom_facelistgetnbstrip(list);
    for (int32_t i = 0; i < ns; ++i)
        if (const int32_t k = zu_geom_facelistgetstripprimitivecount(list, i)) run(zu_cppdriver::runStrip, i, k);
}

zu_tgeomvertex* vertexOf(zu_tgeomfacelist* list, int32_t kind, int32_t i)
{
    if (kind == zu_cppdriver::runTriangles) return zu_geom_facelistgetindexedtriangle(list, i);
    if (kind == zu_cppdriver::runFan) return zu_geom_facelistgetindexedfan(list, i);
    return zu_geom_facelistgetindexedstrip(list, i);
}

// The list's bytes copied into a block of the engine MEM2 heap.
bool keepList(zu_tgeomdisplay* d, const std::vector<uint8_t>& bytes)
{
    // The size is kept in an int32_t and 32 bytes are added to it, hence the limit. On any failure
    // the record's list stays null, which the draws take as nothing to draw.
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX) - 32) return false;
    // Switches the primary heap for this scope, so each return below puts the previous heap back.
    // Under a dynamic load that is the MEM1 heap the caller had chosen.
    zu_tprimaryheap mem2(zu_cppdriver::getmem2heap());
    auto* block = static_cast<uint8_t*>(zu_lowmem::allocalign(static_cast<uint32_t>(bytes.size() + 32), 32));
    if (!block) return false;
    std::memset(block, 0, bytes.size() + 32);
    std::memcpy(block, bytes.data(), bytes.size());
    d->list = block;
    d->size = static_cast<int32_t>(bytes.size());
    return true;
}

// Copes with a record whose recording stopped half way, as null members are skipped. The list came
// from the aligned allocator and has to go back through its counterpart.
void freeDisplay(zu_tgeomdisplay* d)
{
    if (!d) return;
    if (d->list) zu_lowmem::deallocalign(d->list);
    void* arrays[] = {d->positions, d->colours, d->coords, d->possource, d->colsource, d->coordsource, d->piece};
    for (void* p : arrays)
        if (p) zu_mem::dealloc(p);
    zu_mem::dealloc(d);
}

// The batches handed out as handles and not released yet.
std::vector<void*> s_handles;

// Compares addresses without reading through the handle, so a handle already released can be
// passed in.
bool live(void* handle)
{
    if (!handle) return false;
    for (void* h : s_handles)
        if (h == handle) return true;
    return false;
}

// Reuses the batch the scene still holds, after bringing it up to date, and builds one otherwise.
zu_tgeom* takeBatch(zu_tscn3d* scene)
{
    zu_tgeom* batch = zu_scn3d_getgeom(scene);
    if (!batch) batch = zu_geom_new(scene, 2);
    else zu_geom_updatescn3d(batch, scene);
    return batch;
}

// Records position, colour and texture coordinates directly into the list, so later changes to the
// object's vertices do not show. Splitting long triangle runs and dropping overlong fans or strips
// is left to render3dsendrun.
void recordStatic(zu_tgeomfacelist* list, zu_tgeomdisplay* d)
{
    std::vector<uint8_t> bytes;
    const uint8_t alpha = wiiGeomColourByte(zu_geom_facelistgetalpha(list));
    host::gpuSetIndexed(false);
    if (!host::gpuListBegin(&bytes)) return;
    eachPrimitive(list, [&](int32_t kind, int32_t first, int32_t count) {
        // The vertex callback is a plain function pointer and cannot capture, so what it needs
        // travels in this struct. It lives on the stack and is valid just for the call below.
        struct Context {
            zu_tgeomfacelist* list;
            int32_t kind, first;
            uint8_t alpha;
        } c{list, kind, first, alpha};
        zu_cppdriver::render3dsendrun(kind, count, [](void* user, int64_t i) {
            auto* c = static_cast<Context*>(user);
            host::gpuVertex(staticVertex(vertexOf(c->list, c->kind, c->first + static_cast<int32_t>(i)), c->alpha));
        }, &c);
    });
    host::gpuListEnd();
    keepList(d, bytes);
}

// Returns zero-filled memory or null. The byte count is cut to 32 bits, so the caller must bound n
// first.
template <typename T>
T* newArray(int64_t n)
{
    return static_cast<T*>(zu_mem::clearalloc(static_cast<uint32_t>(n * int64_t(sizeof(T)))));
}

// Fills the arrays with the load-time values, notes where each value can be refreshed from, and
// records lists that hold indices only. After an early return the record stays attached to its
// face list: the draw skips it for lack of a list or pieces, and the unload frees what was
// allocated.
void recordDynamic(zu_tgeommesh* mesh, zu_tgeomfacelist* list, zu_tgeomdisplay* d)
{
    const int64_t n = int64_t(zu_geom_facelistgetnbtriangle(list)) + zu_geom_facelistgetnbfan(list) +
                      zu_geom_facelistgetnbstrip(list);
    // The limit also keeps the widest array within newArray's 32 bits: n is at most 178,956,970,
    // and two 8-byte pointers a vertex then take 2,863,311,520 bytes.
    if (n <= 0 || n * 12 > INT32_MAX) return;
    d->positions = newArray<float>(n * 3);
    d->colours = newArray<uint8_t>(n * 4);
    d->coords = newArray<float>(n * 2);
    d->possource = newArray<float*>(n);
    d->colsource = newArray<uint8_t*>(n * 2);
    d->coordsource = newArray<float*>(n);
    std::vector<Piece> pieces;
    // Checked once for all arrays; those that were obtained are freed with the record at unload.
    if (!d->positions || !d->colours || !d->coords || !d->possource || !d->colsource || !d->coordsource) return;
    const uint8_t alpha = wiiGeomColourByte(zu_geom_facelistgetalpha(list));
    std::vector<uint8_t> bytes;
    int32_t next = 0;  // vertices given so far
    Piece piece{0, 0, 0, 0};
    // Stores one vertex and sends its index. It does not check the array bound: the arrays hold
    // the sum of the three vertex counts, so the runs must not overlap.
    auto emit = [&](zu_tgeomvertex* v) {
        const int32_t i = next++;
        const host::GpuVertex g = staticVertex(v, alpha);
        float* p = d->positions + size_t(i) * 3;
        p[0] = g.x;
        p[1] = g.y;
        p[2] = g.z;
        uint8_t* c = d->colours + size_t(i) * 4;
        c[0] = g.r;
        c[1] = g.g;
        c[2] = g.b;
        c[3] = g.a;
        d->coords[size_t(i) * 2] = g.s;
        d->coords[size_t(i) * 2 + 1] = g.t;
        d->possource[i] = zu_geom_vertexgetpospointer(mesh, v);
        d->colsource[size_t(i) * 2] = zu_geom_vertexgetfacecolorpointer(mesh, v);
        d->colsource[size_t(i) * 2 + 1] = zu_geom_vertexgetcolorpointer(mesh, v);
        float* uv = zu_geom_vertexgetcoordmappointer(mesh, v);
        // Points at the u of the vertex's own channel. The draw reads v four floats further on, so
        // channel 1 uses uv[1] and uv[5].
        d->coordsource[i] = uv ? uv + zu_geom_vertexgetchannel(v) : nullptr;
        // Fits 16 bits because room ran for the whole primitive beforehand. One index serves
        // position, colour and coordinates, as the three arrays run in parallel.
        const uint16_t k = static_cast<uint16_t>(i - piece.base);
        host::gpuIndex(k, k, k);
    };
    // A new piece when the next primitive would pass index 65,535.
    auto room = [&](int32_t count) {
        // A piece may hold 65,536 vertices, indices 0 to 65,535. With 65,000 in it, a fan of 500
        // still fits, while one of 600 closes the piece and starts the next. This must run before
        // gpuBegin, so that the byte offset taken here falls between two primitives.
        if (next - piece.base + count <= host::kGpuMaxVertices + 1) return;
        piece.count = next - piece.base;
        piece.end = bytes.size();
        pieces.push_back(piece);
        piece = Piece{next, 0, bytes.size(), 0};
    };
    host::gpuSetIndexed(true);
    if (!host::gpuListBegin(&bytes)) {
        host::gpuSetIndexed(false);
        return;
    }
    eachPrimitive(list, [&](int32_t kind, int32_t first, int32_t count) {
        if (kind == zu_cppdriver::runTriangles) {
            constexpr int32_t kChunk = host::kGpuMaxVertices - host::kGpuMaxVertices % 3;
            // One or two vertices left over from the last triangle are dropped. A count of 100,000
            // gives 99,999, sent as 65,535 and 34,464; the second part no longer fits the first
            // piece and starts one at base 65,535.
            const int32_t whole = count - count % 3;
            for (int32_t start = 0; start < whole; start += kChunk) {
                const int32_t m = whole - start < kChunk ? whole - start : kChunk;
                room(m);
                host::gpuBegin(host::GpuPrimitive::kTriangles, m);
                for (int32_t i = 0; i < m; ++i) emit(vertexOf(list, kind, first + start + i));
            }
            return;
        }
        // Unlike a triangle list, a fan or strip is not cut up here, so one that exceeds a single
        // primitive is left out and recording goes on with the next.
        if (count > host::kGpuMaxVertices) {
            zu_sys_assert(kTooMany, __FILE__, __LINE__);
            return;
        }
        room(count);
        host::gpuBegin(kind == zu_cppdriver::runFan ? host::GpuPrimitive::kFan : host::GpuPrimitive::kStrip, count);
        for (int32_t i = 0; i < count; ++i) emit(vertexOf(list, kind, first + i));
    });
    host::gpuListEnd();
    host::gpuSetIndexed(false);
    // The last piece is still open here, as room closes a piece just when another one follows.
    piece.count = next - piece.base;
    piece.end = bytes.size();
    if (piece.end > piece.begin) pieces.push_back(piece);
    // Can be less than the arrays' capacity when vertices were dropped above; the refresh loops
    // stop here.
    d->count = next;
    // The draw needs both a list and pieces, so a failure here or in the next allocation leaves
    // the face list undrawn.
    if (!keepList(d, bytes) || pieces.empty()) return;
    d->piece = newArray<Piece>(int64_t(pieces.size()));
    if (!d->piece) return;
    std::memcpy(d->piece, pieces.data(), pieces.size() * sizeof(Piece));
    d->nbpiece = static_cast<int32_t>(pieces.size());
}

// Meshes of the other kind stay in the batch without a display record, and the draws filter by the
// same object tests. A failed allocation costs a face list, not the load: the handle is still
// returned.
void* load(zu_tscn3d* scene, bool dynamic)
{
    zu_tgeom* batch = takeBatch(scene);
    if (!batch) return nullptr;
    for (int32_t m = 0; m < zu_geom_getnbmesh(batch); ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(batch, m);
        zu_tobj3d* object = zu_geom_meshgetobj3d(mesh);
        if (!(dynamic ? zu_obj3d_isdynamicgeom(object) : zu_obj3d_isstaticgeom(object))) continue;
        for (int32_t f = 0; f < zu_geom_meshgetnbfacelist(mesh); ++f) {
            zu_tgeomfacelist* list = zu_geom_meshgetindexedfacelist(mesh, f);
            zu_tgeomdisplay* d;
            {
                // Places the dynamic record and its arrays in MEM1. For static geometry the null
                // heap means no switch, so the record comes from whichever heap is primary.
                zu_tprimaryheap mem1(dynamic ? zu_cppdriver::getmem1heap() : nullptr);
                d = static_cast<zu_tgeomdisplay*>(zu_mem::clearalloc(sizeof(zu_tgeomdisplay)));
                if (!d) continue;
                // Attached before recording, so that the unload finds the record even when
                // recording gives up early.
                zu_geom_facelistsettrianglepointer(list, d);
                if (dynamic) recordDynamic(mesh, list, d);
            }
            if (!dynamic) recordStatic(list, d);
        }
        // Has to wait until all face lists of the mesh are recorded, since they read these
        // vertices. The source addresses kept for dynamic geometry are used long after this, so
        // they must lead to data that outlives the vertices.
        zu_geom_meshfreevertex(mesh);
    }
    // From here on the handle owns the batch. A second load of the same scene, static after
    // dynamic for instance, therefore builds a new batch and does not share this one.
    zu_scn3d_setgeom(scene, nullptr);
    s_handles.push_back(batch);
    return batch;
}

// Serves both kinds. It treats each face list's triangle pointer as a display record, so nothing
// else may be stored there while the handle lives.
void unload(void* handle)
{
    if (!live(handle)) return;
    std::erase(s_handles, handle);
    auto* batch = static_cast<zu_tgeom*>(handle);
    for (int32_t m = 0; m < zu_geom_getnbmesh(batch); ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(batch, m);
        for (int32_t f = 0; f < zu_geom_meshgetnbfacelist(mesh); ++f) {
            zu_tgeomfacelist* list = zu_geom_meshgetindexedfacelist(mesh, f);
            freeDisplay(static_cast<zu_tgeomdisplay*>(zu_geom_facelistgettrianglepointer(list)));
            // Cleared so that the batch's own release below does not meet a pointer to freed
            // memory.
            zu_geom_facelistsettrianglepointer(list, nullptr);
        }
    }
    zu_geom_free(batch);
}

// Depends on the order of the ZU_RENDER constants: a range from GOUR to GOURMUL, then everything
// from GOURMAP up. A mode added above GOURMAP counts as Gouraud.
bool gouraud(int32_t render)
{
    return (render >= ZU_RENDER_GOUR && render <= ZU_RENDER_GOURMUL) || render >= ZU_RENDER_GOURMAP;
}

// Counts the whole mesh, including face lists that turn out to have no display data.
void countMesh(zu_tgeommesh* mesh)
{
    zu_profile_addelementcount(kProfileFaces, zu_geom_meshgetnbface(mesh));
    zu_profile_addelementcount(kProfileTriangles, zu_geom_meshgetnbtriangle(mesh));
}

}  // namespace

void* zu_cppdriver::render3dloadstaticgeom(zu_tscn3d* scene) { return load(scene, false); }
void* zu_cppdriver::render3dloaddynamicgeom(zu_tscn3d* scene) { return load(scene, true); }
void zu_cppdriver::render3dunloadstaticgeom(void* handle) { unload(handle); }
void zu_cppdriver::render3dunloaddynamicgeom(void* handle) { unload(handle); }

// Frees nothing. Handles from before the reset then fail the live test, so a late draw or unload
// does not reach into the old heap.
void zu_cppdriver::geomreset() { s_handles.clear(); }

// Draws the baked lists with one position matrix per object. Objects under dynamic light are
// passed over, because the colours in their lists are fixed.
void zu_cppdriver::render3ddrawstaticgeom(void* handle)
{
    if (!live(handle)) return;
    auto* batch = static_cast<zu_tgeom*>(handle);
    host::GpuState s = host::gpuState();
    s.cull = host::GpuCull::kFront;
    host::gpuSetState(s);
    for (int32_t m = 0; m < zu_geom_getnbmesh(batch); ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(batch, m);
        zu_tobj3d* o = zu_geom_meshgetobj3d(mesh);
        if (!zu_obj3d_isstaticgeom(o) || zu_obj3d_ishided(o) || zu_obj3d_isdynamiclightset(o) || !zu_obj3d_isdisplay(o))
            continue;
        countMesh(mesh);
        const float* r = zu_obj3d_getmatrix(o)->m;
        float x, y, z;
        zu_obj3d_getposdst(o, &x, &y, &z);
        // The object's rotation and position with the y and z rows negated, matching
        // render3dsetcameramatrix. With no rotation and a position of (10, 20, 300), the vertex
        // (1, 2, 3) lands at (11, -22, -303).
        const float matrix[3][4] = {{r[0], r[1], r[2], x}, {-r[3], -r[4], -r[5], -y}, {-r[6], -r[7], -r[8], -z}};
        host::gpuSetPositionMatrix(matrix);
        for (int32_t f = 0; f < zu_geom_meshgetnbfacelist(mesh); ++f) {
            zu_tgeomfacelist* list = zu_geom_meshgetindexedfacelist(mesh, f);
            // The list holds vertices but no material state, so the shader has to be set before
            // the call.
            zu_geom_facelistshader(list);
            const auto* d = static_cast<const zu_tgeomdisplay*>(zu_geom_facelistgettrianglepointer(list));
            if (d && d->list) host::gpuListCall(d->list, size_t(d->size));
        }
    }
    // Read afresh because the shader calls may have changed other state; writing back the copy
    // from the start would undo that.
    s = host::gpuState();
    s.cull = host::GpuCull::kNone;
    host::gpuSetState(s);
    // Without this, whatever is drawn next would still be moved by the last object's matrix.
    render3dsetcameramatrix();
}

// Refreshes the arrays in place, then calls each piece. No object matrix is set, so the positions
// go through the one already in force.
void zu_cppdriver::render3ddrawdynamicgeom(void* handle)
{
    if (!live(handle)) return;
    auto* batch = static_cast<zu_tgeom*>(handle);
    // The arrays below are overwritten in place, so drawing that may still read them has to finish
    // first.
    host::gfxDrawDone();
    host::GpuState s = host::gpuState();
    s.cull = host::GpuCull::kFront;
    host::gpuSetState(s);
    for (int32_t m = 0; m < zu_geom_getnbmesh(batch); ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(batch, m);
        zu_tobj3d* o = zu_geom_meshgetobj3d(mesh);
        if (!zu_obj3d_isdynamicgeom(o) || zu_obj3d_ishided(o) || !zu_obj3d_isdisplay(o)) continue;
        countMesh(mesh);
        // Colours stay in the array from frame to frame. Without the reset flag, an object whose
        // light was switched off would keep its last lit colours.
        const bool lit = zu_obj3d_isdynamiclightset(o) || zu_obj3d_isresetdynamiclightset(o);
        const bool uv = zu_obj3d_isdynamicuvset(o) != 0;
        for (int32_t f = 0; f < zu_geom_meshgetnbfacelist(mesh); ++f) {
            zu_tgeomfacelist* list = zu_geom_meshgetindexedfacelist(mesh, f);
            zu_geom_facelistshader(list);
            auto* d = static_cast<zu_tgeomdisplay*>(zu_geom_facelistgettrianglepointer(list));
            if (!d || !d->list || !d->piece) continue;
            // Positions are copied on each draw, whereas colours and coordinates are refreshed
            // just when the object's flags ask for it.
            for (int32_t i = 0; i < d->count; ++i)
                if (const float* p = d->possource[i]) std::memcpy(d->positions + size_t(i) * 3, p, 3 * sizeof(float));
            if (lit && gouraud(zu_geom_facelistgetrender(list))) {
                for (int32_t i = 0; i < d->count; ++i) {
                    const uint8_t* fc = d->colsource[size_t(i) * 2];
                    const uint8_t* vc = d->colsource[size_t(i) * 2 + 1];
                    if (!fc || !vc) continue;
                    uint8_t* c = d->colours + size_t(i) * 4;
                    // Multiplies face and vertex colour, taking bytes 1 to 3 of each source and
                    // skipping byte 0. The shift divides by 256, so 255 times 255 gives 254 and
                    // 128 times 255 gives 127. The fourth byte, alpha, keeps its value from load.
                    for (int32_t k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>((uint32_t(fc[k + 1]) * vc[k + 1]) >> 8);
                }
            }
            if (uv) {
                for (int32_t i = 0; i < d->count; ++i) {
                    if (const float* t = d->coordsource[i]) {
                        // The source pointer already includes the channel, so t[0] is u and t[4]
                        // is v. The scale is the same as in staticVertex.
                        d->coords[size_t(i) * 2] = t[0] / 256.0f;
                        d->coords[size_t(i) * 2 + 1] = t[4] / 256.0f;
                    }
                }
            }
            host::gpuSetIndexed(true);
            for (int32_t p = 0; p < d->nbpiece; ++p) {
                const Piece& piece = d->piece[p];
                // Binds the arrays at the piece's first vertex, which its index 0 stands for. For
                // base 65,535 the positions start 196,605 floats in.
                host::gpuSetArrays(d->positions + size_t(piece.base) * 3, d->colours + size_t(piece.base) * 4,
                                   d->coords + size_t(piece.base) * 2, piece.count);
                host::gpuListCall(d->list + piece.begin, piece.end - piece.begin);
            }
            host::gpuSetIndexed(false);
        }
    }
    // Leaves no array bound, since an unload frees this memory.
    host::gpuSetArrays(nullptr, nullptr, nullptr, 0);
    s = host::gpuState();
    s.cull = host::GpuCull::kNone;
    host::gpuSetState(s);
}
