// What the three files of the materials module share and nobody else uses.
#pragma once
#include <cstdint>

#include "zu_report.h"

namespace zu_material3dprivate {

constexpr const char* kSource = "zu_material3d";
// Console colour of the module's messages, and of its notes.
constexpr uint16_t kMessageColor = zu_color::kDarkRed;
constexpr uint16_t kNoteColor = zu_color::kBlack;

}  // namespace zu_material3dprivate
