// Engine kernel: identity queries (installation of the modules follows with
// the kernel itself).
#pragma once
#include <cstdint>

// The engine version, written as the VERS value of every chunk file saved.
int32_t zu_kestrune_getversion();
// The kernel's name text: the engine's name and version as the console shows them.
const char* zu_kestrune_getname();
