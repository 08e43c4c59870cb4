// The file layer's string and data readers on arbitrary bytes: readstring,
// readpackedstring and readdata, over a memory file and over a driver file
// in the work root. The input's first sixteen bytes are four operations
// (kind, method, size low, size high); the rest is the file. readdata gets an
// output block of exactly the unpacked size it is told, so that a decoder
// writing past it shows.
#include <string>
#include <vector>

#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"

namespace {

constexpr size_t kScript = 16;

void readwith(const char* name, const uint8_t* script)
{
    const int32_t h = zu_file_open(name, nullptr, ZU_FILE_READ);
    if (h < 0) return;
    zu_file_seek(h, int32_t(kScript), ZU_FILE_SEEK_START);
    for (size_t op = 0; op < kScript; op += 4) {
        const int32_t method = script[op + 1] % 8;
        const int32_t n = script[op + 2] | (script[op + 3] << 8);
        switch (script[op] % 4) {
        case 0: {
            std::vector<char> text(ZU_FILE_STRINGSIZE);
            zu_file_readstring(h, text.data());
            break;
        }
        case 1: {
            std::vector<char> text(ZU_FILE_STRINGSIZE);
            zu_file_readpackedstring(h, text.data());
            break;
        }
        case 2: {
            // Packed size from the script, unpacked size twice that (at most 64 KiB).
            std::vector<uint8_t> out(size_t(n) * 2 + 1);
            zu_file_readdata(h, n, n * 2 + 1, out.data(), method);
            break;
        }
        default:
            zu_file_seek(h, n % 512, ZU_FILE_SEEK_CURRENT);
            break;
        }
    }
    zu_file_close(h);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < kScript || size > (1u << 20)) return 0;
    zu_filememory_directinstall("fuzz.dat", data, int32_t(size));
    readwith("fuzz.dat", data);
    zu_filememory_uninstall("fuzz.dat");
    zu_fuzz_workfile("drive.dat", data, size);
    zu_file_setcachesize(8192);
    readwith("drive.dat", data);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The writers' own records: a string field, a packed string and data
    // packed with each method, behind a script that reads them back.
    for (int32_t method = 1; method <= 6; ++method) {
        std::vector<uint8_t> block(300);
        for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t("packed data "[i % 12] + i / 100);
        zu_filememory_directcreate("seed.dat");
        const int32_t h = zu_file_open("seed.dat", nullptr, ZU_FILE_WRITE);
        zu_file_writestring(h, "a string field");
        zu_file_writepackedstring(h, "a packed string, a packed string");
        const int32_t written = zu_file_writedata(h, 300, block.data(), method);
        zu_file_close(h);
        void* p = nullptr;
        int32_t n = 0;
        zu_filememory_getbuffer("seed.dat", &p, &n);
        const auto* b = static_cast<const uint8_t*>(p);
        // readdata is told the packed size; the unpacked size it is told
        // (2n + 1) only has to hold the 300 bytes.
        std::vector<uint8_t> seed = {0, 0, 0, 0, 1, 0, 0, 0, 2, uint8_t(method), uint8_t(written), uint8_t(written >> 8),
                                     3, 0, 0, 0};
        if (b) seed.insert(seed.end(), b, b + n);
        seeds.push_back(seed);
        zu_filememory_uninstall("seed.dat");
    }
    zu_file_reset();
}
