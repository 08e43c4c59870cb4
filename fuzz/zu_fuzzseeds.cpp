#include "zu_fuzzseeds.h"

__attribute__((weak)) void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>&) {}
