#include "zu_sys.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::array<uint32_t, 256> make_crc_table()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
        t[i] = c;
    }
    return t;
}

// The four random tables are the engine's own choice: a fixed xorshift
// sequence per table. The packed-file cipher reads the same tables.
constexpr std::array<uint32_t, 256> make_random_table(uint32_t seed)
{
    std::array<uint32_t, 256> t{};
    uint32_t x = seed;
    for (auto& v : t) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = x;
    }
    return t;
}

// The system state record. Random state lives outside it: installation does
// not reset it.
struct zu_tsys {
    int32_t debugmode;
};

zu_tsys ptr_tsys{};
uint32_t s_randomstate = 0;

}  // namespace

const std::array<uint32_t, 256> zu_sys_crctable = make_crc_table();
const std::array<uint32_t, 256> zu_sys_randomtable0 = make_random_table(0x6B657374u);
const std::array<uint32_t, 256> zu_sys_randomtable1 = make_random_table(0x72756E65u);
const std::array<uint32_t, 256> zu_sys_randomtable2 = make_random_table(0x2D7A7531u);
const std::array<uint32_t, 256> zu_sys_randomtable3 = make_random_table(0x39383132u);

void zu_sys_invertdata(void*, int32_t)
{
    // Data files are little-endian, as is this host: nothing to convert.
}

void zu_sys_forceinvertdata(void* address, int32_t n)
{
    if (!address || n < 2) return;
    auto* p = static_cast<uint8_t*>(address);
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

uint32_t zu_sys_getcrc(uint32_t crc, uint8_t byte)
{
    return (crc >> 8) ^ zu_sys_crctable[(crc ^ byte) & 0xFFu];
}

int32_t zu_sys_getdebugmode() { return ptr_tsys.debugmode; }
void zu_sys_setdebugmode(int32_t mode) { ptr_tsys.debugmode = mode; }

void zu_sys_initrandom(int32_t seed) { s_randomstate = static_cast<uint32_t>(seed); }

int32_t zu_sys_getrandom()
{
    uint32_t r = s_randomstate;
    uint32_t n = r + zu_sys_randomtable0[r >> 24] + 1u + (zu_sys_randomtable1[r & 255u] << 8) +
                 (zu_sys_randomtable2[(r >> 8) & 255u] << 16) + (zu_sys_randomtable3[(r >> 16) & 255u] << 24);
    s_randomstate = n;
    return static_cast<int32_t>(n);
}

int32_t zu_sys_getsegmentrandom(int32_t a, int32_t b)
{
    if (a > b) {
        int32_t t = a;
        a = b;
        b = t;
    }
    uint32_t r = static_cast<uint32_t>(zu_sys_getrandom()) & 0x7FFFFFFFu;
    // The span is computed unsigned so that the full int32 range cannot trap.
    uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    if (span == 0) return static_cast<int32_t>(static_cast<uint32_t>(a) + r);
    return static_cast<int32_t>(static_cast<uint32_t>(a) + r % span);
}

void zu_sys_reset()
{
    ptr_tsys = zu_tsys{};
    s_randomstate = 0;
}
