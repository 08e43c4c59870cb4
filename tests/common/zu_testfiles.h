// Small helpers for tests that put files under the host roots directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// Deterministic pseudo-random bytes.
std::vector<uint8_t> zu_test_pattern(size_t n, uint32_t seed);
// Writes bytes to a host path, creating its folders.
void zu_test_writehostfile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes);
// Reads a whole host file (empty when missing).
std::vector<uint8_t> zu_test_readhostfile(const std::filesystem::path& p);
