// Seed corpus hook shared by the fuzz targets and their regression runner.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A target may define this (strong symbol) to build its seeds in memory with
// the engine's own writers; the default defines no seeds.
void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds);
