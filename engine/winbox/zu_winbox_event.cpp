// Window toolkit: the window event steps, blocking (zu_winbox_windowtest) and
// polling (zu_winbox_windowtestdynamic), and the resources' triggered flags
// (see zu_winbox.h).
//
// Input is pointer device 0: a button state of 1 is a new press, 2 a press
// already used. A press that closes the window is marked used (2).
#include "zu_driver.h"
#include "zu_mouse.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

// Turns the state of pointer device 0 into window events: closing, moving, menu choices and clicks
// on resources. Both event steps test the areas in a fixed order, system box, close box, title
// bar, menu bar, then resources, because the areas overlap and the first match wins. A hit sets
// the resource's triggered flag, which the caller later collects by name with
// zu_winbox_windowtestressource. The blocking step loops until it has something to report, while
// the polling step handles one frame and also keeps scrollers following a held press.
bool header(const zu_twbwindow* w) { return (w->flags & zu_wbwindow_flagnoheader) == 0; }

// Either pointer may be null, as for callers that want just the return code.
void setout(int32_t* x, int32_t* y, int32_t vx, int32_t vy)
{
    if (x) *x = vx;
    if (y) *y = vy;
}

// The pointer in client coordinates and whether it is inside the client area.
bool client(const zu_twbwindow* w, int32_t* cx, int32_t* cy)
{
    *cx = zu_mouse_getposx(0) - (w->x + w->bordersizex);
    *cy = zu_mouse_getposy(0) - (w->y + w->headsizey);
    // The right and bottom bounds are exclusive: in a client area 100 wide, 99 is inside and 100
    // is not.
    return *cx >= 0 && *cx < w->sizex && *cy >= 0 && *cy < w->sizey;
}

bool insystembox(const zu_twbwindow* w, int32_t px, int32_t py)
{
    // The box is half the skin's width and its full height, borders included: a skin 32 wide
    // covers x to x + 16.
    const int32_t hT = zu_winbox_skinw(ZU_WINBOX_SKIN_WINBUTTON) >> 1, Th = zu_winbox_skinh(ZU_WINBOX_SKIN_WINBUTTON);
    return header(w) && px >= w->x && px <= w->x + hT && py >= w->y && py <= w->y + Th;
}

bool inclosebox(const zu_twbwindow* w, int32_t px, int32_t py)
{
    const int32_t hT = zu_winbox_skinw(ZU_WINBOX_SKIN_WINBUTTON) >> 1, Th = zu_winbox_skinh(ZU_WINBOX_SKIN_WINBUTTON);
    // The outer width counts pixels, so the last column is one less.
    const int32_t right = w->x + zu_winbox_windowouterw(w) - 1;
    return header(w) && px >= right - hT && px <= right && py >= w->y && py <= w->y + Th;
}

bool indragbar(const zu_twbwindow* w, int32_t px, int32_t py)
{
    // This strip also covers parts of the system and close boxes, so callers must test those two
    // first.
    return header(w) && px >= w->x + 1 && px <= w->x + w->sizex && py >= w->y + 1 && py <= w->y + w->headsizey - 2;
}

bool inmenubar(const zu_twbwindow* w, int32_t py)
{
    // Checks just the lower edge; the caller must already know that the pointer is inside the
    // client area.
    return w->menu && py <= w->y + w->headsizey + zu_winbox_fonth(2) + 2;
}

// The system menu: 1 when "Close" was chosen (the press is then used).
enum class SystemChoice { none, close };
SystemChoice systemmenu()
{
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    for (const char* item : {"System", "Consol", "Options", ZU_WINBOX_MENUSEPARATOR, "Close"})
        zu_winbox_addmenu(menu, "Winbox", item);
    const int32_t r = menu->nbtitle > 0
                          ? zu_winbox_rollsubmenu(&menu->title[0], zu_mouse_getposx(0), zu_mouse_getposy(0))
                          : 0;
    SystemChoice choice = SystemChoice::none;
    // The choice is found by comparing codes looked up in the same menu, so the menu must stay
    // allocated until this chain is done.
    if (r == zu_winbox_getmenu(menu, "Winbox", "System")) zu_winbox_system();
    else if (r == zu_winbox_getmenu(menu, "Winbox", "Consol")) zu_winbox_consol(-1, -1);
    else if (r == zu_winbox_getmenu(menu, "Winbox", "Options")) zu_winbox_runoptioneditor();
    else if (r == zu_winbox_getmenu(menu, "Winbox", "Close")) {
        // Marked used so that the same press does not count as a new one for whatever lies under
        // the closed window.
        zu_mouse_setleftbutton(0, 2);
        choice = SystemChoice::close;
    }
    zu_winbox_freemenu(menu);
    return choice;
}

