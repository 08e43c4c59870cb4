// What the three files of the materials module share and nobody else uses.
#pragma once
#include <cstdint>

namespace zu_material3dprivate {

constexpr const char* kSource = "zu_material3d";
// Console colour of the module's messages (red 128, green 0, blue 0).
constexpr uint16_t kMessageColor = 0x8000;
// Colour of its notes.
constexpr uint16_t kNoteColor = 0x0000;

// Every console line of the module goes through here.
void say(const char* text, uint16_t color);

}  // namespace zu_material3dprivate
