// The loading screen's font, held in the program: Font_Enigmatic's glyph
// sheet (a BMPK bitmap file) and its description (a FIEL field tree of the
// nine font keys), with their sizes. Made at build time by tools/fontgen.
#pragma once
#include <cstdint>

extern const uint8_t Font_Enigmatic[];
extern const int32_t Font_Enigmatic_size;
extern const uint8_t Font_Enigmatic_CFG[];
extern const int32_t Font_Enigmatic_CFG_size;
