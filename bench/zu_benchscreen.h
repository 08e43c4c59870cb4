// The 16-bit screen the drawing benchmarks draw into: the bitmap module
// installed, one mode of that size set and a frame buffer; once per run.
#pragma once
#include <cstdint>

#include "zu_bitmap.h"
#include "zu_screen.h"

inline void zu_bench_screen(int32_t w, int32_t h)
{
    if (zu_screen_getbuffer()) return;
    zu_bitmap_install();
    zu_screen_insertmode(w, h, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(w, h, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
}
