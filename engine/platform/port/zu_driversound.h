// The driver port's play of a shared sample (ktx3_wii_voice.cpp): for the
// sound module alone, which keeps the samples of its cache unchanged while
// they live.
#pragma once
#include <cstdint>

struct zu_tsound;

// As zu_driver_soundplay for a sample that its caller keeps unchanged while
// it lives: the voice plays the sample's own bytes and holds a reference to
// it (zu_sound_addref) until the voice is released, instead of playing a
// copy. The caller may free the sample while it plays: the voice's
// reference keeps it until then.
int32_t zu_driver_soundplayshared(zu_tsound* sample, int32_t volume, int32_t pitch, int32_t panning, int32_t flags);

// The bit zu_driver_soundplayshared adds to the back end's play flags;
// zu_driver_soundplay takes it off whatever its caller passes.
constexpr int32_t ZU_DRIVER_SOUNDSHARED = 0x10000;
