// STAND-IN controls kept while the playback sources replace the old sound
// stand-in: tests of the driver's platform screens and of the localizer read
// them. Removed with it.
#pragma once
#include <string>
#include <vector>

#include "zu_sound.h"

// A sample over a copy of size bytes of data at the given rate (mono, level 0).
zu_tsound* zu_sound_standinnew(int32_t frequency, const void* data, int32_t size);
const std::vector<std::string>& zu_sound_standinuncached();
void zu_sound_standinsetvoice(int32_t voice, int32_t state, int32_t volume, int32_t pitch, int32_t panning);
const std::vector<std::string>& zu_sound_standincalls();
