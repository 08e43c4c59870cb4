// The engine showcase's 2D test picture: primitives and bitmap blits in several draw
// modes, a plate with a line in each toolkit font and one syntax-coloured
// line, and the console's last lines on a plate below the 3D views. Laid out
// for the screen the showcase gets: 640 x 528 on a 50 Hz television, 640 x 480
// on a 480-line one (the request is 640 x 528; the screen takes the closest
// mode it has), every part whole on both.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

struct zu_tbitmap;

// A rectangle of the picture, inclusive corners.
struct QVRect {
    int32_t x0, y0, x1, y1;
};

class QVPicture : public WGAlloc {
public:
    // The plate of the font lines on a screen of the given height.
    static QVRect GetFontPlate(int32_t height);
    // The console plate below the 3D views.
    static QVRect GetConsolePlate();

    // The 128 x 128 checker bitmap the picture blits (the caller frees it).
    static zu_tbitmap* MakeTile();
    // Draws the picture of this frame (0 on) into the screen, over a cleared
    // one.
    static void Draw(zu_tbitmap* tile, int32_t frame);
    // Draws the console's last lines on their plate.
    static void DrawConsole();
};