// The window follows the pointer until both buttons are up.
void drag(zu_twbwindow* w)
{
    // The grip is kept from the start: pressed at 110 with the window at 100, a pointer at 150
    // puts the window at 140.
    const int32_t px0 = zu_mouse_getposx(0), py0 = zu_mouse_getposy(0), x0 = w->x, y0 = w->y;
    zu_drivermodal watchdog("zu_winbox_windowtest drag");
    for (;;) {
        watchdog.round();
        zu_mouse_displaydynamic();
        if (zu_mouse_getleftbutton(0) == 0 && zu_mouse_getrightbutton(0) == 0) break;
        // The order matters: put back the background at the old place, move, save the background
        // at the new place, then draw. Saving after drawing would store the window's own picture.
        zu_winbox_windowrestore(w);
        if ((w->flags & zu_wbwindow_flaglockposx) == 0) w->x = zu_mouse_getposx(0) - (px0 - x0);
        if ((w->flags & zu_wbwindow_flaglockposy) == 0) w->y = zu_mouse_getposy(0) - (py0 - y0);
        zu_winbox_windowsave(w);
        zu_winbox_windowdisplay(w);
    }
}

// The title under the pointer in the menu bar: its list's item as a code,
// 0 when a list closed without a choice, -1 when no slot holds the pointer.
int32_t menubar(zu_twbwindow* w)
{
    int32_t first, last;
    zu_winbox_windowmenutitles(w, &first, &last);
    const int32_t fw = zu_winbox_fontw(2), px = zu_mouse_getposx(0);
    for (int32_t t = first; t < last; ++t) {
        // Slots are 7 characters wide plus 3 pixels: with a font 8 wide they start 59 apart, so
        // the third visible title begins 123 pixels into the client area.
        const int32_t sx = w->x + w->bordersizex + (t - first) * (7 * fw + 3) + 5;
        if (px >= sx && px <= sx + 7 * fw) {
            const int32_t r =
                zu_winbox_rollsubmenu(&w->menu->title[t], sx, w->y + w->headsizey + zu_winbox_fonth(2) + 4);
            // Title and item share one code: item 3 of title 2 gives 2 * 256 + 3 = 515. Title
            // numbers count from the menu's first title, not from the first visible one.
            return r != 0 ? t * 256 + r : 0;
        }
    }
    return -1;
}

// The resources hit at (cx, cy), each reacting in turn.
void resources(zu_twbwindow* w, int32_t cx, int32_t cy, bool blocking)
{
    for (int32_t i = 0; i < w->nbressource; ++i) {
        const zu_twbressource& r = w->ressource[i];
        // The button is read again for each resource, so once a reaction marks the press used, the
        // resources after it are no longer hit.
        if (zu_mouse_getleftbutton(0) == 1 && cx >= r.posx && cx <= r.posx + r.sizex && cy >= r.posy &&
            cy <= r.posy + r.sizey) {
            w->ressource[i].triggered = 1;
            zu_winbox_ressourcereact(w, i, cx, cy, blocking);
            if (blocking) zu_winbox_windowdisplay(w);
        } else {
            // A new press also clears flags left uncollected from an earlier one.
            w->ressource[i].triggered = 0;
        }
    }
}

}  // namespace

