// Window toolkit: the colour picker (see zu_winbox.h).
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

// The controls' panel in client pixels, both ends included: a click outside
// it picks the screen pixel under the pointer.
constexpr int32_t kPanelLeft = 400, kPanelTop = 254, kPanelRight = 698, kPanelBottom = 418;

struct Component {
    const char* scroller;
    const char* input;
    int32_t y;
};
constexpr Component kComponents[4] = {
    {"alpha0", "Alpha", 135}, {"red0", "Red", 155}, {"green0", "Green", 175}, {"blue0", "Blue", 195}};

int32_t clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

int32_t zu_winbox_selectcolor(int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    if (!zu_winbox_isinstalled()) return 0;
    // The caller's components, shown by the scrollers (a missing one is a
    // component of 0 that is not returned).
    int32_t spare[4] = {0, 0, 0, 0};
    int32_t* shown[4] = {alpha ? alpha : &spare[0], red ? red : &spare[1], green ? green : &spare[2],
                         blue ? blue : &spare[3]};
    int32_t answer = 0;
    if (zu_winbox_answertake(ZU_WINBOX_DIALOG_COLOR, &answer, nullptr, 0)) {
        const uint32_t argb = uint32_t(answer);
        for (int32_t i = 0; i < 4; ++i) *shown[i] = int32_t((argb >> (24 - 8 * i)) & 0xFF);
        return 0;
    }
    zu_tbitmap* skin = ptr_twinbox.skins[ZU_WINBOX_SKIN_COLORPCK];
    zu_tbitmap* picture = skin ? zu_bitmap_copy(skin) : nullptr;
    if (!picture) return 0;
    zu_bitmap_convert(picture, 16);
    zu_bitmap_crunch(picture, 0);
    zu_bitmap_changesize(picture, 2 * picture->sizex, 2 * picture->sizey);
    zu_twbwindow* w = zu_winbox_windowcreate("Select color", picture, nullptr, 0, -1, -1);
    if (!w) {
        zu_bitmap_free(picture);
        return 0;
    }
    // The positions the user moves: the scrollers ease the shown values
    // toward them and the number fields edit them.
    int32_t zero = 0, top = 256;
    int32_t position[4];
    for (int32_t i = 0; i < 4; ++i) {
        *shown[i] = clamp255(*shown[i]);
        position[i] = *shown[i];
    }
    for (int32_t i = 0; i < 4; ++i) {
        const Component& c = kComponents[i];
        zu_winbox_windowcreatehscrollerressource(w, c.scroller, c.scroller, 215, c.y, &zero, &top, 5, shown[i],
                                                 &position[i], 0);
        zu_winbox_windowcreateintinputressource(w, c.input, c.input, 300, c.y, 3, 0, 255, &position[i], 0);
    }
    zu_mouse_setleftbutton(0, 2);
    zu_drivermodal watchdog("zu_winbox_selectcolor");
    for (;;) {
        watchdog.round();
        zu_winbox_windowdisplay(w);
        zu_winbox_windowdrawbox(w, 368, 262, 28, 22, 255, *shown[1], *shown[2], *shown[3], 0, 255, 255, 255, 255);
        if (zu_mouse_getleftbutton(0) == 1) {
            const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
            const int32_t ox = zu_winbox_windowgetposx(w) + zu_winbox_windowgetheadsizex(w);
            const int32_t oy = zu_winbox_windowgetposy(w) + zu_winbox_windowgetheadsizey(w);
            const bool panel = px >= ox + kPanelLeft && px <= ox + kPanelRight && py >= oy + kPanelTop &&
                               py <= oy + kPanelBottom;
            // The title bar and the borders are the window's own: a click there
            // closes, drags or opens the system menu and picks nothing.
            const int32_t x = zu_winbox_windowgetposx(w), y = zu_winbox_windowgetposy(w);
            const bool frame = px >= x && px < x + zu_winbox_windowgetsizex(w) && py >= y &&
                               py < y + zu_winbox_windowgetsizey(w) &&
                               !(px >= ox && px < ox + w->sizex && py >= oy && py < oy + w->sizey);
            if (!panel && !frame) zu_screen_getpixel(px, py, &position[1], &position[2], &position[3]);
        }
        zu_mouse_displaydynamic();
        if (zu_winbox_windowtestdynamic(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
    for (int32_t i = 0; i < 4; ++i) *shown[i] = clamp255(position[i]);
    return 0;
}
