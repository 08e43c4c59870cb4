#include "zu_file.h"

#include <cstring>

#include "zu_crunch.h"
#include "zu_driver.h"
#include "zu_mem.h"
#include "zu_sys.h"

// ---------------------------------------------------------------------------
// Save data framing.
// ---------------------------------------------------------------------------

namespace {

constexpr const char* kSaveSource = "zu_file";

uint32_t save_crc(const uint8_t* p, int32_t n)
{
    uint32_t crc = 0;
    for (int32_t i = 0; i < n; ++i) crc = zu_sys_getcrc(crc, p[i]);
    return crc;
}

void save_put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t save_get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

int32_t zu_file_memorycardsave(const char* name, const void* data, int32_t size, int32_t method)
{
    // Nothing to pack: the frame would be unreadable.
    if (!data || size < 1) return 1;
    if (size > ZU_FILE_SAVEMAXSIZE) return 4;
    if (method < 0) method = 0;
    if (method > 5) method = 5;
    const int32_t room = zu_crunch_getsize(size) + ZU_FILE_SAVEHEADER;
    auto* frame = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(room), kSaveSource, __LINE__));
    if (!frame) return 4;
    int32_t packed = size;
    if (zu_crunch_pack(data, nullptr, frame + ZU_FILE_SAVEHEADER, 0, &packed, method) != 0) {
        // A packer that refuses the data: store it as it is.
        method = 0;
        packed = size;
        std::memcpy(frame + ZU_FILE_SAVEHEADER, data, static_cast<size_t>(size));
    }
    std::memcpy(frame, "SAVE", 4);
    save_put32(frame + 8, static_cast<uint32_t>(size));
    save_put32(frame + 12, static_cast<uint32_t>(method));
    save_put32(frame + 16, static_cast<uint32_t>(packed));
    save_put32(frame + 4, save_crc(frame + 8, packed + 12));
    const int32_t r = zu_driver_memorycardsave(name, frame, packed + ZU_FILE_SAVEHEADER);
    zu_mem_deallocdebug(frame, kSaveSource, __LINE__);
    return r;
}

int32_t zu_file_memorycardload(const char* name, void** data, int32_t* size)
{
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (!data || !size) return 2;
    void* buffer = nullptr;
    int32_t length = 0;
    const int32_t r = zu_driver_memorycardload(name, &buffer, &length);
    auto answer = [&](int32_t a) {
        if (buffer) zu_mem_deallocdebug(buffer, kSaveSource, __LINE__);
        return a;
    };
    if (r == 2) return answer(2);
    if (r == 1 || !buffer || length == 0) return answer(1);
    if (r != 0) return answer(2);
    if (length <= ZU_FILE_SAVEHEADER) return answer(3);
    const auto* f = static_cast<const uint8_t*>(buffer);
    if (std::memcmp(f, "SAVE", 4) != 0) return answer(1);
    const uint32_t method = save_get32(f + 12);
    if (method > 6) return answer(3);
    const auto packed = static_cast<int32_t>(save_get32(f + 16));
    if (packed <= 0 || packed > length - ZU_FILE_SAVEHEADER) return answer(3);
    if (save_crc(f + 8, packed + 12) != save_get32(f + 4)) return answer(3);
    // The checksum only proves the frame is intact: the sizes must also make sense.
    const auto unpacked = static_cast<int32_t>(save_get32(f + 8));
    if (unpacked <= 0 || unpacked > ZU_FILE_SAVEMAXSIZE) return answer(3);
    if (method == 0 && packed != unpacked) return answer(3);
    auto* out = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(unpacked), kSaveSource, __LINE__));
    if (!out) return answer(2);
    const uint8_t* s = f + ZU_FILE_SAVEHEADER;
    uint8_t* d = out;
    if (zu_crunch_unpack(&s, &d, unpacked, static_cast<int32_t>(method), packed) != 0) {
        zu_mem_deallocdebug(out, kSaveSource, __LINE__);
        return answer(3);
    }
    *data = out;
    *size = unpacked;
    return answer(0);
}
