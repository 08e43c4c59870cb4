// The packed-file reader on arbitrary files, current and older form: load
// (with a key for each cipher) and header information.
#include <cstring>
#include <vector>

#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_testfiles.h"
#include "zu_mem.h"
#include "zu_packfile.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_filememory_directinstall("fuzz.pak", data, int32_t(size));
    char name[512];
    void* out = nullptr;
    int n = 0;
    zu_packfile_load("fuzz.pak", name, &out, &n, "key");
    if (out) {
        // Every byte reported is there.
        volatile uint8_t sum = 0;
        for (int i = 0; i < n; ++i) sum = uint8_t(sum + static_cast<uint8_t*>(out)[i]);
        zu_mem_deallocdebug(out, "fuzz_pakf", __LINE__);
    }
    int method = 0, cipher = 0, unpacked = 0;
    zu_packfile_getinfo("fuzz.pak", name, &method, &cipher, &unpacked);
    zu_filememory_uninstall("fuzz.pak");
    zu_filechunck_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    std::vector<uint8_t> block(600);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t("some packed block "[i % 18] + i / 50);
    auto take = [&]() {
        void* p = nullptr;
        int32_t n = 0;
        zu_filememory_getbuffer("seed.pak", &p, &n);
        const auto* b = static_cast<const uint8_t*>(p);
        if (b) seeds.emplace_back(b, b + n);
        zu_filememory_uninstall("seed.pak");
    };
    for (int method = 0; method <= 6; ++method) {
        zu_filememory_directcreate("seed.pak");
        zu_packfile_save("seed.pak", "seed block", block.data(), method, int(block.size()), "key", method % 3);
        take();
    }
    // The older form: name, method, packed size, unpacked size, raw data.
    std::vector<uint8_t> old(36, 0);
    std::memcpy(old.data(), "PAKF", 4);
    // Size at 4, the 16-byte name at 8, method 0 at 24, the sizes at 28 and 32.
    const int32_t fields[] = {int32_t(36 + block.size()), 0, 0, 0, 0, 0, int32_t(block.size()), int32_t(block.size())};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) old[size_t(4 + 4 * i + k)] = uint8_t(uint32_t(fields[i]) >> (8 * k));
    std::memcpy(old.data() + 8, "old seed", 8);
    old.insert(old.end(), block.begin(), block.end());
    seeds.push_back(old);

    // Found by fuzzing: the older form declaring 8 MB behind an older method 2
    // stream of 16 million tokens.
    const std::vector<uint8_t> stream = zu_test_oldmethod2(16000000, {1, 1, 0, 1, 1});
    std::vector<uint8_t> big(old.begin(), old.begin() + 36);
    const int32_t bigfields[] = {int32_t(36 + stream.size()), 0, 0, 0, 0, 2, int32_t(stream.size()), 8000000};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) big[size_t(4 + 4 * i + k)] = uint8_t(uint32_t(bigfields[i]) >> (8 * k));
    std::memcpy(big.data() + 8, "big", 4);
    big.insert(big.end(), stream.begin(), stream.end());
    seeds.push_back(big);
    zu_filechunck_reset();
}
