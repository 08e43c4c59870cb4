// Window toolkit: the system window, the request box, the progress window
// and the screen-mode chooser.
//
// Both show the tail of the console history (lines 492 to 499, each in its
// own colour) in their white "Consol" box, and set the console views' first
// line to 492 when they do. The request box asks the modal responder first
// (zu_winbox_answertake): a queued answer is printed and returned like a
// press of its button. While the toolkit is not installed the window
// creators give no window, so the request box answers Cancel at once
// instead of looping on a window that can never be pressed; the system
// window returns at once. The system window's figures come from the heap
// manager and are shown as int fields (a figure above the largest int shows
// that); its three gauges show the part of each whole not in use.
#include <cstdio>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_lowmem.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_version.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

// Must agree with kTailLines: printtail reads kTailFirst + 0 to kTailFirst + 7, that is 492 to
// 499, so a change to one constant moves or resizes the range unless the other follows.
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
        // zu_winbox_getconsolline is given no size, so this array has to keep room for a full line
        // of kConsoleColumns characters and its terminator.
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
    // The three steps split the length so that the ends never overlap. Length 5 draws the left end
    // at x, the middle at x + 1 to x + 3 and the right end at x + 4. Length 2 has no middle,
    // length 1 is the left end alone, and zero or a negative length draws nothing.
    if (length > 0) zu_winbox_windowdrawbitmapblock(w, x, y, 0, 0, 1, 16, skin, 0);
    for (int32_t i = 1; i <= length - 2; i++) zu_winbox_windowdrawbitmapblock(w, x + i, y, 1, 0, 1, 16, skin, 0);
    if (length > 1) zu_winbox_windowdrawbitmapblock(w, x + length - 1, y, 2, 0, 1, 16, skin, 0);
}

// Turns a value on a scale where 256 is the whole into a percentage, rounded down: 128 gives 12800
// >> 8 = 50, 255 gives 99 and 256 gives 100. The product is taken in 64 bits so that a large value
// cannot overflow.
int32_t percent(int32_t value) { return int32_t((int64_t(value) * 100) >> 8); }

// A plain cast would turn 3000000000 into a negative number; here it becomes 2147483647, which is
// also the upper limit of the int fields.
int32_t figure(uint32_t v) { return v > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(v); }

// The system window's linked variables.
struct SystemFigures {
    // The window's controls are given the addresses of these members, so the struct has to stay in
    // place for as long as a window built on it is in use.
    int32_t total, blocks, freeblocks, usedblocks, freebytes, allocated, largest, maxused, minfree, nbheap;
    char machine[zu_winboxlayout::kTextSize];
    char mode[zu_winboxlayout::kTextSize];
    char version[zu_winboxlayout::kTextSize];
};

void winbox_boxes_refresh(SystemFigures& f)
{
    snprintf(f.version, sizeof f.version, "%s", zu_version::kName);
    const char* machine = zu_driver_getmachinename();
    snprintf(f.machine, sizeof f.machine, "%s", machine ? machine : "");
    snprintf(f.mode, sizeof f.mode, "%d * %d * %d", zu_screen_getsizex(), zu_screen_getsizey(),
             zu_screen_getbitpixel());
    // Total and free are each read once and reused, so the free and allocated figures come from
    // the same reading and add up to the total.
    const uint32_t total = zu_lowmem_gettotal(), freebytes = zu_lowmem_getfree();
    f.nbheap = zu_lowmem_getnbheap();
    f.total = figure(total);
    f.freeblocks = zu_lowmem_getnbfreeblock();
    f.usedblocks = zu_lowmem_getnbusedblock();
    // Added as unsigned because a signed sum that overflowed would be undefined.
    f.blocks = int32_t(uint32_t(f.freeblocks) + uint32_t(f.usedblocks));
    f.freebytes = figure(freebytes);
    f.allocated = figure(total - freebytes);
    f.largest = figure(zu_lowmem_getlargest());
    f.maxused = figure(zu_lowmem_getmaxused());
    f.minfree = figure(zu_lowmem_gettotalmax() - zu_lowmem_getmaxused());
}

