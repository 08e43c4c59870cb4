// Files read through the driver path: the input is written into the work
// root as a host file and opened through the file layer with a read cache of
// the size its first byte picks; its first bytes, three to an operation, then
// read it: reads of many sizes (which make, slide and drop the cache window),
// seeks from the start, the position and the end, asynchronous block reads
// and typed values. Every byte read must be the file's byte at the position
// the handle reported before the read, and the position must move by exactly
// the bytes read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_fuzzseeds.h"

namespace {

[[noreturn]] void wrong(const char* what, int32_t at, int32_t n)
{
    std::fprintf(stderr, "fuzz_fileread: %s (position %d, %d bytes)\n", what, at, n);
    std::abort();
}

// A read of n bytes checked against the file.
void checkedread(int32_t h, const std::vector<uint8_t>& file, int32_t n)
{
    const auto size = int32_t(file.size());
    const int32_t at = zu_file_getpos(h);
    if (at < 0 || at > size) wrong("position outside the file", at, n);
    std::vector<uint8_t> buffer(size_t(n > 0 ? n : 1));
    const int32_t got = zu_file_read(h, buffer.data(), n);
    const int32_t want = n < size - at ? n : size - at;
    if (got != want) wrong("read count", at, got);
    if (got > 0 && std::memcmp(buffer.data(), file.data() + at, size_t(got)) != 0) wrong("bytes read", at, got);
    if (zu_file_getpos(h) != at + got) wrong("position after the read", at, got);
}

void checkedasync(int32_t h, const std::vector<uint8_t>& file, int32_t n, int32_t blocksize)
{
    const auto size = int32_t(file.size());
    const int32_t at = zu_file_getpos(h);
    std::vector<uint8_t> buffer(size_t(n), 0);
    zu_tfileasync* a = zu_file_asyncstart(h, n, buffer.data(), blocksize);
    for (int guard = 0; zu_file_asyncread(a) != 0 && guard < 100000; ++guard) {
    }
    zu_file_asyncstop(a);
    const int32_t want = n < size - at ? n : size - at;
    if (want > 0 && std::memcmp(buffer.data(), file.data() + at, size_t(want)) != 0) wrong("bytes read async", at, want);
    if (zu_file_getpos(h) != at + (want > 0 ? want : 0)) wrong("position after the async read", at, want);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    const std::vector<uint8_t> file(data, data + size);
    zu_fuzz_workfile("fuzz.bin", data, size);
    const int32_t cache = (data[0] % 5) * 2048 + (data[0] & 0x40 ? 4 : 0);
    zu_file_setcachesize(cache);
    const int32_t h = zu_file_open("fuzz.bin", nullptr, ZU_FILE_READ);
    if (h < 0) wrong("open", 0, int32_t(size));
    const auto isize = int32_t(size);
    const size_t ops = size < 64 ? size : 64;
    for (size_t i = 1; i + 2 < ops; i += 3) {
        const int32_t a = data[i + 1], b = data[i + 2];
        const int32_t word = a | (b << 8);
        switch (data[i] % 7) {
        case 0: checkedread(h, file, word % 9000 + 1); break;
        case 1: checkedread(h, file, word % 64 + 1); break;
        case 2: zu_file_seek(h, word % (isize + 17) - 8, ZU_FILE_SEEK_START); break;
        case 3: zu_file_seek(h, int16_t(word), ZU_FILE_SEEK_CURRENT); break;
        case 4: zu_file_seek(h, 8 - word % (isize + 17), ZU_FILE_SEEK_END); break;
        case 5: checkedasync(h, file, word % 9000 + 1, b * 16); break;
        default: {
            const int32_t at = zu_file_getpos(h);
            uint32_t v = 0;
            if (zu_file_readuint32(h, &v) == 4 &&
                (at + 4 > isize || std::memcmp(&v, file.data() + at, 4) != 0))  // the host is little-endian
                wrong("typed value", at, 4);
            break;
        }
        }
    }
    zu_file_close(h);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Scripts of short and long reads, seeks and async reads over files of
    // a few sizes around the cache windows.
    for (size_t n : {40u, 3000u, 20000u}) {
        std::vector<uint8_t> s(n);
        for (size_t i = 0; i < n; ++i) s[i] = uint8_t(i * 13 + i / 251);
        const uint8_t script[] = {4, 1, 10, 0, 1, 200, 0, 0, 0, 30, 3, 0x30, 0xF8, 1, 99, 0, 5, 0, 20,
                                  2, 0x10, 0, 1, 1, 0, 4, 7, 0, 6, 0, 0, 0, 0x20, 0x1C, 1, 2, 0};
        std::memcpy(s.data(), script, std::min(n, sizeof script));
        seeds.push_back(s);
    }
}
