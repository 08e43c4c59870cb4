// Bounded appends to the game's fixed-size wide texts (a label's time,
// calories, points): each appends at the text's end within `units` units,
// terminator included, and cuts what does not fit; a null text or a null
// addition is ignored.
#pragma once
#include <cstdint>

void QVWideText_Append(char16_t* text, int32_t units, const char16_t* more);
// Latin-1 bytes, one unit each.
void QVWideText_AppendAscii(char16_t* text, int32_t units, const char* more);
// The value in decimal digits ('-' first when negative).
void QVWideText_AppendDecimal(char16_t* text, int32_t units, int32_t value);
