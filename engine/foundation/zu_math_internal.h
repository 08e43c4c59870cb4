// What the math module's files share: the table sine and cosine, angle
// helpers, the view's factor and the 3x3 block conversions of the matrices
// that the quaternions use. Private to the module (zu_math*.cpp).
#pragma once

#include <cstdint>

#include "zu_math.h"
#include "zu_numeric.h"

namespace zu_math_internal {

// The allocation source of the module's objects.
constexpr const char* kMathSource = "zu_math";

inline float tsin(int32_t a) { return zu_math_fsin[a & ZU_MATH_ANGLEMASK]; }
inline float tcos(int32_t a) { return zu_math_fcos[a & ZU_MATH_ANGLEMASK]; }
inline int32_t neg(int32_t a) { return zu_wrapsub(0, a); }
inline int32_t half(int32_t a) { return zu_sar(a, 1); }

// The factor of the current view (zu_math.cpp).
float viewfactor();

// The angle readers work on any 3x3 block; c(k) is 3x3 cell k.
struct Block {
    const float* base;
    int stride;  // 3 for a 3x3 matrix, 4 for the block of a 4x4 matrix
    float c(int k) const { return base[(k / 3) * stride + k % 3]; }
};

// Conversions between a 3x3 block and a quaternion's rotation
// (zu_math_matrix.cpp).
void blocktoquatern(const Block& m, zu_tquatern* q);
void quaterntoblock(const zu_tquatern* q, float* base, int stride);

}  // namespace zu_math_internal
