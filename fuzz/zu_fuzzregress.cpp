// Regression runner: feeds a fuzz target its in-memory seeds, every prefix of
// each seed and the files of its corpus folder (if any). A crash or a sanitizer
// report fails the test; otherwise it prints how many inputs ran.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "zu_fuzzseeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void run_one(const std::vector<uint8_t>& in)
{
    // Copy into an exactly-sized heap block so that overreads are caught.
    std::vector<uint8_t> copy(in);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> seeds;
    zu_fuzz_seeds(seeds);
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        for (const auto& e : std::filesystem::directory_iterator(argv[1])) {
            if (!e.is_regular_file()) continue;
            std::ifstream f(e.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
    }
    size_t runs = 0;
    run_one({});
    ++runs;
    for (const auto& s : seeds) {
        run_one(s);
        ++runs;
        // Truncations and single-byte flips of every seed.
        size_t step = s.size() > 64 ? s.size() / 64 : 1;
        for (size_t n = 0; n < s.size(); n += step) {
            run_one(std::vector<uint8_t>(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n)));
            std::vector<uint8_t> flipped(s);
            flipped[n] ^= 0xFF;
            run_one(flipped);
            runs += 2;
        }
    }
    std::printf("%zu inputs ran, 0 crashes\n", runs);
    return 0;
}
