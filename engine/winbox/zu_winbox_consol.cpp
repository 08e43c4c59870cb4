// Window toolkit: the console views, interactive, one-shot and full screen
// (see zu_winbox.h).
#include <cstring>
#include <string>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_keyboard.h"
#include "zu_kostools.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

// Shows the console history in three ways: an interactive window that also runs typed commands,
// the same window drawn once, and a text page written straight to the screen without a window. The
// two windowed views share the code that builds the window and prints its lines, and the direct
// page does its own drawing. All three start at the newest page and write that start into
// ptr_twinbox.consolefirstline, which the interactive window's scroller then moves. The scroller
// keeps pointers to its caller's variables, so a view must kill its window before those variables
// go out of scope.
constexpr int32_t kWinboxConsolLines = zu_winboxlayout::kConsoleLines;
constexpr int32_t kWinboxConsolColumns = zu_winboxlayout::kConsoleColumns;
constexpr int32_t kShown = 27;               // history lines a view shows
constexpr int32_t kNewest = kWinboxConsolLines - kShown;  // 473: the first line of the newest page
constexpr uint16_t kDirectBackground = 0x0008;

const zu_twinboxcolor& winbox_consol_theme(int32_t i) { return ptr_twinbox.color[i]; }

// The window's scroller range and position; they outlive one build only as
// long as the window does.
struct Scroll {
    int32_t min = 0;
    // One past the last start line: with 500 lines and 27 shown, the starts run from 0 to 473 and
    // the maximum is 474.
    int32_t max = kNewest + 1;
    int32_t position = kNewest;
};

// The console window with its resources; null when it cannot be made.
zu_twbwindow* build(int32_t x, int32_t y, Scroll& scroll, int32_t* shown)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Winbox console", 298, 195, nullptr, winbox_consol_theme(1).packed,
                                                 winbox_consol_theme(2).packed, winbox_consol_theme(3).packed);
    zu_twbwindow* w = zu_winbox_windowcreate("Winbox console", b, nullptr, 0, x, y);
    if (!w) {
        // No window took the bitmap over, so it has to be freed here.
        zu_bitmap_free(b);
        return nullptr;
    }
    zu_winbox_windowcreatewhiteboxressource(w, "Consol", "", 2, 2, 280, 170, 0);
    zu_winbox_windowcreatebuttonressource(w, "Clear", "Clear", nullptr, 2, 183, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Close", "Close", nullptr, 272, 183, 0, 0, 0);
    zu_winbox_windowcreatevscrollerressource(w, "Scroller", "", 287, 2, &scroll.min, &scroll.max, 8, shown,
                                             &scroll.position, 0);
    zu_winbox_windowcreatelineressource(w, "Line00", "", 2, 178, 296, 0);
    return w;
}

// History lines first to first + 26 (those below 500) inside the white box.
void printlines(zu_twbwindow* w, int32_t first)
{
    const int32_t x = zu_winbox_windowgetposxressource(w, "Consol") + 3;
    const int32_t y = zu_winbox_windowgetposyressource(w, "Consol") + 3;
    const int32_t h = zu_winbox_fonth(1);
    const int32_t last = first + kShown < kWinboxConsolLines ? first + kShown : kWinboxConsolLines;
    for (int32_t i = first < 0 ? 0 : first; i < last; ++i) {
        char line[kWinboxConsolColumns + 1];
        int32_t color = 0;
        zu_winbox_getconsolline(i, line, &color);
        // Rows count from first, not from the clamped start, so a negative first leaves blank rows
        // at the top.
        zu_winbox_windowprint(w, line, x, y + (i - first) * h, 1, color);
    }
}

// One typed command: echoed into the console, then run by the shell.
void runcommand(const char* command)
{
    // The echo comes before the run, so whatever the command prints lands below it.
    zu_winbox_printconsol((std::string("> ") + command).c_str());
    zu_kostools_command(command);
}

}  // namespace

