// Fonts for tests: material fonts (types 2 and 3) on a stand-in world, and
// the glyph quads they printed, read back from the renderer stand-in's call
// record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct zu_tbitmap;
struct zu_tfont;

// A font of type 2 or 3 on a new stand-in world whose one material holds the
// sheet (the world takes it; null: a 128 x 128 32-bit sheet inked all over,
// named "quadsheet"). The font's material is the sheet's name.
zu_tfont* zu_test_newquadfont(int32_t type, int32_t startchar, int32_t nbchar, int32_t cellx, int32_t celly,
                              int32_t nbcharx, float printedx, float printedy, zu_tbitmap* sheet = nullptr);

// One printed quad: the shader's colour and material, the four corners
// (top-left, top-right, bottom-right, bottom-left) with their texture
// coordinates, and the character it shows (its cell in the font's sheet).
struct zu_ttestquad {
    int32_t material;
    int32_t mode;
    int32_t alpha, red, green, blue;
    float x[4], y[4], z[4];
    float u[4], v[4];
    char16_t ch;
};
// The quads of the renderer stand-in's record, in order.
std::vector<zu_ttestquad> zu_test_quads(zu_tfont* font);
// Their characters; a new line starts a "\n" when a quad's top lies lower
// than the previous one's.
std::u16string zu_test_quadtext(zu_tfont* font);
