// The engine's identity: its version, written as the VERS value of every
// chunk file saved, and its name as the console shows it. The kernel answers
// both to scripts (zu_kestrune_getversion, zu_kestrune_getname); the modules
// below it read them here.
#pragma once
#include <cstdint>

namespace zu_version {
constexpr int32_t kNumber = 8194;
constexpr const char* kName = "Kestrune engine 8194";
}  // namespace zu_version
