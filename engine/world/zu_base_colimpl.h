// The level's collision tests with their early rejections switchable at
// compile time. Reject = true is what the flat functions run: the collision
// mask, the test flags and the bounding distances reject before any face,
// edge or skin is tested. Reject = false tests everything in full and applies
// the same conditions only when deciding whether a computed hit counts, so
// both give the same results; the benchmark times one against the other.
#pragma once
#include <cmath>
#include <cstdint>

#include "zu_driver.h"

// The small vector arithmetic the collision tests share (lengths through the
// driver's fast square root, as every collision distance).
namespace zu_colvec {
struct V {
    float x, y, z;
};
inline V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V add(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V mul(V a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline V div(V a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline float len(V a) { return zu_driver_sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
inline bool finite(V a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
}  // namespace zu_colvec

struct zu_tactor;
struct zu_tbase;
struct zu_teventbox;

template <bool Reject>
int32_t zu_eventbox_testcol3dcylindert(zu_teventbox* box, uint32_t mask, float startx, float starty, float startz,
                                       float radius, float* endx, float* endy, float* endz, float* nx, float* ny,
                                       float* nz);
template <bool Reject>
int32_t zu_eventbox_testcol3dspheret(zu_teventbox* box, uint32_t mask, float centrex, float centrey, float centrez,
                                     float radius, float* outx, float* outy, float* outz, float* nx, float* ny,
                                     float* nz);
template <bool Reject>
int32_t zu_base_testcol3dcylindert(zu_tbase* level, uint32_t mask, float startx, float starty, float startz,
                                   float radius, float* endx, float* endy, float* endz, float* nx, float* ny, float* nz,
                                   int32_t flag);
template <bool Reject>
int32_t zu_base_testcol3dspheret(zu_tbase* level, uint32_t mask, float centrex, float centrey, float centrez,
                                 float radius, float* outx, float* outy, float* outz, float* nx, float* ny, float* nz,
                                 int32_t flag);
// The actors' horizontal move test (zu_actor_testcol2d) over the level's
// tests of the same switch.
template <bool Reject>
int32_t zu_actor_testcol2dt(zu_tactor* actor, uint32_t mask, float h, float r, float s);

// A short list of the level's actors for a run of level tests that all use
// one mask, a radius of at most radius and paths that stay, seen from above,
// in the box x0..x1, z0..z1, while no actor moves (zu_actor_testcol2d's
// tests): while it lives, a test with its early rejections walks only the
// actors that share a bit of the mask and stand within the rejection
// distance of the box, in the level's order, and a test whose path leaves
// the box (or of another mask, a larger radius, another level or actor
// count) walks every actor from there on. Both walks give the same results
// to the bit: the list keeps every actor the full walk would test. A list
// made while another lives does nothing.
class zu_base_actorshortlist {
public:
    zu_base_actorshortlist(zu_tbase* level, uint32_t mask, float x0, float x1, float z0, float z1, float radius);
    ~zu_base_actorshortlist();
    zu_base_actorshortlist(const zu_base_actorshortlist&) = delete;
    zu_base_actorshortlist& operator=(const zu_base_actorshortlist&) = delete;

private:
    bool owns = false;
};
// Whether short lists are made at all (on at program start); off, every
// test walks every actor, for the checks of one road against the other.
void zu_base_setactorshortlists(bool on);
// Whether the short lists find their actors through the grid of where the
// level's actors stand (on at program start); off, each list visits every
// actor. Both lists are the same.
void zu_base_setactorgrid(bool on);
// How many short lists the grid made since the program started.
int64_t zu_base_getactorgridlists();
// Told by every change of a level's actor table (an actor added, copied,
// deleted, read from a file, the level freed): the grid is made anew.
void zu_base_actortablechanged(zu_tbase* level);
// Told when a level is freed: the grid made for it gives its storage back.
void zu_base_actorgridforget(zu_tbase* level);

extern template int32_t zu_eventbox_testcol3dcylindert<true>(zu_teventbox*, uint32_t, float, float, float, float,
                                                             float*, float*, float*, float*, float*, float*);
extern template int32_t zu_eventbox_testcol3dcylindert<false>(zu_teventbox*, uint32_t, float, float, float, float,
                                                              float*, float*, float*, float*, float*, float*);
extern template int32_t zu_eventbox_testcol3dspheret<true>(zu_teventbox*, uint32_t, float, float, float, float,
                                                           float*, float*, float*, float*, float*, float*);
extern template int32_t zu_eventbox_testcol3dspheret<false>(zu_teventbox*, uint32_t, float, float, float, float,
                                                            float*, float*, float*, float*, float*, float*);
extern template int32_t zu_base_testcol3dcylindert<true>(zu_tbase*, uint32_t, float, float, float, float, float*,
                                                         float*, float*, float*, float*, float*, int32_t);
extern template int32_t zu_base_testcol3dcylindert<false>(zu_tbase*, uint32_t, float, float, float, float, float*,
                                                          float*, float*, float*, float*, float*, int32_t);
extern template int32_t zu_base_testcol3dspheret<true>(zu_tbase*, uint32_t, float, float, float, float, float*,
                                                       float*, float*, float*, float*, float*, int32_t);
extern template int32_t zu_base_testcol3dspheret<false>(zu_tbase*, uint32_t, float, float, float, float, float*,
                                                        float*, float*, float*, float*, float*, int32_t);
extern template int32_t zu_actor_testcol2dt<true>(zu_tactor*, uint32_t, float, float, float);
extern template int32_t zu_actor_testcol2dt<false>(zu_tactor*, uint32_t, float, float, float);
