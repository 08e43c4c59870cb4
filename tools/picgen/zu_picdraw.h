// The picture generator's drawing: shapes filling a rectangle of a bitmap, a
// small block font for captions, and the start-up strap notice. Shared by
// picgen (the disc's pictures and sprite atlases) and zu_platformdata (the
// console back end's sample strap pictures), so both draw the same notice.
//
// Every shape is drawn with the bitmap's draw mode 0 (the colour replaces the
// pixel, alpha included) and stays inside its rectangle; a rectangle that
// leaves the bitmap is clipped by the bitmap's own drawing.
#pragma once
#include <cstdint>
#include <string>

struct zu_tbitmap;

namespace zu_picdraw {

struct Colour {
    int32_t red = 0, green = 0, blue = 0, alpha = 255;
};

// The shapes a sprite or a picture is drawn with (colours c1, c2, c3 in the
// order given; see zu_picgen.h for what each one takes).
enum class Shape {
    fill,      // c1 over the whole rectangle
    frame,     // a border of c1 (a sixteenth of the shorter side, at least 1), inside c2 or clear
    round,     // a rounded rectangle of c1, edged with c2 when given
    disc,      // an ellipse of c1, rimmed with c2 when given
    gradient,  // c1 at the top to c2 at the bottom
    soft,      // an ellipse of c1 whose alpha falls to 0 at its edge (shadows)
    hstripes,  // three horizontal bands c1, c2, c3
    vstripes,  // three vertical bands c1, c2, c3
    cross,     // field c1 with an off-centre cross c2 (and a narrower c3 inside it)
    plus,      // field c1 with a centred cross c2
    figure,    // a standing figure of c1 on clear ground, its pose chosen by the seed
};

// Draws the shape in the rectangle. `colours` holds `count` colours; a colour
// the shape takes and the list lacks is clear (alpha 0). `seed` only matters
// for the figure.
void shape(zu_tbitmap* b, int32_t x, int32_t y, int32_t width, int32_t height, Shape s, const Colour* colours,
           int32_t count, uint32_t seed = 0);

// Draws the text (letters, digits, space and - + . / % _ : ! ^ < >; other characters
// leave a gap) centred in the rectangle with the block font, at the largest
// whole scale that fits in three quarters of its width and three fifths of its
// height, in the colour. Nothing is drawn when it does not fit
// at scale 1.
void caption(zu_tbitmap* b, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
             Colour ink);
// A colour that reads on the background: black on light colours, white on dark.
Colour inkon(Colour background);
// Whether the block font has the character.
bool hasglyph(char c);

// The strap notice (a remote with its strap round a wrist, picture a, or
// being pulled tight, picture b) on a background of the tint, as a 16-bit
// bitmap of the size; the caption, when not empty, is written on the title
// bar. At 160 x 132 without a caption it is the picture the back end's sample
// data has always held.
zu_tbitmap* strap(const char* name, int32_t width, int32_t height, bool second, Colour tint,
                  const std::string& text);

}  // namespace zu_picdraw
