// The vector pixel path of the host GPU, written once over a set of lanes V:
// host_gpu_raster.cpp builds it with the four lanes of SSE2
// (host_gpu_sse2.h), host_gpu_avx2.cpp with the eight of AVX2, compiled there
// for that instruction set and chosen at run time.
//
// Each step is the pixel path's own arithmetic, lane by lane: integer
// operations give the same integers, and single-precision operations are the
// same operations in the same order (the vector units round as the scalar
// unit does; no fused multiply-add). Lanes past the span read and write back
// what they found.
//
// V gives: the integer and float vectors I and F, kLanes and kAll (the mask
// of every lane), and one-line operations named after what they do (32-bit
// lanes unless the name says 16 or 8).
//
// Include after host_gpu_internal.h; every name here is local to the file
// that includes it.
#pragma once

namespace host::gpu_internal {
namespace {

// toDepth on every lane.
template <class V>
[[gnu::always_inline]] inline typename V::I vToDepth(typename V::F z)
{
    using I = typename V::I;
    const I v = V::cvtt(V::addf(V::mulf(z, V::setf(16777215.0f)), V::setf(0.5f)));
    const I capped = V::select(V::asInt(V::cmpgef(z, V::setf(1.0f))), V::set(0xFFFFFF), v);
    return V::andi(V::asInt(V::cmpgtf(z, V::zerof())), capped);
}

// toByte on every lane.
template <class V>
[[gnu::always_inline]] inline typename V::I vToByte(typename V::F f)
{
    using I = typename V::I;
    const I v = V::cvtt(V::addf(f, V::setf(0.5f)));
    const I capped = V::select(V::asInt(V::cmpgef(f, V::setf(255.0f))), V::set(255), v);
    return V::andi(V::asInt(V::cmpgtf(f, V::zerof())), capped);
}

// The bilinear sample of every lane's coordinates, as sample() computes each;
// false (nothing done) when a coordinate is not below 2^23 in magnitude (or
// is NaN), where sample()'s floor is not a truncation away.
template <class V>
[[gnu::always_inline]] inline bool vSample(typename V::F s, typename V::F t, typename V::I& out)
{
    using I = typename V::I;
    using F = typename V::F;
    const GpuService& g = s_gpu;
    const F u = V::subf(V::mulf(s, V::setf(float(g.texWidth))), V::setf(0.5f));
    const F v = V::subf(V::mulf(t, V::setf(float(g.texHeight))), V::setf(0.5f));
    const F magnitude = V::asFloat(V::set(0x7FFFFFFF));
    const F limit = V::setf(8388608.0f);
    if (V::movemaskf(V::andf(V::cmpltf(V::andf(u, magnitude), limit), V::cmpltf(V::andf(v, magnitude), limit))) !=
        V::kAll)
        return false;
    // floorFast: the truncation, one less where it lies above.
    const I cutu = V::cvtt(u), cutv = V::cvtt(v);
    const F cutuf = V::cvtf(cutu), cutvf = V::cvtf(cutv);
    const F aboveu = V::cmpgtf(cutuf, u), abovev = V::cmpgtf(cutvf, v);
    const F one = V::setf(1.0f);
    const I iu = V::add32(cutu, V::asInt(aboveu));
    const I iv = V::add32(cutv, V::asInt(abovev));
    const F flu = V::subf(cutuf, V::andf(aboveu, one));
    const F flv = V::subf(cutvf, V::andf(abovev, one));
    // clamp(int(f x 256), 0, 256)
    const I wu = V::clamp256(V::cvtt(V::mulf(V::subf(u, flu), V::setf(256.0f))));
    const I wv = V::clamp256(V::cvtt(V::mulf(V::subf(v, flv), V::setf(256.0f))));
    const I mw = V::set(g.texWidth - 1), mh = V::set(g.texHeight - 1);
    const I step = V::set(1);
    // Row y starts at y x (width + 1): y << shift, plus y.
    const I x0 = V::andi(iu, mw);
    const __m128i shift = _mm_cvtsi32_si128(g.texShift);
    const I r0 = V::andi(iv, mh), r1 = V::andi(V::add32(iv, step), mh);
    alignas(sizeof(I)) int32_t top[V::kLanes], bottom[V::kLanes];
    V::store(top, V::add32(V::add32(V::sll32(r0, shift), r0), x0));
    V::store(bottom, V::add32(V::add32(V::sll32(r1, shift), r1), x0));
    // Each pixel's texel and its right neighbour in one 8-byte load (a
    // processor's gather is slower than these loads on some machines), then
    // the left texels apart from the right ones.
    const uint32_t* texels = g.texelData;
    I t00, t10, t01, t11;
    V::texelPairs(texels, top, t00, t10);
    V::texelPairs(texels, bottom, t01, t11);
    // Two channels a lane: blue and red in the 16-bit halves of each pixel,
    // then green and alpha. A row's sum c0 x (256 - wu) + c1 x wu is at most
    // 255 x 256, exact in 16 bits.
    const I wuh = V::ori(wu, V::slli32by16(wu)), wvh = V::ori(wv, V::slli32by16(wv));
    const I whole = V::set16(256);
    const I wur = V::sub16(whole, wuh), wvr = V::sub16(whole, wvh);
    const I flip = V::set16(int16_t(0x8000));
    auto across = [wur, wuh](I left, I right) { return V::add16(V::mullo16(left, wur), V::mullo16(right, wuh)); };
    // (top x (256 - wv) + bottom x wv + 32768) >> 16 from the 16-bit halves
    // of the two products and the carries out of their low halves.
    auto down = [wvr, wvh, flip](I top, I bottom) {
        const I plo = V::mullo16(top, wvr), phi = V::mulhiu16(top, wvr);
        const I qlo = V::mullo16(bottom, wvh), qhi = V::mulhiu16(bottom, wvh);
        const I lo = V::add16(plo, qlo);
        const I wrapped = V::cmpgt16(V::xori(plo, flip), V::xori(lo, flip));
        return V::sub16(V::add16(V::add16(phi, qhi), V::srli16by15(lo)), wrapped);
    };
    const I low = V::set(0x00FF00FF);
    const I br = down(across(V::andi(t00, low), V::andi(t10, low)), across(V::andi(t01, low), V::andi(t11, low)));
    const I ga = down(across(V::srli16by8(t00), V::srli16by8(t10)), across(V::srli16by8(t01), V::srli16by8(t11)));
    out = V::ori(br, V::slli16by8(ga));
    return true;
}

// mul8's last step, (x + (x >> 8)) >> 8, is (x x 257) >> 16 for every x
// below 2^16: x x 257 / 65536 is (x + x / 256) / 256, and taking the floor
// of x / 256 first changes no floor of the whole, x being whole. The
// vectors take it as one high multiply; checked here for every x.
constexpr bool mul8ByHighMultiply()
{
    for (uint32_t x = 0; x < 65536; ++x)
        if (((x + (x >> 8)) >> 8) != ((x * 257) >> 16)) return false;
    return true;
}
static_assert(mul8ByHighMultiply());

// mul8 on 16-bit lanes (products of bytes: x = a x b + 128 is below 2^16).
template <class V>
[[gnu::always_inline]] inline typename V::I vMul8x16(typename V::I a, typename V::I b)
{
    const typename V::I x = V::add16(V::mullo16(a, b), V::set16(128));
    return V::mulhiu16(x, V::set16(257));
}

// mul8 channel by channel on ARGB pixels.
template <class V>
[[gnu::always_inline]] inline typename V::I vMul8Pixels(typename V::I a, typename V::I b)
{
    const typename V::I zero = V::zeroi();
    return V::packus16(vMul8x16<V>(V::unpacklo8(a, zero), V::unpacklo8(b, zero)),
                       vMul8x16<V>(V::unpackhi8(a, zero), V::unpackhi8(b, zero)));
}

// blendChannelT on ARGB pixels (source s, destination d).
template <class V, GpuBlend kBlend>
[[gnu::always_inline]] inline typename V::I vBlend(typename V::I s, typename V::I d)
{
    using I = typename V::I;
    if constexpr (kBlend == GpuBlend::kAdd) {
        return V::addsu8(s, d);  // min(255, s + d)
    } else if constexpr (kBlend == GpuBlend::kSubtract) {
        return V::subsu8(d, s);  // max(0, d - s)
    } else if constexpr (kBlend == GpuBlend::kMultiply) {
        // min(255, 2 x mul8(s, d)): the doubling stays below 2^15, the pack saturates.
        const I zero = V::zeroi();
        const I lo = vMul8x16<V>(V::unpacklo8(s, zero), V::unpacklo8(d, zero));
        const I hi = vMul8x16<V>(V::unpackhi8(s, zero), V::unpackhi8(d, zero));
        return V::packus16(V::add16(lo, lo), V::add16(hi, hi));
    } else if constexpr (kBlend == GpuBlend::kAlpha) {
        // mul8(s, sa) + mul8(d, 255 - sa), at most 255.
        const I zero = V::zeroi();
        const I full = V::set16(255);
        auto part = [full](I sw, I dw) {
            const I sa = V::alpha16(sw);
            return V::add16(vMul8x16<V>(sw, sa), vMul8x16<V>(dw, V::sub16(full, sa)));
        };
        return V::packus16(part(V::unpacklo8(s, zero), V::unpacklo8(d, zero)),
                           part(V::unpackhi8(s, zero), V::unpackhi8(d, zero)));
    } else {
        (void)d;
        return s;
    }
}

// What the rows of one triangle share: the lane offsets of the edge values
// and their steps from one group of lanes to the next (modulo 2^32, exact
// where the values fit), and the pixel state.
template <class V>
struct RowLanes {
    typename V::I lane[3], stride[3];
    double step[3];  // the edge values' steps from one pixel to the next
    typename V::I laneIndex, sign, alphaRef;
    typename V::F vinv;
};

template <class V>
[[gnu::always_inline]] inline RowLanes<V> vRowLanes(const RasterSetup& r, const GpuState& st)
{
    RowLanes<V> k;
    const int64_t steps[3] = {-(r.y2 - r.y1) * 16, -(r.y0 - r.y2) * 16, -(r.y1 - r.y0) * 16};
    for (int32_t i = 0; i < 3; ++i) {
        const uint32_t u = uint32_t(uint64_t(steps[i]));
        k.lane[i] = V::steps(u);
        k.stride[i] = V::set(int32_t(u * uint32_t(V::kLanes)));
        k.step[i] = double(steps[i]);
    }
    k.laneIndex = V::laneIndex();
    k.sign = V::set(INT32_MIN);
    k.alphaRef = V::set(st.alphaRef);
    k.vinv = V::setf(r.inv);
    return k;
}

// The barycentric weights of a group of lanes, and the values every covered
// pixel takes from them alone: its depth and its source colour (the vertex
// colour times the texel). Both the rows and the recording of a face's
// values (vRecordRow) take them from here, so that they are the same.
template <class V>
struct Weights {
    typename V::F l0, l1, l2;
    [[gnu::always_inline]] typename V::F weigh(float a, float b, float c) const
    {
        return V::addf(V::addf(V::mulf(l0, V::setf(a)), V::mulf(l1, V::setf(b))), V::mulf(l2, V::setf(c)));
    }
};

template <class V>
[[gnu::always_inline]] inline typename V::I vDepth(const RasterSetup& r, const Weights<V>& l)
{
    return vToDepth<V>(l.weigh(r.v0.z, r.v1.z, r.v2.z));
}

template <class V, bool kTextured>
[[gnu::always_inline]] inline typename V::I vSource(const RasterSetup& r, const Weights<V>& l)
{
    using I = typename V::I;
    using F = typename V::F;
    const ScreenVertex &v0 = r.v0, &v1 = r.v1, &v2 = r.v2;
    const F iw = l.weigh(v0.iw, v1.iw, v2.iw);
    const F w = V::andf(V::cmpgtf(iw, V::zerof()), V::divf(V::setf(1.0f), iw));
    I colour = V::set(int32_t(r.flatArgb));
    if (!r.flat)
        colour = V::ori(V::ori(V::slli32by24(vToByte<V>(V::mulf(l.weigh(v0.a, v1.a, v2.a), w))),
                               V::slli32by16(vToByte<V>(V::mulf(l.weigh(v0.r, v1.r, v2.r), w)))),
                        V::ori(V::slli32by8(vToByte<V>(V::mulf(l.weigh(v0.g, v1.g, v2.g), w))),
                               vToByte<V>(V::mulf(l.weigh(v0.b, v1.b, v2.b), w))));
    if constexpr (kTextured) {
        const F s = V::mulf(l.weigh(v0.s, v1.s, v2.s), w);
        const F t = V::mulf(l.weigh(v0.t, v1.t, v2.t), w);
        I texel;
        if (!vSample<V>(s, t, texel)) {
            alignas(sizeof(F)) float sq[V::kLanes], tq[V::kLanes];
            alignas(sizeof(I)) uint32_t one[V::kLanes];
            V::storef(sq, s);
            V::storef(tq, t);
            for (int32_t j = 0; j < V::kLanes; ++j) one[j] = sample(sq[j], tq[j]);
            texel = V::load(one);
        }
        colour = r.flat && r.flatArgb == 0xFFFFFFFFu ? texel : vMul8Pixels<V>(colour, texel);  // mul8(255, t) = t
    }
    return colour;
}

// The edge values of successive groups of lanes along a row, from the values
// e0..e2 at its first pixel. kWide: the edge values do not fit in 32 bits (a
// triangle reaching far off screen); they are stepped in doubles instead,
// which hold them exactly (RasterSetup::fits53), so each lane's float of its
// value is the one the pixel path converts from 64 bits.
template <class V, bool kWide>
struct EdgeSteps {
    typename V::I E0, E1, E2;
    double D0, D1, D2;
    EdgeSteps(const RowLanes<V>& k, int64_t e0, int64_t e1, int64_t e2)
        : E0(V::add32(V::set(int32_t(e0)), k.lane[0])),
          E1(V::add32(V::set(int32_t(e1)), k.lane[1])),
          E2(V::add32(V::set(int32_t(e2)), k.lane[2])),
          D0(double(e0)),
          D1(double(e1)),
          D2(double(e2))
    {
    }
    // This group's weights; then steps to the next group.
    [[gnu::always_inline]] Weights<V> next(const RowLanes<V>& k)
    {
        Weights<V> l;
        if constexpr (kWide) {
            l.l0 = V::mulf(V::edgef(D0, k.step[0]), k.vinv);
            l.l1 = V::mulf(V::edgef(D1, k.step[1]), k.vinv);
            l.l2 = V::mulf(V::edgef(D2, k.step[2]), k.vinv);
            D0 += k.step[0] * V::kLanes;
            D1 += k.step[1] * V::kLanes;
            D2 += k.step[2] * V::kLanes;
        } else {
            l.l0 = V::mulf(V::cvtf(E0), k.vinv);
            l.l1 = V::mulf(V::cvtf(E1), k.vinv);
            l.l2 = V::mulf(V::cvtf(E2), k.vinv);
            E0 = V::add32(E0, k.stride[0]);
            E1 = V::add32(E1, k.stride[1]);
            E2 = V::add32(E2, k.stride[2]);
        }
        return l;
    }
};

// One group of kLanes pixels at `at` (left lanes of `left`, more than
// kLanes meaning all) at depths z: the depth test (early or late), the
// source colour taken from source() only where a lane can still be written,
// the alpha test, the depth write and the blend. Every row of faces,
// sampled or recorded, goes through here.
template <class V, GpuBlend kBlend, class Source>
[[gnu::always_inline]] inline void vGroup(const RasterSetup& r, const GpuState& st, typename V::I laneIndex,
                                          typename V::I sign, typename V::I alphaRef, size_t at, int64_t left,
                                          typename V::I z, Source source, uint64_t& written)
{
    using I = typename V::I;
    I live = V::cmpgt32(V::set(int32_t(std::min<int64_t>(V::kLanes, left))), laneIndex);
    uint32_t* const depthAt = r.depth + at;
    const I stored = V::loadu(depthAt);
    const I farther = V::cmpgt32(V::xori(z, sign), V::xori(stored, sign));
    if (st.depthEarly) {
        live = V::andnoti(farther, live);
        if (!V::movemask(live)) return;
        if (st.depthWrite) V::storeu(depthAt, V::select(live, z, stored));
    }
    const I colour = source();
    if (st.alphaRef >= 0) live = V::andnoti(V::cmpgt32(alphaRef, V::srli32by24(colour)), live);
    if (!st.depthEarly) {
        live = V::andnoti(farther, live);
        if (st.depthWrite && V::movemask(live)) V::storeu(depthAt, V::select(live, z, stored));
    }
    if (!st.colorWrite) return;
    const uint32_t mask = V::movemask(live);
    if (!mask) return;
    uint32_t* const pixelAt = r.pixels + at;
    const I before = V::loadu(pixelAt);
    V::storeu(pixelAt, V::select(live, vBlend<V, kBlend>(colour, before), before));
    written += V::countLanes(mask);
}

// Groups of kLanes pixels of one row from px while they fit in the row and
// px <= hi; e0..e2 are the edge values at px. Returns where it stopped.
template <class V, bool kTextured, GpuBlend kBlend, bool kWide>
[[gnu::always_inline]] inline int64_t vRowEdges(const RasterSetup& r, const GpuState& st, const RowLanes<V>& k,
                                                size_t row, int64_t px, int64_t hi, int64_t e0, int64_t e1,
                                                int64_t e2, uint64_t& written)
{
    EdgeSteps<V, kWide> edges(k, e0, e1, e2);
    for (; px <= hi && size_t(px) + V::kLanes <= r.pitch; px += V::kLanes) {
        const Weights<V> l = edges.next(k);
        vGroup<V, kBlend>(r, st, k.laneIndex, k.sign, k.alphaRef, row + size_t(px), hi - px + 1, vDepth<V>(r, l),
                          [&]() [[gnu::always_inline]] { return vSource<V, kTextured>(r, l); }, written);
    }
    return px;
}

// The depths and source colours of a row's pixels px..hi, written to
// depth[0..] and colour[0..], whole groups of kLanes (the arrays hold
// kLanes - 1 more past hi); e0..e2 are the edge values at px.
template <class V, bool kTextured, bool kWide>
[[gnu::always_inline]] inline void vRecordEdges(const RasterSetup& r, const RowLanes<V>& k, int64_t px, int64_t hi,
                                                int64_t e0, int64_t e1, int64_t e2, uint32_t* depth,
                                                uint32_t* colour)
{
    EdgeSteps<V, kWide> edges(k, e0, e1, e2);
    for (; px <= hi; px += V::kLanes, depth += V::kLanes, colour += V::kLanes) {
        const Weights<V> l = edges.next(k);
        V::storeu(depth, vDepth<V>(r, l));
        V::storeu(colour, vSource<V, kTextured>(r, l));
    }
}

template <class V, bool kTextured>
[[gnu::always_inline]] inline void vRecordRow(const RasterSetup& r, const RowLanes<V>& k, int64_t px, int64_t hi,
                                              int64_t e0, int64_t e1, int64_t e2, uint32_t* depth, uint32_t* colour)
{
    if (r.fits32) vRecordEdges<V, kTextured, false>(r, k, px, hi, e0, e1, e2, depth, colour);
    else vRecordEdges<V, kTextured, true>(r, k, px, hi, e0, e1, e2, depth, colour);
}

// Groups of kLanes pixels of one row of a recorded face (FaceMemo) from px
// while they fit in the row and px <= hi, their depths and source colours
// read from depth[px - first] and colour[px - first]: the rest as vRowEdges
// takes it. kOneDepth: every pixel's depth is r.memo->flatDepth, depth is
// not read. Returns where it stopped.
template <class V, GpuBlend kBlend, bool kOneDepth>
[[gnu::always_inline]] inline int64_t vMemoRow(const RasterSetup& r, const GpuState& st, size_t row, int64_t px,
                                               int64_t hi, int64_t first, const uint32_t* depth,
                                               const uint32_t* colour, uint64_t& written)
{
    using I = typename V::I;
    const I sign = V::set(INT32_MIN), alphaRef = V::set(st.alphaRef), laneIndex = V::laneIndex();
    const I flat = V::set(int32_t(r.memo->flatDepth));
    for (; px <= hi && size_t(px) + V::kLanes <= r.pitch; px += V::kLanes)
        vGroup<V, kBlend>(r, st, laneIndex, sign, alphaRef, row + size_t(px), hi - px + 1,
                          kOneDepth ? flat : V::loadu(depth + (px - first)),
                          [&]() [[gnu::always_inline]] { return V::loadu(colour + (px - first)); }, written);
    return px;
}

template <class V, bool kTextured, GpuBlend kBlend>
[[gnu::always_inline]] inline int64_t vRow(const RasterSetup& r, const GpuState& st, const RowLanes<V>& k, size_t row,
                                           int64_t px, int64_t hi, int64_t e0, int64_t e1, int64_t e2,
                                           uint64_t& written)
{
    if (r.fits32) return vRowEdges<V, kTextured, kBlend, false>(r, st, k, row, px, hi, e0, e1, e2, written);
    return vRowEdges<V, kTextured, kBlend, true>(r, st, k, row, px, hi, e0, e1, e2, written);
}

}  // namespace
}  // namespace host::gpu_internal
