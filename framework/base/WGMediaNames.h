// Names of sounds, voices and movies come from data (level lists, the
// localisation tables, the movie list): each must stay inside the disc root
// (the host's rule: no absolute name, drive prefix or ".." part) and fit the
// engine's 512-byte text buffers. A refused name is reported on the console
// and the caller treats it as a missing file.
#pragma once
#include <cstdint>

// The longest joined name the engine's text buffers hold.
inline constexpr int32_t kWGMediaNameMax = 511;

// True when the name may be handed to the file layer.
bool WGMedia_IsDiscName(const char* name);
