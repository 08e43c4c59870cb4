// The menus' value texts (an age, a height, a weight) written into the short
// wide texts the screens keep for their labels. Each function writes the
// whole text into `units` units, terminator included, and cuts what does not
// fit: a localised "YEARSOLD" of any length never runs past a label's text.
// A null text or a size below 1 is left alone.
#pragma once
#include <cstdint>

// The age, a tab, then the localised text of "YEARSOLD" ("25\tyears").
void QVMenuFormat_Age(char16_t* out, int32_t units, int32_t age);
// Metres, "m", then the centimetres on two digits ("1m70").
void QVMenuFormat_Height(char16_t* out, int32_t units, int32_t centimetres);
// The kilograms, a tab, then "kg" ("65\tkg").
void QVMenuFormat_Weight(char16_t* out, int32_t units, int32_t kilograms);
