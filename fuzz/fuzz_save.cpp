// The save-data loader on arbitrary stored files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host_disc.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_mem.h"

namespace {

// The saves go to a flash root of their own, removed at exit.
std::filesystem::path s_flash;

void removeFlash()
{
    std::error_code ec;
    std::filesystem::remove_all(s_flash, ec);
}

void useOwnFlash()
{
    if (!s_flash.empty()) return;
    std::error_code ec;
    s_flash = std::filesystem::temp_directory_path(ec) / ("zu_fuzz_save_" + std::to_string(::getpid()));
    std::filesystem::create_directories(s_flash, ec);
    host::setRootPath(host::kFlashRoot, s_flash.string());
    std::atexit(removeFlash);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useOwnFlash();
    zu_driver_reset();
    if (size > 0) zu_driver_memorycardsave("fuzz", data, static_cast<int32_t>(size));
    void* out = nullptr;
    int32_t n = 0;
    if (zu_file_memorycardload("fuzz", &out, &n) == 0) zu_mem_deallocdebug(out, "fuzz", __LINE__);
    zu_driver_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    useOwnFlash();
    std::vector<uint8_t> profile(400);
    for (size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<uint8_t>(i / 9 + (i % 5 == 0 ? i : 0));
    for (int32_t m = 0; m <= 5; ++m) {
        zu_driver_reset();
        zu_file_memorycardsave("seed", profile.data(), static_cast<int32_t>(profile.size()), m);
        void* p = nullptr;
        int32_t len = 0;
        if (zu_driver_memorycardload("seed", &p, &len) == 0) {
            const auto* b = static_cast<const uint8_t*>(p);
            seeds.emplace_back(b, b + len);
            zu_mem_deallocdebug(p, "seed", __LINE__);
        }
    }
    zu_driver_reset();
}
