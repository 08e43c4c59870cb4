// The eight-pixel rows of the host GPU: the vector pixel path
// (host_gpu_row.h) on the eight lanes of AVX2, compiled for AVX2 and chosen
// at run time (hasAvx2). Everything the path shares with the rest of the GPU
// is included before the instruction set is switched on, so that no function
// outside this file is built for it. This file cannot share a unity unit.
#include <immintrin.h>

#include <cstdint>

#include "host/host_gpu_internal.h"

// GCC switches the instruction set for what follows; Clang gives every
// function that follows the target attribute.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace host::gpu_internal {
namespace {

struct Avx2Lanes {
#define HOST_GPU_MM _mm256
#define HOST_GPU_BITS 256
#include "host/host_gpu_lanes.h"

    [[gnu::always_inline]] static I steps(uint32_t u)
    {
        return _mm256_setr_epi32(0, int32_t(u), int32_t(u * 2u), int32_t(u * 3u), int32_t(u * 4u), int32_t(u * 5u),
                                 int32_t(u * 6u), int32_t(u * 7u));
    }
    [[gnu::always_inline]] static I laneIndex() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    // float(base + step x lane) on every lane, base and step whole numbers
    // the doubles hold exactly, their sums too.
    [[gnu::always_inline]] static F edgef(double base, double step)
    {
        const __m256d b = _mm256_set1_pd(base), s = _mm256_set1_pd(step);
        const __m128 lo = _mm256_cvtpd_ps(_mm256_add_pd(b, _mm256_mul_pd(s, _mm256_setr_pd(0.0, 1.0, 2.0, 3.0))));
        const __m128 hi = _mm256_cvtpd_ps(_mm256_add_pd(b, _mm256_mul_pd(s, _mm256_setr_pd(4.0, 5.0, 6.0, 7.0))));
        return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
    }

    [[gnu::always_inline]] static F cmpgtf(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OS); }
    [[gnu::always_inline]] static F cmpgef(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OS); }
    [[gnu::always_inline]] static F cmpltf(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
    // yes where the lane's mask is set, else no.
    [[gnu::always_inline]] static I select(I mask, I yes, I no) { return _mm256_blendv_epi8(no, yes, mask); }
    [[gnu::always_inline]] static I clamp256(I w)
    {
        return _mm256_min_epi32(_mm256_max_epi32(w, _mm256_setzero_si256()), _mm256_set1_epi32(256));
    }

    // The texels at i[k] (left) and i[k] + 1 (right): each pair in one 8-byte
    // load, four pixels' pairs to a vector.
    [[gnu::always_inline]] static void texelPairs(const uint32_t* texels, const int32_t* i, I& left, I& right)
    {
        auto pairs = [texels, i](int32_t k) {
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i[k]));
            return _mm_castpd_ps(_mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(texels + i[k + 1])));
        };
        const F a = _mm256_insertf128_ps(_mm256_castps128_ps256(pairs(0)), pairs(4), 1);
        const F b = _mm256_insertf128_ps(_mm256_castps128_ps256(pairs(2)), pairs(6), 1);
        left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88));
        right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD));
    }

    // The lanes set in mask.
    [[gnu::always_inline]] static uint64_t countLanes(uint32_t mask)
    {
        return ((0x4332322132212110ull >> (4 * (mask & 15))) & 15) + ((0x4332322132212110ull >> (4 * (mask >> 4))) & 15);
    }
};

}  // namespace
}  // namespace host::gpu_internal

#include "host/host_gpu_row.h"

namespace host::gpu_internal {

template <bool kTextured, GpuBlend kBlend>
int64_t rowAvx2(const RasterSetup& r, const GpuState& st, size_t row, int64_t px, int64_t hi, int64_t e0, int64_t e1,
                int64_t e2, uint64_t& written)
{
    const RowLanes<Avx2Lanes> k = vRowLanes<Avx2Lanes>(r, st);
    return vRow<Avx2Lanes, kTextured, kBlend>(r, st, k, row, px, hi, e0, e1, e2, written);
}

template <bool kTextured>
void recordRowAvx2(const RasterSetup& r, int64_t px, int64_t hi, int64_t e0, int64_t e1, int64_t e2, uint32_t* depth,
                   uint32_t* colour)
{
    const GpuState st{};
    const RowLanes<Avx2Lanes> k = vRowLanes<Avx2Lanes>(r, st);
    vRecordRow<Avx2Lanes, kTextured>(r, k, px, hi, e0, e1, e2, depth, colour);
}
template void recordRowAvx2<false>(const RasterSetup&, int64_t, int64_t, int64_t, int64_t, int64_t, uint32_t*,
                                   uint32_t*);
template void recordRowAvx2<true>(const RasterSetup&, int64_t, int64_t, int64_t, int64_t, int64_t, uint32_t*,
                                  uint32_t*);

template <GpuBlend kBlend, bool kOneDepth>
int64_t memoRowAvx2(const RasterSetup& r, const GpuState& st, size_t row, int64_t px, int64_t hi, int64_t first,
                    const uint32_t* depth, const uint32_t* colour, uint64_t& written)
{
    return vMemoRow<Avx2Lanes, kBlend, kOneDepth>(r, st, row, px, hi, first, depth, colour, written);
}
#define HOST_GPU_MEMOAVX2(B)                                                                                          \
    template int64_t memoRowAvx2<GpuBlend::B, false>(const RasterSetup&, const GpuState&, size_t, int64_t, int64_t, \
                                                     int64_t, const uint32_t*, const uint32_t*, uint64_t&);         \
    template int64_t memoRowAvx2<GpuBlend::B, true>(const RasterSetup&, const GpuState&, size_t, int64_t, int64_t,  \
                                                    int64_t, const uint32_t*, const uint32_t*, uint64_t&);
HOST_GPU_MEMOAVX2(kNone)
HOST_GPU_MEMOAVX2(kAlpha)
HOST_GPU_MEMOAVX2(kAdd)
HOST_GPU_MEMOAVX2(kSubtract)
HOST_GPU_MEMOAVX2(kMultiply)
#undef HOST_GPU_MEMOAVX2

#define HOST_GPU_ROWAVX2(T, B)                                                                                       \
    template int64_t rowAvx2<T, GpuBlend::B>(const RasterSetup&, const GpuState&, size_t, int64_t, int64_t, int64_t, \
                                             int64_t, int64_t, uint64_t&);
HOST_GPU_ROWAVX2(false, kNone)
HOST_GPU_ROWAVX2(true, kNone)
HOST_GPU_ROWAVX2(false, kAlpha)
HOST_GPU_ROWAVX2(true, kAlpha)
HOST_GPU_ROWAVX2(false, kAdd)
HOST_GPU_ROWAVX2(true, kAdd)
HOST_GPU_ROWAVX2(false, kSubtract)
HOST_GPU_ROWAVX2(true, kSubtract)
HOST_GPU_ROWAVX2(false, kMultiply)
HOST_GPU_ROWAVX2(true, kMultiply)
#undef HOST_GPU_ROWAVX2

}  // namespace host::gpu_internal

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