// Builds the window on the caller's figures and returns nullptr when none could be made. The
// caller kills the window. zu_winbox_system calls this again each time it comes back from another
// dialog.
zu_twbwindow* systemwindow(SystemFigures& f)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Kestrune Zu", 256, 231, nullptr, ptr_twinbox.color[1].packed,
                                                 ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
    zu_twbwindow* w = zu_winbox_windowcreate("Kestrune Zu", b, nullptr, 0, -1, -1);
    if (!w) return nullptr;
    constexpr int32_t kMax = 2147483647;
    auto field = [&](const char* name, int32_t x, int32_t y, int32_t* v) {
        zu_winbox_windowcreateintinputressource(w, name, name, x, y, 10, 0, kMax, v, 0);
    };
    field("Total memory", 2, 110, &f.total);
    field("Total block", 140, 110, &f.blocks);
    field("Free block", 2, 122, &f.freeblocks);
    field("Allocated block", 140, 122, &f.usedblocks);
    field("Free memory", 2, 139, &f.freebytes);
    zu_winbox_windowcreatelineressource(w, "line02", "", 2, 134, 254, 0);
    field("Allocated memory", 140, 139, &f.allocated);
    // Positions and sizes here are in units of two pixels: this box is 250 by 8, and gauge fills
    // it with a bar of up to 500 by 16 pixels.
    zu_winbox_windowcreateboxressource(w, "Freememory", "", 2, 151, 250, 8, 0);
    zu_winbox_windowcreatelineressource(w, "line01", "", 2, 105, 254, 0);
    field("Largest block", 2, 164, &f.largest);
    zu_winbox_windowcreateboxressource(w, "Largestblock", "", 2, 176, 250, 8, 0);
    field("Max used memory", 2, 189, &f.maxused);
    zu_winbox_windowcreateboxressource(w, "Maxusedmemory", "", 2, 201, 250, 8, 0);
    zu_winbox_windowcreatelineressource(w, "line03", "", 2, 214, 254, 0);
    // zu_winbox_system finds the three buttons by these names, "Ok", "Screen" and "Consol", so a
    // renamed button must be renamed there too.
    zu_winbox_windowcreatebuttonressource(w, "Ok", "  Ok  ", nullptr, 2, 219, 0, 0, 'O');
    zu_winbox_windowcreatebuttonressource(w, "Screen", "Screen", nullptr, 115, 219, 0, 0, 'S');
    zu_winbox_windowcreatebuttonressource(w, "Consol", "Consol", nullptr, 226, 219, 0, 0, 'C');
    zu_winbox_windowcreatecharinputressource(w, "System name", "System name", 2, 81, 48, f.machine, 0);
    zu_winbox_windowcreatecharinputressource(w, "Screen mode", "Screen mode", 2, 93, 48, f.mode, 0);
    zu_winbox_windowcreatelineressource(w, "line00", "", 2, 64, 254, 0);
    zu_winbox_windowcreateinvisiblebuttonressource(w, "Kestrune", "", ptr_twinbox.skins[ZU_WINBOX_SKIN_LOGO], 1, 1, 256,
                                                   62, 0);
    zu_winbox_windowcreatecharinputressource(w, "Version", "Version", 2, 69, 48, f.version, 0);
    field("Min free memory", 140, 189, &f.minfree);
    zu_winbox_windowcreateintinputressource(w, "Nbheap", "", 109, 110, 4, 0, kMax, &f.nbheap, 0);
    zu_winbox_windowcreatetextressource(w, "Heap", "Heap", 112, 122, 0);
    return w;
}

// A gauge of the part u of a whole t: the bar shows the part not used.
void gauge(zu_twbwindow* w, const char* box, uint32_t u, uint32_t t)
{
    // k is the used part on a scale of 250. With u = 1 and t = 5, k is 50 and the bar is 2 * (250
    // - 50) = 400 of 500 pixels. An empty whole gives k = 0, a full bar, and avoids the division
    // by zero. If u exceeds t the length turns negative and drawbar draws nothing.
    const int32_t k = t == 0 ? 0 : zu_ftoi(250.0f * float(u) / float(t));
    drawbar(w, zu_winbox_windowgetposxressource(w, box) + 2, zu_winbox_windowgetposyressource(w, box) + 2,
            2 * (250 - k));
}

}  // namespace

void zu_winbox_system()
{
    if (!zu_winbox_isinstalled()) return;
    // A queued answer stands for closing the window, so none is built. It is taken only once the
    // toolkit is known to be installed.
    if (zu_winbox_answertake(ZU_WINBOX_DIALOG_SYSTEM, nullptr, nullptr, 0)) return;
    // Declared outside the loop because every window rebuilt below links to this same struct.
    SystemFigures f{};
    winbox_boxes_refresh(f);
    zu_twbwindow* w = systemwindow(f);
    for (;;) {
        // Checked at the top of each round so that it covers the first window and also those
        // rebuilt after "Screen" or "Consol".
        if (!w) return;
        winbox_boxes_refresh(f);
        zu_winbox_windowdisplay(w);
        const uint32_t total = zu_lowmem_gettotal();
        // The gauges are no controls of the window, so they are drawn by hand each round, after
        // the window itself. gauge shows what is left of the whole: passing total less free makes
        // the bar show the free memory, and total less largest makes it show the largest block.
        gauge(w, "Freememory", total - zu_lowmem_getfree(), total);
        gauge(w, "Largestblock", total - zu_lowmem_getlargest(), total);
        gauge(w, "Maxusedmemory", zu_lowmem_getmaxused(), zu_lowmem_gettotalmax());
        if (zu_winbox_windowtestressource(w, "Ok")) {
            zu_winbox_windowkill(w);
            return;
        }
        if (zu_winbox_windowtestressource(w, "Screen")) {
            // The window is gone before the chooser opens and is built anew afterwards, so it
            // never lives through a change of mode. A chooser answer of -1 leaves the mode as it
            // is.
            zu_winbox_windowkill(w);
            const int32_t mode = zu_winbox_screenselect(-1, -1);
            if (mode >= 0) zu_screen_setmode(0, 0, 0, mode, "");
            w = systemwindow(f);
            continue;
        }
        if (zu_winbox_windowtestressource(w, "Consol")) {
            zu_winbox_windowkill(w);
            zu_winbox_consol(-1, -1);
            w = systemwindow(f);
            continue;
        }
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) {
            zu_winbox_windowkill(w);
            return;
        }
    }
}

