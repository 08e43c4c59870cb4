// Functions shared by the toolkit's own files; other modules do not use them.
#pragma once
#include <cstdint>

// The console history the report sink writes into while the toolkit is
// installed (zu_winbox.cpp; registered by installation).
void zu_winbox_tohistory(const char* text, uint16_t color);

// Red, green and blue of an RGB565 value as the drawing operations take them
// (the low bits stay 0).
struct zu_twinboxrgb {
    int32_t r, g, b;
};
inline zu_twinboxrgb zu_winbox_rgb(int32_t v) { return {(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8}; }
