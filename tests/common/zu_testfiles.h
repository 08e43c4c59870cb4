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
// The older form of compression method 2: a count of tokens, then Huffman
// codes in the frequency form with the counts 0x41: 3 and 0x42: 1 (the codes
// 11 for 0x41 and 011 for 0x42), then the given code bits. Tokens 0x41 0x42
// (bits 1 1 0 1 1) make a run of 66 bytes 0x42.
std::vector<uint8_t> zu_test_oldmethod2(int32_t tokens, const std::vector<int>& codebits);
