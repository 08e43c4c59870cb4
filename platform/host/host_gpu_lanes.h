// A set of lanes for the vector pixel path (host_gpu_row.h): its vectors, its
// lane count, and the operations that are the same instruction at every
// width, all named from the width in bits HOST_GPU_BITS (128, 256) and the
// intrinsics' prefix HOST_GPU_MM (_mm, _mm256), which it undefines. Included
// inside the body of a lanes struct (host_gpu_sse2.h, host_gpu_avx2.cpp); the
// struct adds what differs (the comparisons of floats, the selection, the
// clamp, the texel loads, the lane steps and counts).
#define HOST_GPU_JOIN(a, b) a##_##b
// Pastes its arguments exactly as written. STUCK and NAME add a level above the pasting, so that
// HOST_GPU_BITS and HOST_GPU_MM are replaced by their values first; pasted directly, their own
// names would end up in the result.
#define HOST_GPU_GLUE(a, b) a##b
#define HOST_GPU_STUCK(a, b) HOST_GPU_GLUE(a, b)
#define HOST_GPU_NAME(a, b) HOST_GPU_JOIN(a, b)
// With the prefix _mm256, set1_ps becomes _mm256_set1_ps.
#define HOST_GPU_OP(op) HOST_GPU_NAME(HOST_GPU_MM, op)
#define HOST_GPU_SI HOST_GPU_STUCK(si, HOST_GPU_BITS)
// For intrinsics that end in the register's width: at 128 bits, load becomes _mm_load_si128.
#define HOST_GPU_WHOLE(op) HOST_GPU_NAME(HOST_GPU_MM, HOST_GPU_NAME(op, HOST_GPU_SI))

using I = HOST_GPU_STUCK(HOST_GPU_STUCK(__m, HOST_GPU_BITS), i);
using F = HOST_GPU_STUCK(__m, HOST_GPU_BITS);
static constexpr int32_t kLanes = HOST_GPU_BITS / 32;
// One bit per lane, 0xF for 4 lanes and 0xFF for 8: what movemask() gives when every lane is set.
static constexpr int32_t kAll = (1 << kLanes) - 1;

[[gnu::always_inline]] static I set(int32_t v) { return HOST_GPU_OP(set1_epi32)(v); }
[[gnu::always_inline]] static I set16(int16_t v) { return HOST_GPU_OP(set1_epi16)(v); }
[[gnu::always_inline]] static F setf(float v) { return HOST_GPU_OP(set1_ps)(v); }
[[gnu::always_inline]] static I zeroi() { return HOST_GPU_WHOLE(setzero)(); }
[[gnu::always_inline]] static F zerof() { return HOST_GPU_OP(setzero_ps)(); }

// Keeps the bits and changes only the type; cvtt() and cvtf() convert the values.
[[gnu::always_inline]] static I asInt(F f) { return HOST_GPU_WHOLE(castps)(f); }
[[gnu::always_inline]] static F asFloat(I i) { return HOST_GPU_OP(HOST_GPU_NAME(HOST_GPU_STUCK(cast, HOST_GPU_SI), ps))(i); }
// Rounds toward zero, so -1.5 gives -1. NaN or a value outside int32_t gives 0x80000000.
[[gnu::always_inline]] static I cvtt(F f) { return HOST_GPU_OP(cvttps_epi32)(f); }
[[gnu::always_inline]] static F cvtf(I i) { return HOST_GPU_OP(cvtepi32_ps)(i); }

[[gnu::always_inline]] static F addf(F a, F b) { return HOST_GPU_OP(add_ps)(a, b); }
[[gnu::always_inline]] static F subf(F a, F b) { return HOST_GPU_OP(sub_ps)(a, b); }
[[gnu::always_inline]] static F mulf(F a, F b) { return HOST_GPU_OP(mul_ps)(a, b); }
[[gnu::always_inline]] static F divf(F a, F b) { return HOST_GPU_OP(div_ps)(a, b); }
[[gnu::always_inline]] static F andf(F a, F b) { return HOST_GPU_OP(and_ps)(a, b); }
// Gathers the lanes' sign bits, lane 0 in bit 0.
[[gnu::always_inline]] static int32_t movemaskf(F f) { return HOST_GPU_OP(movemask_ps)(f); }
[[gnu::always_inline]] static uint32_t movemask(I m) { return uint32_t(movemaskf(asFloat(m))); }