// Returns 0 for Ok and -1 for Cancel.
int32_t zu_winbox_request(const char* message, int32_t x, int32_t y)
{
    // Console mode comes before everything else: the answer is Ok, the message is not printed and
    // a queued answer is not taken.
    if (zu_driver_isconsolemode()) {
        zu_winbox_printconsol("Ok.");
        return 0;
    }
    // The window has no text control for the message. It goes into the console history here, and
    // printtail then shows it in the "Consol" box, so it must be printed before the loop starts.
    zu_winbox_printconsol("");
    zu_winbox_printconsol(message ? message : "");
    int32_t answer = 0;
    if (zu_winbox_answertaketitled(ZU_WINBOX_DIALOG_REQUEST, message, &answer, nullptr, 0)) {
        // Callers see just 0 or -1: a queued 1, for example, becomes -1.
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
        // The result is dropped, so a -1 does not end this loop as it does in zu_winbox_system;
        // the two buttons do.
        zu_winbox_windowtest(w, nullptr, nullptr);
    }
}

// The caller keeps the returned window, passes it to zu_winbox_progress for each step and ends
// with zu_winbox_uninstallprogress.
zu_twbwindow* zu_winbox_installprogress(int32_t x, int32_t y)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Progress", 286, 102, nullptr, ptr_twinbox.color[1].packed,
                                                 ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
    zu_twbwindow* w = zu_winbox_windowcreate("Progress", b, nullptr, 0, x, y);
    if (!w) {
        zu_bitmap_free(b);  // no window took it (the toolkit is not installed)
        return nullptr;
    }
    zu_winbox_windowcreatewhiteboxressource(w, "Consol", "", 2, 50, 280, 48, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cancel", "Cancel", nullptr, 256, 30, 0, 0, 0);
    // zu_winbox_progress draws its bar at fixed pixels that match this box: 2 * 12 + 2 = 26 across
    // and 2 * 15 + 2 = 32 down. Move the box and those numbers must change too.
    zu_winbox_windowcreateboxressource(w, "Progress", "", 12, 15, 256, 8, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 44, 284, 0);
    return w;
}

// Draws one step and returns without waiting for input. The value runs from 0 to 256, 256 being
// done.
void zu_winbox_progress(zu_twbwindow* w, const char* text, int32_t, int32_t value)
{
    if (!text) text = "";
    // The console line does not replace the window: when the toolkit is installed and the window
    // is live, the drawing below still takes place.
    if (zu_driver_isconsolemode()) {
        char line[zu_winboxlayout::kTextSize];
        snprintf(line, sizeof line, "%d per cent - %s", percent(value), text);
        zu_winbox_printconsol(line);
    }
    if (!zu_winbox_isinstalled() || !zu_winbox_windowislive(w)) return;
    zu_winbox_windowdisplay(w);
    zu_winbox_windowprint(w, text, 8, 8, 2, ptr_twinbox.color[4].packed);
    // Held to 0 to 256 so that the bar stays within its box, 512 pixels wide: 128 draws 256 pixels
    // and prints 50%, and 300 is drawn as 256.
    const int32_t v = value < 0 ? 0 : value > 256 ? 256 : value;
    drawbar(w, 26, 32, 2 * v);
    char p[16];
    snprintf(p, sizeof p, "%d%%", percent(v));
    zu_winbox_windowprint(w, p, 256, 36, 2, ptr_twinbox.color[0].packed);
    printtail(w);
    zu_screen_flush();
}

void zu_winbox_uninstallprogress(zu_twbwindow* w) { zu_winbox_windowkill(w); }

// Returns the number of the chosen mode, which zu_winbox_system hands to zu_screen_setmode, or -1
// for no choice. A queued answer is held to the existing modes: with 5 modes, 0 to 4 pass and 5
// becomes -1.
int32_t zu_winbox_screenselect(int32_t x, int32_t y)
{
    const int32_t modes = zu_screen_getnbmode();
    int32_t answer = -1;
    if (zu_winbox_answertake(ZU_WINBOX_DIALOG_SCREENSELECT, &answer, nullptr, 0))
        return answer >= 0 && answer < modes ? answer : -1;
    // The answer is used as a mode number, so every mode is added, in number order and with none
    // skipped, although the list is shown sorted.
    for (int32_t i = 0; i < modes; i++) {
        char text[zu_winboxlayout::kTextSize];
        const char* driver = zu_screen_getmodedrivername(i);
        snprintf(text, sizeof text, "%d * %d * %d %s", zu_screen_getmodesizex(i), zu_screen_getmodesizey(i),
                 zu_screen_getmodebitpixel(i), driver ? driver : "");
        zu_winbox_addselect(0, text, 0);
    }
    return zu_winbox_select("Select video mode", nullptr, nullptr, x, y, ZU_WINBOX_SELECTSORTED);
}
