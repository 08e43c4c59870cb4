// A box's extent on the screen and in depth, as zu_eng3d_getboxvisibilitymax
// gives it (zu_eng3d.h), for callers that test a box against the view and
// then need its extent too: zu_eng3d_checkscreenboxvisibility answers from
// it what zu_eng3d_checkboxvisibility answers for the box it was projected
// from, with the same camera and renderer state.
#pragma once
#include <cstdint>

struct zu_teng3dscreenbox {
    float xmin, xmax, ymin, ymax, zmin, zmax;
};

int32_t zu_eng3d_checkscreenboxvisibility(const zu_teng3dscreenbox* box);
