/*
 * Paints the showcase's flat 2D layer straight into the screen with fixed coordinates, keeping no
 * state between calls. The plate rectangles are computed apart from the drawing. Draw clears the
 * whole screen first, so DrawConsole has to come after it or its plate is wiped.
 */
#include "QVPicture.h"

#include <string>

#include "zu_bitmap.h"
#include "zu_screen.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace {

constexpr int32_t kConsoleLines = 8;
// The font plate sits at the right, beside the start-up script's bar panel
// (x 140 to 290), and ends 8 rows above the screen's bottom: it fits a
// 480-line screen as it fits a 528-line one.
constexpr int32_t kPlateX0 = 304, kPlateX1 = 631, kPlateHeight = 76, kPlateMargin = 8;

}  // namespace

QVRect QVPicture::GetFontPlate(int32_t height)
{
    // The corner is inclusive: height 480 gives rows 396 to 471, height 528 gives 444 to 519.
    const int32_t y1 = height - 1 - kPlateMargin;
    return {kPlateX0, y1 - kPlateHeight + 1, kPlateX1, y1};
}

QVRect QVPicture::GetConsolePlate()
{
    // Must equal the step in DrawConsole, or the lines no longer fit the plate.
    const int32_t step = zu_winbox_getfontsizey(0) + 2;
    return {8, 262, 303, 262 + kConsoleLines * step + 3};
}

zu_tbitmap* QVPicture::MakeTile()
{
    zu_tbitmap* b = zu_bitmap_create("tile", 128, 128, 32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Cells are 16 pixels wide, eight to a side; x * 2 peaks at 254, so it stays within a
            // byte.
            const bool check = ((x / 16) + (y / 16)) % 2 == 0;
            zu_bitmap_drawbox(b, x, y, 1, 1, 255, check ? x * 2 : 255 - y, check ? y * 2 : 40, check ? 200 : x,
                              0, 255, 255, 255, 255);
        }
    return b;
}

void QVPicture::Draw(zu_tbitmap* tile, int32_t frame)
{
    zu_screen_clear();
    const int w = zu_screen_getsizex(), h = zu_screen_getsizey();
    // Both 480 and 528 divide by 8, so the last band ends exactly at the bottom edge.
    for (int y = 0; y < h; y += 8)
        zu_screen_drawbox(0, y, w, 8, 255, 0, y * 96 / h, 64 + y * 128 / h, 0, 255, 255, 255, 255);
    zu_screen_drawbox(40, 40, 220, 140, 255, 230, 40, 40, 0, 255, 255, 255, 255);
    zu_screen_drawbox(160, 110, 220, 140, 255, 40, 200, 40, 2, 255, 255, 255, 255);
    zu_screen_drawbox(280, 70, 180, 180, 128, 60, 90, 255, 10, 255, 255, 255, 255);
    for (int i = 0; i < 16; ++i)
        zu_screen_drawline(float(20 + i * 38), float(h - 20), float(w / 2), float(h / 2 + 10), 255, 255, 255,
                           i * 16, 0, 255, 255, 255, 255);
    // Moves 8 pixels right per frame without wrapping: at frame 75 its left edge reaches x = 640.
    zu_screen_drawbitmap(40 + frame * 8, 300, tile, 0, 255, 255, 255, 255);
    zu_screen_drawbitmap(470, 300, tile, 10, 160, 255, 255, 255);
    zu_screen_drawbitmap(300, 330, tile, 1, 255, 255, 160, 60);
    // One line in each toolkit font, on a plate.
    const QVRect plate = GetFontPlate(h);
    // Drawn after the tiles because they overlap it: on 480 lines the tile at y 330 reaches row
    // 457, the plate starts at 396.
    zu_screen_drawbox(plate.x0, plate.y0, plate.x1 - plate.x0 + 1, plate.y1 - plate.y0 + 1, 255, 255, 255, 255, 0,
                      255, 255, 255, 255);
    const char* names[] = {"small", "monospaced", "proportional", "bold"};
    int y = plate.y0 + 6;
    for (int font = 0; font < zu_winbox_getfontcount(); ++font) {
        // The modulo keeps the index inside the four names should the toolkit have more fonts.
        const std::string text =
            "Font " + std::to_string(font) + ", " + names[font % 4] + ": quick brown fox";
        zu_winbox_printfont(text.c_str(), plate.x0 + 8, y, font, zu_winbox_getcolor0());
        y += zu_winbox_getfontsizey(font) + 4;
    }
    // y carries on from the loop, placing this line under the last font's.
    zu_winbox_printfont("x = \"syntax\" + 42; // colours", plate.x0 + 8, y, 1, -1);
}

void QVPicture::DrawConsole()
{
    const QVRect plate = GetConsolePlate();
    const int32_t step = zu_winbox_getfontsizey(0) + 2;
    zu_screen_drawbox(plate.x0, plate.y0, plate.x1 - plate.x0 + 1, plate.y1 - plate.y0 + 1, 255, 235, 235, 235, 0,
                      255, 255, 255, 255);
    for (int32_t i = 0; i < kConsoleLines; ++i) {
        // Cleared for each row, so a row left unfilled prints as empty text.
        char text[80] = {};
        int32_t color = 0;
        // Oldest first: with 20 lines in the console, rows show 12 to 19.
        zu_winbox_getconsolline(zu_winbox_getconsolnbline() - kConsoleLines + i, text, &color);
        zu_winbox_printfont(text, plate.x0 + 4, plate.y0 + 2 + i * step, 0, color);
    }
}
