// The engine's shared random generator seen from a test.
#pragma once
#include <cstdint>
#include <vector>

#include "zu_sys.h"

// The next n values of the shared generator from the seed, which is then
// seeded again so that the code under test draws the same ones.
inline std::vector<int32_t> zu_testdraws(int32_t seed, int32_t n)
{
    zu_sys_initrandom(seed);
    std::vector<int32_t> r;
    for (int32_t i = 0; i < n; ++i) r.push_back(zu_sys_getrandom());
    zu_sys_initrandom(seed);
    return r;
}
