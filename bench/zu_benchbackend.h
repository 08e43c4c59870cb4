// The renderer's back ends the benchmarks draw into: one that draws
// nothing, and one that only counts the vertices it is sent.
#pragma once
#include <cstdint>

#include "zu_eng3d.h"

namespace zu_bencharena {
inline void nothing() {}
inline void noshader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
inline void nobegin(int32_t) {}
inline void novertex(float, float, float, float, float, float, float, float) {}
inline constexpr zu_teng3dbackend kNoBackend = {nothing, nothing, noshader, nobegin,
                                                novertex, nothing, nothing, nothing};
// A back end that only counts the vertices it is sent.
inline int64_t vertices = 0;
inline void countvertex(float, float, float, float, float, float, float, float) { ++vertices; }
inline constexpr zu_teng3dbackend kCountingBackend = {nothing, nothing, noshader, nobegin,
                                                      countvertex, nothing, nothing, nothing};
}  // namespace zu_bencharena
