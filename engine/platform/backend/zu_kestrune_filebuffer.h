// The engine's built-in file pack: a plain FVRT archive holding the window
// toolkit's skins, cursor, logo and fonts and the splash picture. It is made
// at build time by tools/packbuilder and lives in the library zu_filebuffer,
// which the programs that mount it link; it is mounted as the memory file
// "kestrune_filebuffer.dsk" while the modules install.
#pragma once
#include <cstdint>

constexpr const char* ZU_KESTRUNE_FILEBUFFERNAME = "kestrune_filebuffer.dsk";

extern const uint8_t zu_kestrune_filebuffer[];
extern const int32_t zu_kestrune_filebuffersize;
