// The renderer's frame cycle: frame nesting, the pools, the pass lists and
// the depth buckets, drawing through the back-end table and presenting (see
// zu_eng3d.h).
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_memarray.h"
#include "zu_numeric.h"
#include "zu_profile.h"
#include "zu_profile_display3d.h"
#include "zu_render.h"
#include "zu_sys.h"

namespace {

constexpr const char* kEng3dFrameSource = "zu_eng3d";

bool eng3d_frame_cameraroad() { return (ptr_teng3d.flag & (ZU_ENG3D_CAMERACLIPPED | ZU_ENG3D_CAMERA)) != 0; }

int32_t eng3d_frame_channels(const zu_teng3dface* face) { return face->nbchannel > 4 ? 4 : face->nbchannel; }

// Returns the face's point cells (point count of them, along the chain) and
// the face cell to their pools.
void freeface(zu_teng3dface* face)
{
    zu_teng3dpoint* p = face->point;
    for (int32_t i = 0; i < face->nbpoint && p; ++i) {
        zu_teng3dpoint* next = p->next;
        zu_memarray_dealloc(ptr_teng3d.pointpool, p);
        p = next;
    }
    zu_memarray_dealloc(ptr_teng3d.facepool, face);
}

void count(const zu_teng3dface* face)
{
    zu_profile_addelementcount(ZU_ENG3D_PROFILETRIANGLE, face->nbpoint - 2);
    zu_profile_addelementcount(ZU_ENG3D_PROFILEFACEFAN, 1);
}

// Draws every channel of the face, counts it and frees it.
void drawall(zu_teng3dface* face)
{
    const int32_t n = eng3d_frame_channels(face);
    for (int32_t ch = 0; ch < n; ++ch) zu_eng3d_draw3d(face, ch);
    // point count - 2 triangles for each channel
    zu_profile_addelementcount(ZU_ENG3D_PROFILETRIANGLE, zu_wrapmul(face->nbpoint - 2, n));
    zu_profile_addelementcount(ZU_ENG3D_PROFILEFACEFAN, 1);
    freeface(face);
}

// Empties a list and gives its first face.
zu_teng3dface* eng3d_frame_take(zu_teng3dface*& list)
{
    zu_teng3dface* f = list;
    list = nullptr;
    return f;
}

// Draws and frees every face of a list, from the front.
void drawlist(zu_teng3dface* list)
{
    while (list) {
        zu_teng3dface* next = list->next;
        drawall(list);
        list = next;
    }
}

void queued()
{
    if (++ptr_teng3d.nbqueued >= ptr_teng3d.facebudget) {
        zu_eng3d_update3d();
        ptr_teng3d.nbqueued = 0;
    }
}

// Cells still in use at the outermost frame start are taken back.
void takeback(zu_tmemarray* pool, const char* message)
{
    if (pool && zu_memarray_getnbusedcell(pool) != 0) {
        zu_memarray_reinit(pool);
        zu_sys_assert(message, kEng3dFrameSource, __LINE__);
    }
}

// A pool that overflowed is replaced by one a quarter larger.
void grow(zu_tmemarray*& pool, int32_t& overflow, int32_t cellsize)
{
    if (!overflow) return;
    const int64_t n = pool ? zu_memarray_getnbtotalcell(pool) : 0;
    if (pool) zu_memarray_free(pool);
    int64_t cells = n + (n >> 2);
    if (cells > INT32_MAX) cells = INT32_MAX;
    pool = zu_memarray_new(cellsize, static_cast<int32_t>(cells));
    overflow = 0;
}

// Draws channel ch of every face of the list; faces with a further channel go
// onto the front of the next list, the others are freed.
void passover(zu_teng3dface* list, int32_t ch, zu_teng3dface** next)
{
    while (list) {
        zu_teng3dface* f = list;
        list = f->next;
        zu_eng3d_draw3d(f, ch);
        if (ch == 0) count(f);
        if (next && f->nbchannel > ch + 1) {
            f->next = *next;
            *next = f;
        } else {
            freeface(f);
        }
    }
}

// The whole-view sprite of the brightness and contrast overlay.
void overlay(int32_t k, int32_t mode)
{
    zu_render_shader(0, 0, 255, k, k, k, mode);
    zu_render_sprite(128.0f, 128.0f, zu_driver_getznearlimit(), 256.0f, 256.0f);
}

}  // namespace

