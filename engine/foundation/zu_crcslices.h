// zu_crcslices.h: the system's CRC-32 step (reflected, polynomial 0xEDB88320,
// the register from 0 and no final complement) as slicing tables. Table k
// advances a byte's remainder through k further zero bytes, so k + 1 bytes
// XORed into the register come back through k + 1 lookups; table 0 is the
// step's own table (zu_sys_crctable). The block CRC, the heap headers'
// checksums and the text CRCs read the same tables.
#pragma once

#include <cstdint>

struct zu_tcrcslices {
    uint32_t t[16][256];
};

constexpr zu_tcrcslices zu_crcslices_make()
{
    zu_tcrcslices s{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int32_t k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
        s.t[0][i] = c;
    }
    for (int32_t k = 1; k < 16; ++k)
        for (uint32_t i = 0; i < 256; ++i) s.t[k][i] = (s.t[k - 1][i] >> 8) ^ s.t[0][s.t[k - 1][i] & 0xFFu];
    return s;
}

inline constexpr zu_tcrcslices zu_crcslices = zu_crcslices_make();