int32_t zu_winbox_windowtest(zu_twbwindow* w, int32_t* x, int32_t* y)
{
    // -1 tells the caller to close, so a dead window ends its loop too.
    if (!zu_winbox_isinstalled() || !zu_winbox_windowislive(w)) return -1;
    zu_drivermodal watchdog("zu_winbox_windowtest");
    for (;;) {
        watchdog.round();
        zu_mouse_display();
        int32_t cx, cy;
        const bool inside = client(w, &cx, &cy);
        const int32_t left = zu_mouse_getleftbutton(0), right = zu_mouse_getrightbutton(0);
        // A left press counts anywhere, a right press just inside the client area; everything else
        // keeps waiting.
        if (!(left == 1 || (right == 1 && inside))) continue;
        const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
        if (left == 1 && insystembox(w, px, py)) {
            if (systemmenu() == SystemChoice::close) return -1;
            continue;
        }
        if (left == 1 && inclosebox(w, px, py)) {
            zu_mouse_setleftbutton(0, 2);
            return -1;
        }
        // A right press drags from anywhere in the client area, so it never reaches the menu bar
        // or the resources here. The position -2, -2 reports a move.
        if (right == 1 || indragbar(w, px, py)) {
            drag(w);
            setout(x, y, -2, -2);
            return 0;
        }
        if (!inside) {
            setout(x, y, -1, -1);
            return 0;
        }
        if (inmenubar(w, py)) {
            const int32_t code = menubar(w);
            if (code > 0) {
                setout(x, y, -1, -1);
                return code;
            }
            // A list closed without a choice, or a press beside the titles, is no event: the wait
            // goes on.
            continue;
        }
        setout(x, y, cx, cy);
        resources(w, cx, cy, true);
        return 0;
    }
}

int32_t zu_winbox_windowtestdynamic(zu_twbwindow* w, int32_t* x, int32_t* y)
{
    if (!zu_winbox_isinstalled() || !zu_winbox_windowislive(w)) return -1;
    int32_t cx, cy;
    const bool inside = client(w, &cx, &cy);
    const int32_t left = zu_mouse_getleftbutton(0), right = zu_mouse_getrightbutton(0);
    const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
    if (left == 1 || (right == 1 && inside)) {
        if (left == 1 && insystembox(w, px, py)) {
            // Unlike the blocking step, a menu left without Close falls through to the tests
            // below, with the pointer read afresh.
            if (systemmenu() == SystemChoice::close) return -1;
        } else if (left == 1 && inclosebox(w, px, py)) {
            zu_mouse_setleftbutton(0, 2);
            // With both axes locked there is nothing to drag, so a right press or a title bar
            // press goes on to the tests below.
            return -1;
        } else if ((right == 1 || indragbar(w, px, py)) &&
                   (w->flags & (zu_wbwindow_flaglockposx | zu_wbwindow_flaglockposy)) !=
                       (zu_wbwindow_flaglockposx | zu_wbwindow_flaglockposy)) {
            drag(w);
            setout(x, y, -2, -2);
            return 0;
        }
        // After the title bar's rules the pointer may have moved.
        const bool still = client(w, &cx, &cy);
        if (!still) {
            setout(x, y, -1, -1);
            return 0;
        }
        if (inmenubar(w, zu_mouse_getposy(0))) {
            const int32_t code = menubar(w);
            setout(x, y, -1, -1);
            // Both 0 and -1 from the menu bar become 0, since -1 would tell the caller to close.
            return code > 0 ? code : 0;
        }
        // Read again because the system menu may have used the press; a right press on a locked
        // window also ends up here without a left one.
        if (zu_mouse_getleftbutton(0) == 1) {
            setout(x, y, cx, cy);
            resources(w, cx, cy, false);
            return 0;
        }
        setout(x, y, -1, -1);
        return 0;
    }
    // The press was used when it hit the scroller, so state 2 is what a continuing drag looks
    // like.
    if (left == 2 && inside) {
        for (int32_t i = 0; i < w->nbressource; ++i) {
            zu_twbressource* r = &w->ressource[i];
            if ((r->type == ZU_WBRES_HSCROLLER || r->type == ZU_WBRES_VSCROLLER) && cx >= r->posx &&
                cx <= r->posx + r->sizex && cy >= r->posy && cy <= r->posy + r->sizey &&
                zu_winbox_scrollerindrag(r, cx, cy))
                zu_winbox_scrollerdrag(w, r, cx, cy);
        }
    }
    setout(x, y, -1, -1);
    return 0;
}

int32_t zu_winbox_windowtestressource(zu_twbwindow* w, const char* name)
{
    if (!zu_winbox_windowislive(w)) return 0;
    for (int32_t i = 0; i < w->nbressource; ++i)
        if (zu_str_cmpcase(w->ressource[i].name, name ? name : "") == 0) {
            const int32_t t = w->ressource[i].triggered;
            // Reading clears the flag, so one click is reported once and a second query in the
            // same frame gets 0. With duplicate names the first resource answers.
            w->ressource[i].triggered = 0;
            return t;
        }
    return 0;
}