void zu_eng3d_begin3d()
{
    zu_teng3d& e = ptr_teng3d;
    if (++e.depth != 1) return;
    if (!e.installed) return;
    zu_profile_beginelementtime(ZU_ENG3D_PROFILEFLUSH);
    e.pass[0] = e.pass[1] = e.pass[2] = nullptr;
    if (e.buckethigh >= e.bucketlow)
        for (int32_t b = e.bucketlow; b <= e.buckethigh; ++b) e.bucket[b] = nullptr;
    e.bucketlow = ZU_ENG3D_NOBUCKETLOW;
    e.buckethigh = ZU_ENG3D_NOBUCKETHIGH;
    e.nbqueued = 0;
    takeback(e.pointpool, "Error detected, eng3d pointglobal not empty!");
    takeback(e.facepool, "Error detected, eng3d faceglobal not empty!");
    grow(e.pointpool, e.pointoverflow, sizeof(zu_teng3dpoint));
    grow(e.facepool, e.faceoverflow, sizeof(zu_teng3dface));
    zu_profile_endelementtime(ZU_ENG3D_PROFILEFLUSH);
    zu_profile_beginelementtime(ZU_ENG3D_PROFILERENDER);
    e.backend.start();

    // Contrast -16 or less, or 16 or more.
    if (static_cast<uint32_t>(e.contrast + 15) > 30u) overlay((e.contrast + 255) >> 1, ZU_RENDER_FLATMUL);
    if (e.brightness <= -16) overlay(-e.brightness, ZU_RENDER_FLATSUB);
    else if (e.brightness >= 16) overlay(e.brightness, ZU_RENDER_FLATADD);
}

void zu_eng3d_addfacetowzlist(zu_teng3dface* face, int32_t depth)
{
    zu_teng3d& e = ptr_teng3d;
    if (!face || !e.installed) return;
    if (depth < 1) depth = 1;
    int32_t bucket = depth >> e.shift;
    if (bucket >= ZU_ENG3D_NBBUCKET) bucket = ZU_ENG3D_NBBUCKET - 1;
    const int32_t mode = face->render[0];
    if (!zu_render_issorted(mode)) {
        if (!(e.flag & ZU_ENG3D_CAMERA) || face->nbchannel <= 1) {
            drawall(face);
            return;
        }
        face->next = e.pass[0];
        e.pass[0] = face;
        queued();
        return;
    }
    if (bucket > e.buckethigh) e.buckethigh = bucket;
    if (bucket < e.bucketlow) e.bucketlow = bucket;
    face->next = e.bucket[bucket];
    e.bucket[bucket] = face;
    queued();
}

void zu_eng3d_draw3d(zu_teng3dface* face, int32_t channel)
{
    const zu_teng3dbackend& b = ptr_teng3d.backend;
    if (!face || channel < 0 || channel > 3 || !b.shader) return;
    const int32_t m = face->render[channel];
    const uint8_t* c = face->color[channel];
    b.shader(face->material[channel], c[0], m, 1);
    b.begin(face->nbpoint);
    const zu_teng3dpoint* p = face->point;
    if (!zu_render_isgouraud(m)) {
        const float r = c[1], g = c[2], bl = c[3];
        if (eng3d_frame_cameraroad()) {
            for (int32_t i = 0; i < face->nbpoint && p; ++i, p = p->next)
                b.vertex(p->x, p->y, p->z, r, g, bl, p->u[channel], p->v[channel]);
        } else {
            for (int32_t i = 0; i < face->nbpoint && p; ++i, p = p->next) {
                const float k = p->z * 65536.0f;
                b.vertex(p->x, p->y, p->z, r * k, g * k, bl * k, p->u[channel], p->v[channel]);
            }
        }
    } else {
        const float fr = c[1] / 256.0f, fg = c[2] / 256.0f, fb = c[3] / 256.0f;
        for (int32_t i = 0; i < face->nbpoint && p; ++i, p = p->next)
            b.vertex(p->x, p->y, p->z, p->red * fr, p->green * fg, p->blue * fb, p->u[channel], p->v[channel]);
    }
    b.end();
}

