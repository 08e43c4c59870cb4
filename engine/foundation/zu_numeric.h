// Numeric helpers with defined results on every host.
//
// The console's compiler gave implementation-defined answers for float to int
// conversions out of range, signed overflow and division by zero; the engine
// must give the same answer on every compiler here, so every such conversion
// and division in the engine goes through these helpers.
#pragma once
#include <cstdint>
#include <limits>

// Truncates toward zero. NaN gives 0; values beyond the int32 range saturate.
constexpr int32_t zu_ftoi(float f)
{
    if (f != f) return 0;
    if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

constexpr int32_t zu_dtoi(double d)
{
    if (d != d) return 0;
    if (d >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

// Wrap-around arithmetic on int32 done in unsigned arithmetic.
constexpr int32_t zu_wrapadd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
constexpr int32_t zu_wrapsub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
constexpr int32_t zu_wrapmul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// Left shift of the bit pattern; counts of 32 or more give 0.
constexpr int32_t zu_shl(int32_t a, int32_t n) { return (n < 0 || n >= 32) ? 0 : static_cast<int32_t>(static_cast<uint32_t>(a) << n); }
// Arithmetic right shift; counts of 32 or more give the sign fill.
constexpr int32_t zu_sar(int32_t a, int32_t n) { return n < 0 ? a : (n >= 32 ? (a < 0 ? -1 : 0) : (a >> n)); }
constexpr uint32_t zu_shr(uint32_t a, int32_t n) { return (n < 0 || n >= 32) ? 0u : (a >> n); }

// Guarded integer division: a zero divisor gives 0, INT_MIN / -1 wraps to INT_MIN.
constexpr int32_t zu_div(int32_t a, int32_t b)
{
    if (b == 0) return 0;
    if (b == -1) return zu_wrapsub(0, a);
    return a / b;
}
constexpr int32_t zu_mod(int32_t a, int32_t b)
{
    if (b == 0 || b == -1) return 0;
    return a % b;
}
