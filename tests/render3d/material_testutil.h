// Helpers of the material, texture-cache and light tests: chunk bytes built
// by hand, memory files written by the engine's writers, the console lines
// and the chunk stack.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_bitmap.h"
#include "zu_chunkbytes.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

using namespace chunkbytes;

// A system field holding the keys the texture preparation reads, with the
// default packer 1; the test frees it with dropsysfield.
inline void sysfield()
{
    if (zu_sys_getfield()) return;
    zu_sys_setfield(zu_field_new());
    zu_field_insertkey(zu_sys_getfield(), "kestrune_pack", "1", "");
}

inline void dropsysfield()
{
    zu_field_free(zu_sys_getfield());
    zu_sys_setfield(nullptr);
}

// Tests that read the system field's keys.
class SysFieldTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        sysfield();
    }
    void TearDown() override
    {
        dropsysfield();
        ZuTest::TearDown();
    }
};

inline void syskey(const char* key, const char* value)
{
    sysfield();
    if (zu_field_getkeyindex(zu_sys_getfield(), key) < 0) zu_field_insertkey(zu_sys_getfield(), key, value, "");
    else zu_field_setnamedkeyvalue(zu_sys_getfield(), key, value);
}

// A 32-bit bitmap whose every pixel is (alpha, red, green, blue).
inline zu_tbitmap* flat32(const char* name, int32_t w, int32_t h, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    zu_tbitmap* bm = zu_bitmap_create(name, w, h, 32);
    for (int32_t i = 0; i < w * h; ++i) {
        bm->picture[i * 4] = a;
        bm->picture[i * 4 + 1] = r;
        bm->picture[i * 4 + 2] = g;
        bm->picture[i * 4 + 3] = b;
    }
    return bm;
}

// A 32-bit bitmap of pseudo-random opaque or translucent pixels.
inline zu_tbitmap* noise32(const char* name, int32_t w, int32_t h, bool alpha)
{
    zu_tbitmap* bm = zu_bitmap_create(name, w, h, 32);
    uint32_t s = 12345;
    for (int32_t i = 0; i < w * h * 4; ++i) {
        s = s * 1103515245u + 12345u;
        bm->picture[i] = static_cast<uint8_t>(s >> 16);
        if (i % 4 == 0 && !alpha) bm->picture[i] = 255;
    }
    return bm;
}
