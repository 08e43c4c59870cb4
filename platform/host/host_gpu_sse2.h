// The four lanes of SSE2 for the vector pixel path (host_gpu_row.h): the
// operations every width shares (host_gpu_lanes.h) and the ones of its own.
// SSE2 is the baseline of the processors the host runs on;
// host_gpu_raster.cpp builds the path with these lanes.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace host::gpu_internal {
namespace {

struct Sse2Lanes {
#define HOST_GPU_MM _mm
#define HOST_GPU_BITS 128
#include "host/host_gpu_lanes.h"

    [[gnu::always_inline]] static I steps(uint32_t u)
    {
        return _mm_setr_epi32(0, int32_t(u), int32_t(u * 2u), int32_t(u * 3u));
    }
    [[gnu::always_inline]] static I laneIndex() { return _mm_setr_epi32(0, 1, 2, 3); }
    // float(base + step x lane) on every lane, base and step whole numbers
    // the doubles hold exactly, their sums too.
    [[gnu::always_inline]] static F edgef(double base, double step)
    {
        const __m128d b = _mm_set1_pd(base), s = _mm_set1_pd(step);
        const __m128 lo = _mm_cvtpd_ps(_mm_add_pd(b, _mm_mul_pd(s, _mm_setr_pd(0.0, 1.0))));
        const __m128 hi = _mm_cvtpd_ps(_mm_add_pd(b, _mm_mul_pd(s, _mm_setr_pd(2.0, 3.0))));
        return _mm_movelh_ps(lo, hi);
    }

    [[gnu::always_inline]] static F cmpgtf(F a, F b) { return _mm_cmpgt_ps(a, b); }
    [[gnu::always_inline]] static F cmpgef(F a, F b) { return _mm_cmpge_ps(a, b); }
    [[gnu::always_inline]] static F cmpltf(F a, F b) { return _mm_cmplt_ps(a, b); }
    // yes where the lane's mask is set, else no.
    [[gnu::always_inline]] static I select(I mask, I yes, I no)
    {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    }
    [[gnu::always_inline]] static I clamp256(I w)
    {
        w = _mm_andnot_si128(_mm_cmplt_epi32(w, _mm_setzero_si128()), w);
        return select(_mm_cmpgt_epi32(w, _mm_set1_epi32(256)), _mm_set1_epi32(256), w);
    }

    // The texels at i[k] (left) and i[k] + 1 (right): each pair in one 8-byte
    // load, two pixels' pairs to a vector.
    [[gnu::always_inline]] static void texelPairs(const uint32_t* texels, const int32_t* i, I& left, I& right)
    {
        auto pairs = [texels, i](int32_t k) {
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i[k]));
            return _mm_castpd_ps(_mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(texels + i[k + 1])));
        };
        const F a = pairs(0), b = pairs(2);
        left = _mm_castps_si128(_mm_shuffle_ps(a, b, 0x88));
        right = _mm_castps_si128(_mm_shuffle_ps(a, b, 0xDD));
    }

    // The lanes set in mask.
    [[gnu::always_inline]] static uint64_t countLanes(uint32_t mask) { return (0x4332322132212110ull >> (4 * mask)) & 15; }
};

}  // namespace
}  // namespace host::gpu_internal