void zu_eng3d_update3d()
{
    zu_teng3d& e = ptr_teng3d;
    zu_teng3dface* list = eng3d_frame_take(e.pass[0]);
    if (!list) return;
    if (!(e.flag & ZU_ENG3D_HARDWARE)) {
        drawlist(list);
        return;
    }
    // Pass k draws channel k of every face still held; each pass walks its
    // list from the front, so it draws in the reverse order of the one before.
    // Faces with more channels move on to the next pass's list; the fourth
    // channels wait in list 1 again.
    passover(list, 0, &e.pass[1]);
    passover(eng3d_frame_take(e.pass[1]), 1, &e.pass[2]);
    passover(eng3d_frame_take(e.pass[2]), 2, &e.pass[1]);
    passover(eng3d_frame_take(e.pass[1]), 3, nullptr);
}

void zu_eng3d_end3d()
{
    zu_teng3d& e = ptr_teng3d;
    if (--e.depth < 0) {
        e.depth = 0;
        zu_sys_assert("Error, zu_eng3d::start3d() was not called!", kEng3dFrameSource, __LINE__);
        return;
    }
    if (e.depth > 0 || !e.installed) return;
    zu_eng3d_update3d();
    // Farther buckets first; each bucket empties as it is drawn.
    for (int32_t b = e.buckethigh; b >= e.bucketlow; --b) drawlist(eng3d_frame_take(e.bucket[b]));
    e.bucketlow = ZU_ENG3D_NOBUCKETLOW;
    e.buckethigh = ZU_ENG3D_NOBUCKETHIGH;
    e.backend.stop();
    zu_profile_endelementtime(ZU_ENG3D_PROFILERENDER);
}

void zu_eng3d_flush()
{
    zu_teng3d& e = ptr_teng3d;
    if (e.depth != 0) zu_sys_assert("Error, zu_eng3d::end3d() was not called!", kEng3dFrameSource, __LINE__);
    if (e.installed) {
        if (zu_profile_isenabled()) {
            zu_profile_beginelementtime(ZU_ENG3D_PROFILEFLUSH);
            zu_profile_lock();
            if (e.flag & ZU_ENG3D_HARDWARE) {
                zu_eng3d_begin3d();
                zu_profile_display3d();
                zu_eng3d_end3d();
            } else {
                zu_profile_fastdisplay3d();
            }
            zu_profile_unlock();
            zu_profile_endelementtime(ZU_ENG3D_PROFILEFLUSH);
        }
        zu_profile_clear();
        zu_profile_beginelementtime(ZU_ENG3D_PROFILEFLUSH);
        zu_profile_lock();
        e.backend.flush();
        zu_profile_unlock();
        zu_profile_endelementtime(ZU_ENG3D_PROFILEFLUSH);
    }
    e.fastprinty = 0;
}

void zu_eng3d_clearscreen()
{
    zu_teng3d& e = ptr_teng3d;
    if (!e.installed) return;
    zu_profile_beginelementtime(ZU_ENG3D_PROFILEFLUSH);
    if (!(e.flag & ZU_ENG3D_HARDWARE)) zu_render_zbufferreset();
    e.backend.clearscreen();
    zu_profile_endelementtime(ZU_ENG3D_PROFILEFLUSH);
}
