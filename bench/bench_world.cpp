// Worlds.
//
// display: two rooms side by side (x -20 .. 0 and 0 .. 20, z -20 .. 0,
//   each 30 spheres of 144 faces, with their octrees and the sector
//   octrees), joined by a portal object in each at the
//   shared wall. A frame from room A at (-2, 0, -2), looking along -z with
//   the opening just behind it, through zu_world3d_startdisplay and
//   zu_world3d_enddisplay (draws A, only marks B), beside drawing every
//   sector whole from the same camera (each scene given the camera and
//   drawn with zu_scn3d_display, inside one 3D frame): what a caller who
//   had no portals would do. Room B lies within the view's frustum behind the
//   wall. The renderer runs the camera-space road into a back end that only
//   counts vertices. Target: at least 1.5x (ratio below 0.67). The ratio is
//   ours / reference.
#include <benchmark/benchmark.h>

#include <string>

#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_screen.h"
#include "zu_array.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"
#include "zu_world3d_build.h"

namespace worlddisplay {

int64_t s_vertices;

void countvertex(float, float, float, float, float, float, float, float) { ++s_vertices; }
void nothing() {}
void shader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
void begin(int32_t) {}

// A 640 x 528 screen and the renderer on the camera-space road, drawing
// into a back end that only counts.
void renderer()
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(640, 528, 16, -1, "");
    }
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
    zu_eng3d_install(0x751, 20000);
    static const zu_teng3dbackend counting = {nothing, nothing, shader, begin, countvertex, nothing, nothing, nothing};
    zu_eng3d_setbackendtable(&counting);
}

struct Random {
    uint32_t s = 4242;
    float next(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
};

void addportal(zu_tworld3d* w, int32_t sector, int32_t target, const char* name)
{
    zu_tscn3d* s = w->sector[sector].scn3d;
    int32_t object = -1;
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        if (std::string(s->obj3d[i].name) == name) object = i;
    zu_tportal p{0, target, object};
    zu_tsector& row = w->sector[sector];
    zu_array_insertarraydebug(&row.nbportal, reinterpret_cast<void**>(&row.portal), sizeof p, row.nbportal, 1, &p,
                              "bench", __LINE__);
}

zu_tworld3d* tworooms()
{
    zu_tworld3d* w = zu_world3d_new("rooms");
    w->currentsector = -1;
    Random r;
    for (int32_t room = 0; room < 2; ++room) {
        zu_tscn3d* s = zu_scn3d_new();
        const float x0 = room == 0 ? -20.0f : 0.0f;
        zu_scn3d_createbox(s, room == 0 ? "sector_a" : "sector_b", 0, 2, 0, 0, 0, 0, x0 + 10, 0, -10, 10, 5, 10);
        s->obj3d[s->nbobj3d - 1].flag |= ZU_OBJ3D_HIDDEN;
        for (int32_t i = 0; i < 30; ++i)
            zu_scn3d_createsphere(s, ("ball" + std::to_string(i)).c_str(), 12, 0, 2, 0, 200, 150, 100,
                                  r.next(x0 + 2, x0 + 18), r.next(-3, 3), r.next(-18, -4), r.next(0.8f, 1.5f));
        zu_scn3d_createbox(s, room == 0 ? "portal_ab" : "portal_ba", 0, 2, 0, 0, 0, 0, 0, 0, -1, 0.1f, 1, 0.8f);
        zu_world3d_insertsector(w, s);
    }
    zu_world3d_insertoctree(w);
    addportal(w, 0, 1, "portal_ab");
    addportal(w, 1, 0, "portal_ba");
    return w;
}

void display(benchmark::State& state)
{
    renderer();
    zu_tworld3d* w = tworooms();
    zu_world3d_setcamera(w, 0, 0, 0, -2, 0, -2);
    int64_t oursvertices = 0, wholevertices = 0;
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            s_vertices = 0;
            zu_world3d_startdisplay(w, 0);
            zu_world3d_enddisplay(w, 1);
            oursvertices = s_vertices;
        },
        [&] {
            s_vertices = 0;
            zu_eng3d_begin3d();
            for (int32_t i = 0; i < w->nbsector; ++i) {
                zu_tscn3d* s = w->sector[i].scn3d;
                s->counter = w->counter;
                s->camposx = w->camposx, s->camposy = w->camposy, s->camposz = w->camposz;
                s->cameramatrix = w->cameramatrix;
                zu_scn3d_display(s);
            }
            zu_eng3d_end3d();
            wholevertices = s_vertices;
        });
    state.counters["camera sector"] = zu_world3d_getcurrentsector(w);
    state.counters["B drawn"] = (w->sector[1].flag & ZU_SECTOR_DRAWN) ? 1 : 0;
    state.counters["vertices"] = double(oursvertices);
    state.counters["vertices whole"] = double(wholevertices);
    if (zu_world3d_getcurrentsector(w) != 0 || (w->sector[1].flag & ZU_SECTOR_DRAWN) || oursvertices == 0)
        state.SkipWithError(("the frame is not the one meant: camera sector " + std::to_string(zu_world3d_getcurrentsector(w)) + ", B flags " + std::to_string(w->sector[1].flag) + ", vertices " + std::to_string(oursvertices)).c_str());
    zu_world3d_free(w);
    zu_eng3d_uninstall();
}
BENCHMARK(display)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace worlddisplay
