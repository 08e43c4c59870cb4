// The save-data loader on arbitrary stored files, in a flash root of its own.
#include <vector>

#include "host/host_disc.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_testfiles.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_fuzz_ownroot(host::kFlashRoot);
    zu_driver_reset();
    // The input is stored through the driver as it is, without the framing that the file layer
    // adds, so the load below has to parse arbitrary bytes.
    if (size > 0) zu_driver_memorycardsave("fuzz", data, static_cast<int32_t>(size));
    void* out = nullptr;
    int32_t n = 0;
    // The buffer is handed over only when the load returns 0, and is then released here.
    if (zu_file_memorycardload("fuzz", &out, &n) == 0) zu_mem_deallocdebug(out, "fuzz", __LINE__);
    zu_driver_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_fuzz_ownroot(host::kFlashRoot);
    std::vector<uint8_t> profile(400);
    // Runs of nine equal values, broken at every fifth byte, give the packers both repeats and
    // changes: byte 10 is 1 + 10 = 11.
    for (size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<uint8_t>(i / 9 + (i % 5 == 0 ? i : 0));
    for (int32_t m = 0; m <= 5; ++m) {
        zu_driver_reset();
        zu_file_memorycardsave("seed", profile.data(), static_cast<int32_t>(profile.size()), m);
        void* p = nullptr;
        int32_t len = 0;
        // Reading back through the driver returns the stored frame, still packed, which is the
        // form the target takes.
        if (zu_driver_memorycardload("seed", &p, &len) == 0) {
            const auto* b = static_cast<const uint8_t*>(p);
            seeds.emplace_back(b, b + len);
            zu_mem_deallocdebug(p, "seed", __LINE__);
        }
    }
    // Found by fuzzing: a frame of some sixty bytes declaring 16,000,000
    // bytes behind an older method 2 stream (its checksum sealed).
    const std::vector<uint8_t> stream = zu_test_oldmethod2(32000000, {1, 1, 0, 1, 1});
    std::vector<uint8_t> frame = {'S', 'A', 'V', 'E', 0, 0, 0, 0};
    for (uint32_t v : {16000000u, 2u, uint32_t(stream.size())})
        for (int k = 0; k < 4; ++k) frame.push_back(uint8_t(v >> (8 * k)));
    frame.insert(frame.end(), stream.begin(), stream.end());
    uint32_t crc = 0;
    // The checksum covers everything after the tag and its own field, so it is computed once the
    // stream is in place and then written into bytes 4 to 7.
    for (size_t i = 8; i < frame.size(); ++i) crc = zu_sys_getcrc(crc, frame[i]);
    for (int k = 0; k < 4; ++k) frame[size_t(4 + k)] = uint8_t(crc >> (8 * k));
    seeds.push_back(frame);
    zu_driver_reset();
}
