// The memory editor's view on addresses from bytes, near the ends of heap
// blocks and heaps: each input picks a block size, an offset (possibly past
// either end of the block, and of its heap) and a group, builds the view's
// rows there and the address text, and parses the text back. Nothing may be
// read outside a heap (the address sanitizer sees every byte the view reads
// through the heap manager's valid range), a row is always 64 digits, and
// the text must give back its address.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zu_fuzzseeds.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

void require(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    size_t at = 0;
    auto byte = [&] { return at < size ? data[at++] : uint8_t(0); };
    for (int32_t round = 0; round < 16 && at < size; round++) {
        const uint32_t blocksize = 1 + (uint32_t(byte()) | uint32_t(byte()) << 8);
        auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(blocksize, "fuzz", __LINE__));
        if (!block) continue;
        std::memset(block, byte(), blocksize);
        int32_t start = 0, count = 1 << 30;
        zu_lowmem_getvalidaddress(block, &start, &count);
        // An offset from the block, or from its heap's last byte.
        const int32_t raw = int32_t(int16_t(uint16_t(byte()) | uint16_t(byte()) << 8));
        const uint8_t mode = byte();
        uintptr_t address = reinterpret_cast<uintptr_t>(block) + uintptr_t(intptr_t(raw));
        if ((mode & 3) == 1 && count > 0)
            address = reinterpret_cast<uintptr_t>(block) + uintptr_t(intptr_t(start) + count) + uintptr_t(intptr_t(raw % 600));
        else if ((mode & 3) == 2)
            address = uintptr_t(raw) & 0xFFFF;  // low addresses, 0 among them
        char hex[512], chars[512];
        const int32_t group = (mode >> 2) % 14;
        zu_winbox_memoryeditrows(address, group, hex, chars);
        require(std::strlen(hex) == 64);
        require(std::strlen(chars) <= 64);
        char text[32];
        zu_winbox_memoryedittext(address, text);
        require(zu_winbox_memoryeditparse(text) == address);
        zu_mem_deallocdebug(block, "fuzz", __LINE__);
    }
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    seeds.push_back({16, 0, 'A', 0, 0, 0});
    seeds.push_back({16, 0, 'B', 0xF0, 0xFF, 1, 64, 0, 0, 0xFB, 0xFF, 1});
    seeds.push_back({0, 1, 0, 0, 0, 2, 255, 255, 7, 0x10, 0x00, 6});
    seeds.push_back({200, 0, 1, 0x38, 0xFF, 4, 8, 0, 2, 0xE0, 0x01, 1});
}
