// Classing a scene's objects for the display driver: static, dynamic and
// fast geometry.
//
// A face qualifies for the driver when it is neither two-sided nor depth
// sorted and each of its channels has a render mode of 2 to 25 and a
// material without texture animation. An object whose faces all qualify
// becomes static geometry (unless the scene's flag 0x8 is set) when it is
// no sprite, has none of environment light, environment map, reflection
// map, absolute map or emboss bump map, no morph targets and is not marked
// dynamic; otherwise dynamic geometry (unless the scene's flag 0x10 is set).
// Fast geometry: every face unsorted, of one channel at most, with a
// channel-0 render mode of 25 or less and a channel-0 material without
// texture animation.
#pragma once
#include <cstdint>

struct zu_tscn3d;

// Classes every object; answers the object count (0 for null).
int32_t zu_scn3d_checkgeom(zu_tscn3d* scene);
