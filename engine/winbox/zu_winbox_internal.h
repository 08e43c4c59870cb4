// Functions shared by the toolkit's own files; other modules do not use them.
#pragma once
#include <cstdint>

// Console log (zu_winbox.cpp): forgets a log write that never finished.
void zu_winbox_resetconsole();

// Red, green and blue of an RGB565 value as the drawing operations take them
// (the low bits stay 0).
struct zu_twinboxrgb {
    int32_t r, g, b;
};
inline zu_twinboxrgb zu_winbox_rgb(int32_t v) { return {(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8}; }
