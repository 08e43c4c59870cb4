// Window toolkit: the request box and the progress window.
//
// Both show the tail of the console history (lines 492 to 499, each in its
// own colour) in their white "Consol" box, and set the console views' first
// line to 492 when they do. The request box asks the modal responder first
// (zu_winbox_answertake): a queued answer is printed and returned like a
// press of its button. While the toolkit is not installed the window
// creators give no window, so the request box answers Cancel at once
// instead of looping on a window that can never be pressed.
#include <cstdio>

#include "zu_driver.h"
#include "zu_screen.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

constexpr int32_t kTailFirst = 492;
constexpr int32_t kTailLines = 8;

// The last eight history lines inside the window's "Consol" box.
void printtail(zu_twbwindow* w)
{
    ptr_twinbox.consolefirstline = kTailFirst;
    const int32_t x = zu_winbox_windowgetposxressource(w, "Consol") + 3;
    const int32_t y = zu_winbox_windowgetposyressource(w, "Consol") + 3;
    const int32_t h = zu_winbox_fonth(1);
    for (int32_t i = 0; i < kTailLines; i++) {
        char line[zu_winboxlayout::kConsoleColumns + 1];
        int32_t color = 0;
        zu_winbox_getconsolline(kTailFirst + i, line, &color);
        zu_winbox_windowprint(w, line, x, y + i * h, 1, color);
    }
}

// A bar of length pixels from the progress bar skin, one 1 x 16 column at a
// time: the left end, the middle, the right end.
void drawbar(zu_twbwindow* w, int32_t x, int32_t y, int32_t length)
{
    zu_tbitmap* skin = ptr_twinbox.skins[ZU_WINBOX_SKIN_PROGRESSBAR];
    if (length > 0) zu_winbox_windowdrawbitmapblock(w, x, y, 0, 0, 1, 16, skin, 0);
    for (int32_t i = 1; i <= length - 2; i++) zu_winbox_windowdrawbitmapblock(w, x + i, y, 1, 0, 1, 16, skin, 0);
    if (length > 1) zu_winbox_windowdrawbitmapblock(w, x + length - 1, y, 2, 0, 1, 16, skin, 0);
}

int32_t percent(int32_t value) { return int32_t((int64_t(value) * 100) >> 8); }

}  // namespace

int32_t zu_winbox_request(const char* message, int32_t x, int32_t y)
{
    if (zu_driver_isconsolemode()) {
        zu_winbox_printconsol("Ok.");
        return 0;
    }
    zu_winbox_printconsol("");
    zu_winbox_printconsol(message ? message : "");
    int32_t answer = 0;
    if (zu_winbox_answertake(ZU_WINBOX_DIALOG_REQUEST, &answer, nullptr, 0)) {
        answer = answer == 0 ? 0 : -1;
        zu_winbox_printconsol(answer == 0 ? "Ok." : "Cancel.");
        return answer;
    }
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Request", 286, 72, nullptr, ptr_twinbox.color[1].packed,
                                                 ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
    zu_twbwindow* w = zu_winbox_windowcreate("Request", b, nullptr, 0, x, y);
    if (!w) {
        zu_winbox_printconsol("Cancel.");
        return -1;
    }
    zu_winbox_windowcreatewhiteboxressource(w, "Consol", "", 2, 2, 280, 48, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cancel", "Cancel", nullptr, 256, 60, 0, 0, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 55, 284, 0);
    zu_winbox_windowcreatebuttonressource(w, "Ok", "Ok", nullptr, 2, 60, 0, 0, 0);
    for (;;) {
        zu_winbox_windowdisplay(w);
        printtail(w);
        if (zu_winbox_windowtestressource(w, "Ok")) {
            zu_winbox_printconsol("Ok.");
            zu_winbox_windowkill(w);
            return 0;
        }
        if (zu_winbox_windowtestressource(w, "Cancel")) {
            zu_winbox_printconsol("Cancel.");
            zu_winbox_windowkill(w);
            return -1;
        }
        zu_winbox_windowtest(w, nullptr, nullptr);
    }
}

zu_twbwindow* zu_winbox_installprogress(int32_t x, int32_t y)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Progress", 286, 102, nullptr, ptr_twinbox.color[1].packed,
                                                 ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
    zu_twbwindow* w = zu_winbox_windowcreate("Progress", b, nullptr, 0, x, y);
    if (!w) return nullptr;
    zu_winbox_windowcreatewhiteboxressource(w, "Consol", "", 2, 50, 280, 48, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cancel", "Cancel", nullptr, 256, 30, 0, 0, 0);
    zu_winbox_windowcreateboxressource(w, "Progress", "", 12, 15, 256, 8, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 44, 284, 0);
    return w;
}

void zu_winbox_progress(zu_twbwindow* w, const char* text, int32_t, int32_t value)
{
    if (!text) text = "";
    if (zu_driver_isconsolemode()) {
        char line[zu_winboxlayout::kTextSize];
        snprintf(line, sizeof line, "%d per cent - %s", percent(value), text);
        zu_winbox_printconsol(line);
    }
    if (!zu_winbox_isinstalled() || !zu_winbox_windowislive(w)) return;
    zu_winbox_windowdisplay(w);
    zu_winbox_windowprint(w, text, 8, 8, 2, ptr_twinbox.color[4].packed);
    const int32_t v = value < 0 ? 0 : value > 256 ? 256 : value;
    drawbar(w, 26, 32, 2 * v);
    char p[16];
    snprintf(p, sizeof p, "%d%%", percent(v));
    zu_winbox_windowprint(w, p, 256, 36, 2, ptr_twinbox.color[0].packed);
    printtail(w);
    zu_screen_flush();
}

void zu_winbox_uninstallprogress(zu_twbwindow* w) { zu_winbox_windowkill(w); }
