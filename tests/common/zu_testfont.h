// Fonts for tests: material fonts (types 2 and 3) on a real world, and
// the glyph quads they printed, read back from what the renderer handed the
// recording back end (zu_testrecord3d.h).
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct zu_tbitmap;
struct zu_tfont;
struct zu_tworld3d;

// Installs the renderer on a 256 x 256 screen (render units are pixels), on
// the software road into the recording back end, with room for 2048 faces a
// frame.
void zu_test_fontrenderer();

// A world named name whose material rows hold the bitmaps in order, each
// inserted as a material (a row keeps its own copy; the bitmap given is
// freed). The world lives until zu_test_freematerialworlds, which the test
// fixture's reset calls.
zu_tworld3d* zu_test_materialworld(const char* name, std::initializer_list<zu_tbitmap*> bitmaps);
void zu_test_freematerialworlds();

// A font of type 2 or 3 on a new world (zu_test_materialworld) whose one
// material holds the sheet (the world takes it; null: a 128 x 128 32-bit sheet inked all over,
// named "quadsheet"). The font's material is the sheet's name. When the
// renderer is installed, the world's materials become its loaded array, so
// that the quads name their material.
zu_tfont* zu_test_newquadfont(int32_t type, int32_t startchar, int32_t nbchar, int32_t cellx, int32_t celly,
                              int32_t nbcharx, float printedx, float printedy, zu_tbitmap* sheet = nullptr);

// Unloads from the renderer's back end the materials of the last quad font
// made while it was installed (the hardware road keeps their textures until
// then); call it in the same test, before the renderer goes.
void zu_test_unloadquadfont();

// One printed quad: the shader's colour, mode and material (its index in the
// loaded array, -1 for none), the four corners (top-left, top-right,
// bottom-right, bottom-left) in render units with their depth and texture
// coordinates, and the character it shows (its cell in the font's sheet).
struct zu_ttestquad {
    int32_t material;
    int32_t mode;
    int32_t alpha, red, green, blue;
    float x[4], y[4], z[4];
    float u[4], v[4];
    char16_t ch;
};
// The quads (polygons of the glyph render mode) recorded so far, in the
// order they were printed: the renderer draws the faces of one depth bucket
// last queued first, and every glyph of a print lies at the module's depth.
std::vector<zu_ttestquad> zu_test_quads(zu_tfont* font);
// Their characters; a new line starts a "\n" when a quad's top lies lower
// than the previous one's.
std::u16string zu_test_quadtext(zu_tfont* font);
// Clears the record, runs print inside one 3D frame and answers the quads.
std::vector<zu_ttestquad> zu_test_printquads(zu_tfont* font, const std::function<void()>& print);
