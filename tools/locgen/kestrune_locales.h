// The game's localisation tables, held in the program: each a packed file
// (PAKF, no cipher, the empty password) of the localizer's table, registered
// with its size for the language slot of the same code. Slot "DU" takes
// locales_NL. Made at build time by tools/locgen from data/locales; a slot
// without its own sources holds the English table.
#pragma once
#include <cstdint>

extern const uint8_t locales_FR[];
extern const int32_t locales_FR_size;
extern const uint8_t locales_EN[];
extern const int32_t locales_EN_size;
extern const uint8_t locales_DE[];
extern const int32_t locales_DE_size;
extern const uint8_t locales_ES[];
extern const int32_t locales_ES_size;
extern const uint8_t locales_IT[];
extern const int32_t locales_IT_size;
extern const uint8_t locales_DA[];
extern const int32_t locales_DA_size;
extern const uint8_t locales_NL[];
extern const int32_t locales_NL_size;
extern const uint8_t locales_NO[];
extern const int32_t locales_NO_size;
extern const uint8_t locales_PT[];
extern const int32_t locales_PT_size;
extern const uint8_t locales_SW[];
extern const int32_t locales_SW_size;
extern const uint8_t locales_FN[];
extern const int32_t locales_FN_size;