[[gnu::always_inline]] static I add32(I a, I b) { return HOST_GPU_OP(add_epi32)(a, b); }
// and, or and xor are operators in C++, but pasting joins their spelling into and_si128 and the
// like.
[[gnu::always_inline]] static I andi(I a, I b) { return HOST_GPU_WHOLE(and)(a, b); }
// Inverts the first operand, not the second: (~a) & b.
[[gnu::always_inline]] static I andnoti(I a, I b) { return HOST_GPU_WHOLE(andnot)(a, b); }
[[gnu::always_inline]] static I ori(I a, I b) { return HOST_GPU_WHOLE(or)(a, b); }
[[gnu::always_inline]] static I xori(I a, I b) { return HOST_GPU_WHOLE(xor)(a, b); }
[[gnu::always_inline]] static I cmpgt32(I a, I b) { return HOST_GPU_OP(cmpgt_epi32)(a, b); }
// One count for every lane, in an __m128i at both widths; above 31 it clears the lanes.
[[gnu::always_inline]] static I sll32(I a, __m128i count) { return HOST_GPU_OP(sll_epi32)(a, count); }
[[gnu::always_inline]] static I slli32by8(I a) { return HOST_GPU_OP(slli_epi32)(a, 8); }
[[gnu::always_inline]] static I slli32by16(I a) { return HOST_GPU_OP(slli_epi32)(a, 16); }
[[gnu::always_inline]] static I slli32by24(I a) { return HOST_GPU_OP(slli_epi32)(a, 24); }
// Brings in zeros, so a pixel's top byte comes out as 0 to 255.
[[gnu::always_inline]] static I srli32by24(I a) { return HOST_GPU_OP(srli_epi32)(a, 24); }

[[gnu::always_inline]] static I add16(I a, I b) { return HOST_GPU_OP(add_epi16)(a, b); }
[[gnu::always_inline]] static I sub16(I a, I b) { return HOST_GPU_OP(sub_epi16)(a, b); }
// Keeps the low 16 bits of each product; two bytes fit whole, as 255 * 255 = 65025.
[[gnu::always_inline]] static I mullo16(I a, I b) { return HOST_GPU_OP(mullo_epi16)(a, b); }
// The high half of the unsigned product: 40000 * 40000 gives 24414.
[[gnu::always_inline]] static I mulhiu16(I a, I b) { return HOST_GPU_OP(mulhi_epu16)(a, b); }
// Signed: a lane of 0x8000 or more compares as negative.
[[gnu::always_inline]] static I cmpgt16(I a, I b) { return HOST_GPU_OP(cmpgt_epi16)(a, b); }
[[gnu::always_inline]] static I srli16by8(I a) { return HOST_GPU_OP(srli_epi16)(a, 8); }
// Leaves only each lane's top bit, as 0 or 1.
[[gnu::always_inline]] static I srli16by15(I a) { return HOST_GPU_OP(srli_epi16)(a, 15); }
[[gnu::always_inline]] static I slli16by8(I a) { return HOST_GPU_OP(slli_epi16)(a, 8); }
// Each pixel's alpha in the four 16-bit lanes of its channels.
[[gnu::always_inline]] static I alpha16(I a) { return HOST_GPU_OP(shufflehi_epi16)(HOST_GPU_OP(shufflelo_epi16)(a, 0xFF), 0xFF); }

// At 256 bits this works in each 128-bit half, taking pixels 0, 1, 4 and 5, and unpackhi8() takes
// 2, 3, 6 and 7. packus16() also packs by halves, so low then high restores the order.
[[gnu::always_inline]] static I unpacklo8(I a, I b) { return HOST_GPU_OP(unpacklo_epi8)(a, b); }
[[gnu::always_inline]] static I unpackhi8(I a, I b) { return HOST_GPU_OP(unpackhi_epi8)(a, b); }
// Reads signed lanes and clamps them to a byte: -5 gives 0, 300 gives 255.
[[gnu::always_inline]] static I packus16(I a, I b) { return HOST_GPU_OP(packus_epi16)(a, b); }
[[gnu::always_inline]] static I addsu8(I a, I b) { return HOST_GPU_OP(adds_epu8)(a, b); }
// Stops at 0, as addsu8() stops at 255.
[[gnu::always_inline]] static I subsu8(I a, I b) { return HOST_GPU_OP(subs_epu8)(a, b); }

// The address must be a multiple of the vector's size, 16 or 32 bytes, or the load can fault;
// loadu() takes any.
[[gnu::always_inline]] static I load(const uint32_t* p) { return HOST_GPU_WHOLE(load)(reinterpret_cast<const I*>(p)); }
[[gnu::always_inline]] static I loadu(const uint32_t* p) { return HOST_GPU_WHOLE(loadu)(reinterpret_cast<const I*>(p)); }
[[gnu::always_inline]] static void storeu(uint32_t* p, I v) { HOST_GPU_WHOLE(storeu)(reinterpret_cast<I*>(p), v); }
// Needs the same alignment as load(), as does storef().
[[gnu::always_inline]] static void store(int32_t* p, I v) { HOST_GPU_WHOLE(store)(reinterpret_cast<I*>(p), v); }
[[gnu::always_inline]] static void storef(float* p, F v) { HOST_GPU_OP(store_ps)(p, v); }

#undef HOST_GPU_WHOLE
#undef HOST_GPU_OP
#undef HOST_GPU_NAME
#undef HOST_GPU_STUCK
#undef HOST_GPU_GLUE
#undef HOST_GPU_JOIN
#undef HOST_GPU_SI
#undef HOST_GPU_BITS
#undef HOST_GPU_MM
