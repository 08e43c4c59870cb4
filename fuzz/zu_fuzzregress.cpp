// Regression runner: feeds a fuzz target its in-memory seeds, every prefix of
// each seed and a flip of each of its bytes, and the files of its corpus
// folder (those the seeds do not already hold). A crash, a sanitizer report
// or a harness abort fails the test; otherwise it prints how many inputs ran.
//
//   regress_fuzz_<name> [CORPUS]               run
//   regress_fuzz_<name> --write-seeds CORPUS   write the in-memory seeds into
//                                              the corpus folder (one file per
//                                              seed, named by its content)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "zu_fuzzseeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void run_one(const std::vector<uint8_t>& in)
{
    // Copy into an exactly-sized heap block so that overreads are caught.
    std::vector<uint8_t> copy(in);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

// A seed file's name: "seed-" and the FNV-1a hash of its bytes.
std::string seedname(const std::vector<uint8_t>& s)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : s) h = (h ^ b) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof name, "seed-%016llx", static_cast<unsigned long long>(h));
    return name;
}

int writeseeds(const std::vector<std::vector<uint8_t>>& seeds, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    size_t written = 0;
    for (const auto& s : seeds) {
        const std::filesystem::path p = folder / seedname(s);
        if (std::filesystem::exists(p)) continue;
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
        ++written;
    }
    std::printf("%zu seeds, %zu new files in %s\n", seeds.size(), written, folder.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> seeds;
    zu_fuzz_seeds(seeds);
    if (argc > 2 && std::strcmp(argv[1], "--write-seeds") == 0) return writeseeds(seeds, argv[2]);
    std::set<std::vector<uint8_t>> known(seeds.begin(), seeds.end());
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        for (const auto& e : std::filesystem::directory_iterator(argv[1])) {
            if (!e.is_regular_file()) continue;
            std::ifstream f(e.path(), std::ios::binary);
            std::vector<uint8_t> b{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
            if (known.insert(b).second) seeds.push_back(std::move(b));
        }
    }
    size_t runs = 0;
    run_one({});
    ++runs;
    for (const auto& s : seeds) {
        run_one(s);
        ++runs;
        // Truncations and single-byte flips of every seed: 64 of each, 16
        // for seeds past 32 KiB (a forge's whole world or graph, each of
        // whose variants costs a full read and save).
        const size_t cuts = zu_fuzz_regresscuts() ? zu_fuzz_regresscuts() : s.size() > 32768 ? 16 : 64;
        size_t step = s.size() > cuts ? s.size() / cuts : 1;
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
