// A small deterministic generator (xorshift) for the tests' random layouts,
// the fuzz targets' seeds and the benchmarks' inputs.
#pragma once
#include <cstdint>

struct zu_testdice {
    uint32_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int32_t below(int32_t n) { return int32_t(next() % uint32_t(n)); }
    bool chance(int32_t percent) { return below(100) < percent; }
    float uniform(float lo, float hi) { return lo + (hi - lo) * float(next() % 100000) / 100000.0f; }
};
