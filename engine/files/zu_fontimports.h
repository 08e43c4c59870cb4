// What the file layer's modules read of the fonts (zu_font), a module above
// them: the localizer's subtitle print.
//
// The font module hands this table down at its link step (zu_font_link);
// registrations outlive the modules' resets. Every row is null unless the
// font module fills it, and a null row answers the failure value written
// beside it.
//
// Adding an upward need of the fonts: a row here and its entry in the font
// module's table.
#pragma once
#include <cstdint>

struct zu_tfont;

struct zu_tfontimports {
    // The wrapping print of a 16-bit text at x, y in the colour, wrapped to the
    // width (0: the font's default) with the alignment (failure: nothing printed).
    void (*unicodeprintwrap)(zu_tfont* font, const char16_t* text, float x, float y, int32_t alpha, int32_t red,
                             int32_t green, int32_t blue, int32_t width, int32_t align) = nullptr;
};

// Registers the font module's table (null removes it).
void zu_fontimports_set(const zu_tfontimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tfontimports* zu_fontimports_get();
