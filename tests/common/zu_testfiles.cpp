/*
 * Supplies test inputs: repeatable pseudo-random bytes, host files written and read whole, and a
 * bit-packed stream whose table describes just two byte values.
 */
#include "zu_testfiles.h"

#include <fstream>
#include <iterator>

std::vector<uint8_t> zu_test_pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    uint32_t x = seed;
    for (auto& b : v) {
        // Unsigned wraparound keeps the sequence identical on every host; the top byte is used
        // because the low bits repeat with short periods.
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
    return v;
}

void zu_test_writehostfile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that can't be opened yields an empty vector, just as an empty one does.
std::vector<uint8_t> zu_test_readhostfile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> zu_test_oldmethod2(int32_t tokens, const std::vector<int>& codebits)
{
    std::vector<int> bits;
    auto put = [&](int n, uint32_t v) {
        for (int i = n - 1; i >= 0; --i) bits.push_back((v >> i) & 1);
    };
    // Absent values cost one bit, the two present ones 11 each: 254 + 22 = 276 bits before the
    // codes.
    for (int v = 0; v < 256; ++v) {
        if (v == 0x41 || v == 0x42) {
            put(1, 1);
            put(2, 0);
            put(8, v == 0x41 ? 3 : 1);
        } else {
            put(1, 0);
        }
    }
    bits.insert(bits.end(), codebits.begin(), codebits.end());
    const auto t = static_cast<uint32_t>(tokens);
    std::vector<uint8_t> stream = {uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24)};
    stream.resize(4 + (bits.size() + 7) / 8, 0);
    // Bits fill each byte from the top: bit 9 sets 0x40 in stream[5].
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) stream[4 + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return stream;
}