void zu_winbox_consol(int32_t x, int32_t y)
{
    if (!zu_winbox_isinstalled() || zu_driver_isconsolemode()) return;
    int32_t ignored = 0;
    char command[zu_winboxlayout::kTextSize] = "";
    // A queued answer replaces the whole dialog: its text runs as a command, an empty one does
    // nothing, and no window opens.
    if (zu_winbox_answertake(ZU_WINBOX_DIALOG_CONSOL, &ignored, command, sizeof command)) {
        if (command[0]) runcommand(command);
        return;
    }
    Scroll scroll;
    zu_twbwindow* w = build(x, y, scroll, &ptr_twinbox.consolefirstline);
    if (!w) return;
    ptr_twinbox.consolefirstline = kNewest;
    const int32_t W1 = zu_winbox_fontw(1), H1 = zu_winbox_fonth(1);
    zu_drivermodal watchdog("zu_winbox_consol");
    for (;;) {
        watchdog.round();
        zu_winbox_windowdisplay(w);
        if (ptr_twinbox.consolefirstline < 0) ptr_twinbox.consolefirstline = 0;
        printlines(w, ptr_twinbox.consolefirstline);
        // The flags read here were set by windowtestdynamic at the end of the previous round, so a
        // click takes effect one frame later.
        if (zu_winbox_windowtestressource(w, "Close")) break;
        if (zu_winbox_windowtestressource(w, "Clear")) {
            // The texts go, the colours stay: each later line sets its own.
            if (ptr_twinbox.consoletext)
                std::memset(ptr_twinbox.consoletext, 0, size_t(kWinboxConsolLines) * kWinboxConsolColumns);
            // Drops the other pending clicks and the last key, so the round after a clear starts
            // without leftover input.
            for (int32_t i = 0; i < w->nbressource; ++i) w->ressource[i].triggered = 0;
            zu_keyboard_setlastkey(0);
            continue;
        }
        const int32_t bx = zu_winbox_windowgetrealposxressource(w, "Consol");
        const int32_t by = zu_winbox_windowgetrealposyressource(w, "Consol");
        // The prompt sits below the 27 history rows. printfont takes screen coordinates, hence the
        // real positions here, while printlines passes window coordinates to windowprint.
        zu_winbox_printfont(">", bx + 3, by + kShown * H1 + 6, 1, winbox_consol_theme(0).packed);
        // The input is polled once a round, so command must keep its unfinished text between
        // rounds; it is emptied after a run.
        if (zu_winbox_inputfontdynamic(command, 65, bx + 2 * W1 + 3, by + kShown * H1 + 6,
                                       winbox_consol_theme(4).packed, 1, winbox_consol_theme(0).packed) &&
            command[0]) {
            runcommand(command);
            command[0] = 0;
        }
        zu_mouse_displaydynamic();
        // -1 means the close box, Close in the system menu, or a window that is no longer live.
        if (zu_winbox_windowtestdynamic(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
}

void zu_winbox_showconsol(int32_t x, int32_t y)
{
    if (!zu_winbox_isinstalled()) return;
    Scroll scroll;
    int32_t shown = kNewest;
    zu_twbwindow* w = build(x, y, scroll, &shown);
    if (!w) return;
    // The window is painted first, because it would cover lines printed before it.
    zu_winbox_windowdisplay(w);
    ptr_twinbox.consolefirstline = kNewest;
    printlines(w, kNewest);
    zu_screen_flush();
    // Only the frame buffer gets its saved area back: the presented image
    // keeps the console until the next presentation.
    zu_winbox_windowkill(w);
}

void zu_winbox_showdirectconsol()
{
    const int32_t sw = zu_screen_getsizex(), sh = zu_screen_getsizey();
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    if (screen && sw > 0 && sh > 0) {
        // The product is formed in 64 bits so that large screen sizes cannot overflow it.
        const int64_t n = int64_t(sw) * sh;
        for (int64_t i = 0; i < n; ++i) {
            // Pixels are 16 bits, written low byte first.
            screen[2 * i] = uint8_t(kDirectBackground & 0xFF);
            screen[2 * i + 1] = uint8_t(kDirectBackground >> 8);
        }
    }
    const bool narrow = sw < 640;
    const int32_t font = narrow ? 0 : 1, m = narrow ? 2 : 4;
    const int32_t W = zu_winbox_fontw(font), H = zu_winbox_fonth(font);
    // Halvings round down, negative values too.
    auto half = [](int64_t v) { return int32_t(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
    int32_t x0 = half(int64_t(sw) - int64_t(kWinboxConsolColumns) * W), y0 = half(int64_t(sh) - int64_t(28) * H);
    // A text block larger than the screen would start at a negative place; the margin m as minimum
    // keeps the frame's left and top edges at 0 or more.
    if (x0 < m) x0 = m;
    if (y0 < m) y0 = m;
    const int32_t bw = kWinboxConsolColumns * W, bh = 28 * H;
    zu_screen_drawbox(x0 - m, y0 - m, 1, bh + 2 * m, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_drawbox(x0 + bw + m, y0 - m, 1, bh + 2 * m, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_drawbox(x0 - m, y0 - m, bw + 2 * m, 1, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_drawbox(x0 - m, y0 + bh + m, bw + 2 * m, 1, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    ptr_twinbox.consolefirstline = kNewest;
    for (int32_t i = kNewest; i < kWinboxConsolLines; ++i) {
        char line[kWinboxConsolColumns + 1];
        // No colour is asked for: this page draws every line in theme colour 4.
        zu_winbox_getconsolline(i, line, nullptr);
        zu_winbox_printfont(line, x0, y0 + (i - kNewest) * H, font, winbox_consol_theme(4).packed);
    }
    zu_screen_flush();
}

void zu_winbox_directconsol()
{
    zu_winbox_showdirectconsol();
    zu_mouse_display();
}

void zu_winbox_reportview()
{
    if (!zu_winbox_isinstalled() || !zu_screen_getbuffer()) return;
    zu_winbox_showdirectconsol();
}
