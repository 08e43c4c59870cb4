// Window toolkit: the source editor's call, window, frame loop and display.
//
// zu_winbox_texteditor runs a modal loop on a window of the toolkit: each
// frame displays the window (unless the replay queue holds entries), keeps
// the document at one line at least, clamps the cursor and scrolls the view,
// draws the visible rows (line bitmaps, the cursor bar, syntax or line
// colours, the block), takes one key (from the replay queue, else the
// keyboard) and runs it (zu_winbox_texteditor_keys.cpp) or the menu command
// of the previous frame (zu_winbox_texteditor_commands.cpp), then polls the
// pointer and the window. The cursor, the view and the clipboard live in the
// toolkit record and outlive the call; the cursor glides to where a scroller
// sends it (the toolkit's scrollers move their value towards their target at
// each display).
//
// Decisions:
// - A queued answer (ZU_WINBOX_DIALOG_TEXTEDITOR) returns at once, the
//   document untouched: its result is the editor's, and a text "column line"
//   becomes the cursor (the start-up cursor callers read).
// - Without the toolkit (no window can be made) the editor returns 0 at once
//   and leaves the document as it was.
// - A block anchor that the document no longer holds (after "New", "Load F8"
//   or an unindent) is cleared or clamped before anything uses it.
// - The frame loop counts its rounds as the driver's modal rounds (the
//   host's watchdog) on the frames that poll the pointer, so a headless run
//   without input ends instead of hanging. Frames that replay queued entries
//   neither draw nor poll: only the result of a replay shows.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_keyboard.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winbox_texteditor_internal.h"
#include "zu_winboxfont.h"

namespace {

char g_texteditor_empty[1] = {0};

struct TedView {
    int32_t ox, oy;          // text origin on the screen
    int32_t cw, ch;          // character cell
    int32_t areaw, areah;    // the "Editor" box
};

void tedview_box(int32_t x, int32_t y, int32_t w, int32_t h, int32_t color)
{
    const zu_twinboxrgb c = zu_winbox_rgb(color);
    zu_screen_drawbox(x, y, w, h, 255, c.r, c.g, c.b, 0, 255, 255, 255, 255);
}

// The line's bitmap, from an unpacked copy, clipped to the text area.
void tedview_bitmap(zu_twbtexteditor& e, const TedView& v, int32_t line)
{
    const zu_ttexteditorextra* x = zu_ted_extra(e, line);
    if (!x || x->bitmap < 0) return;
    zu_tbitmap* source = zu_winbox_texteditorgetptrbitmap(e.doc, x->bitmap);
    if (!source) return;
    zu_tbitmap* b = zu_bitmap_copy(source);
    if (!b) return;
    zu_bitmap_crunch(b, 0);
    const int32_t first = ptr_twinbox.editorfirstcolumn, top = ptr_twinbox.editorfirstline;
    int64_t x0 = int64_t(v.ox) - int64_t(first) * v.cw;
    if (b->sizex <= v.areaw - 6) x0 += (v.areaw - 6 - b->sizex) >> 1;
    const int64_t y0 = int64_t(v.oy) + (int64_t(line) - top) * v.ch;
    const int64_t cx1 = int64_t(v.ox) + v.areaw - 7, cy1 = int64_t(v.oy) + v.areah - 7;
    const int64_t l = x0 < v.ox ? v.ox : x0, t = y0 < v.oy ? v.oy : y0;
    const int64_t r = x0 + b->sizex - 1 < cx1 ? x0 + b->sizex - 1 : cx1;
    const int64_t btm = y0 + b->sizey - 1 < cy1 ? y0 + b->sizey - 1 : cy1;
    if (r >= l && btm >= t)
        zu_screen_drawbitmapblock(int32_t(l), int32_t(t), int32_t(l - x0), int32_t(t - y0), int32_t(r - l + 1),
                                  int32_t(btm - t + 1), b, 0, 255, 255, 255, 255);
    zu_bitmap_free(b);
}

// Prints the characters [a, b) of the line at screen x, in the line's colour
// (syntax colours from column a when it is -1) or in colour.
void tedview_piece(const char* text, int32_t a, int32_t b, int32_t x, int32_t y, int32_t linecolor, int32_t forced)
{
    if (b <= a) return;
    char piece[zu_winboxlayout::kTextSize];
    std::memcpy(piece, text + a, size_t(b - a));
    piece[b - a] = 0;
    int32_t color = forced;
    if (color == -5) color = linecolor != -1 ? linecolor : zu_winbox_getsyntaxcolorfont(text, a);
    zu_winbox_printfont(piece, x, y, 1, color);
}

void tedview_row(zu_twbtexteditor& e, const TedView& v, int32_t line, int32_t y)
{
    const int32_t first = ptr_twinbox.editorfirstcolumn;
    const char* text = zu_ted_text(e, line);
    const int32_t len = zu_ted_length(e, line);
    if (len <= first) return;
    const int32_t end = len < first + e.columns + 1 ? len : first + e.columns + 1;
    const zu_ttexteditorextra* x = zu_ted_extra(e, line);
    const int32_t linecolor = x ? x->user : -1;
    int32_t s0 = 0, s1 = 0;  // selected columns [s0, s1)
    if (zu_ted_hasblock(e)) {
        int32_t l0, c0, l1, c1;
        zu_ted_blockrange(e, &l0, &c0, &l1, &c1);
        if (line > l0 && line < l1) s1 = len;
        else if (line == l0 && line == l1) s0 = c0, s1 = c1;
        else if (line == l0) s0 = c0, s1 = len;
        else if (line == l1) s1 = c1;
    }
    const bool pickline = (e.flags & ZU_TED_PICK) && line == zu_ted_line();
    const int32_t plain = pickline ? 0xFFE0 : -5;
    auto at = [&](int32_t c) { return v.ox + (c - first) * v.cw; };
    const int32_t a0 = first, a1 = s0 > first ? (s0 < end ? s0 : end) : first;
    const int32_t b0 = s0 > first ? s0 : first, b1 = s1 < end ? s1 : end;
    tedview_piece(text, a0, a1, at(a0), y, linecolor, plain);
    if (b1 > b0) {
        tedview_box(at(b0), y, (b1 - b0) * v.cw, v.ch, zu_winbox_getcolor0());
        tedview_piece(text, b0, b1, at(b0), y, linecolor, 0xFFE0);
    }
    const int32_t c0 = b1 > a1 ? b1 : a1;
    tedview_piece(text, c0, end, at(c0), y, linecolor, plain);
}

void tedview_draw(zu_twbtexteditor& e, const TedView& v)
{
    const int32_t top = ptr_twinbox.editorfirstline, n = zu_ted_nblines(e);
    const int32_t last = int64_t(top) + e.rows < n ? top + e.rows : n;
    for (int32_t line = top; line < last; line++) {
        const int32_t y = v.oy + (line - top) * v.ch;
        if (line == top)
            for (int32_t l = top - ZU_TED_LOOKBACK < 0 ? 0 : top - ZU_TED_LOOKBACK; l < top; l++) tedview_bitmap(e, v, l);
        tedview_bitmap(e, v, line);
        if (line == zu_ted_line()) {
            const int32_t cx = v.ox + (zu_ted_col() - ptr_twinbox.editorfirstcolumn) * v.cw;
            if (e.flags & ZU_TED_PICK) {
                tedview_box(v.ox, y, (e.columns + 1) * v.cw, v.ch, zu_winbox_getcolor0());
                e.blink = (e.blink + 1) & 31;
                if (e.blink <= 16) tedview_box(cx, y, v.cw, v.ch, zu_winbox_getcolor2());
            } else {
                const zu_twinboxcolor& c4 = ptr_twinbox.color[4];
                zu_screen_drawbox(v.ox, y, (e.columns + 1) * v.cw, v.ch, 255, c4.red - 16, c4.green - 16,
                                  c4.blue - 16, 0, 255, 255, 255, 255);
                e.blink = (e.blink + 1) & 31;
                if (e.blink <= 16) tedview_box(cx, y + v.ch - 2, v.cw, 2, zu_winbox_getcolor0());
            }
        }
        tedview_row(e, v, line, y);
    }
}

TedView tedview_of(zu_twbtexteditor& e)
{
    zu_twbwindow* w = e.window;
    TedView v;
    v.ox = zu_winbox_windowgetrealposxressource(w, "Editor") + 3;
    v.oy = zu_winbox_windowgetrealposyressource(w, "Editor") + 3;
    v.cw = zu_winbox_getfontsizex(1);
    v.ch = zu_winbox_getfontsizey(1);
    v.areaw = zu_winbox_windowgetsizexressource(w, "Editor");
    v.areah = zu_winbox_windowgetsizeyressource(w, "Editor");
    return v;
}

void tedview_status(zu_twbtexteditor& e)
{
    char n[32];
    zu_str_copy(e.info, "Line: ");
    zu_str_inttodec(n, zu_ted_line() + 1);
    zu_str_append(e.info, n);
    zu_str_append(e.info, " Col: ");
    zu_str_inttodec(n, zu_ted_col() + 1);
    zu_str_append(e.info, n);
    zu_str_append(e.info, e.insert ? " INS" : " OVR");
}

int32_t tedcall_screencolumns(int32_t columns)
{
    if (columns == -1) {
        const int32_t w = zu_screen_getsizex();
        columns = w >= 640 ? (w - 60) / 8 : (w - 30) / 4;
    }
    return columns < 48 ? 48 : (columns > 510 ? 510 : columns);
}

int32_t tedcall_screenrows(int32_t rows)
{
    if (rows == -1) {
        const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
        rows = w >= 640 ? (h - 90) / 12 : (h - 60) / 6;
    }
    return rows < 12 ? 12 : (rows > 65535 ? 65535 : rows);
}

// "column line" of a queued answer.
void tedcall_answercursor(const char* text)
{
    const char* p = text;
    int32_t v[2] = {0, 0}, n = 0;
    while (*p && n < 2) {
        while (*p == ' ' || *p == ',') p++;
        if (!*p) break;
        v[n++] = zu_str_dectoint(p);
        while (*p && *p != ' ' && *p != ',') p++;
    }
    if (n == 2) zu_winbox_texteditorsetstartupcursor(v[0], v[1]);
}

}  // namespace

// ---- cursor and lines ----

int32_t& zu_ted_col() { return ptr_twinbox.startupcursorx; }
int32_t& zu_ted_line() { return ptr_twinbox.startupcursory; }

void zu_ted_moveto(zu_twbtexteditor& e, int32_t column, int32_t line)
{
    zu_ted_col() = e.targetx = column;
    zu_ted_line() = e.targety = line;
}

int32_t zu_ted_nblines(const zu_twbtexteditor& e) { return zu_winbox_texteditorgetnbline(e.doc); }

char* zu_ted_text(zu_twbtexteditor& e, int32_t line)
{
    char* text = nullptr;
    zu_winbox_texteditorgetline(e.doc, &text, nullptr, nullptr, line);
    if (!text) {
        g_texteditor_empty[0] = 0;
        return g_texteditor_empty;
    }
    return text;
}

int32_t zu_ted_length(zu_twbtexteditor& e, int32_t line) { return zu_str_getsize(zu_ted_text(e, line)); }

zu_ttexteditorextra* zu_ted_extra(zu_twbtexteditor& e, int32_t line)
{
    if (!e.doc || line < 0 || line >= e.doc->nbline) return nullptr;
    zu_winbox_texteditorgetline(e.doc, nullptr, nullptr, nullptr, line);  // unpacks
    return static_cast<zu_ttexteditorextra*>(e.doc->extra) + line;
}

bool zu_ted_insertline(zu_twbtexteditor& e, int32_t position, const char* text, int32_t color, int32_t bitmap)
{
    const int32_t before = zu_ted_nblines(e);
    zu_winbox_texteditorinsertline(e.doc, text, color, bitmap, position);
    return zu_ted_nblines(e) == before + 1;
}

bool zu_ted_readonly(const zu_twbtexteditor& e) { return (e.flags & (ZU_TED_READONLY | ZU_TED_PICK)) != 0; }

void zu_ted_normalize(zu_twbtexteditor& e)
{
    if (zu_ted_nblines(e) == 0) zu_ted_insertline(e, 0, "", -1, -1);
    if (e.anchory < 0 || e.anchorx < 0) {
        e.anchorx = e.anchory = -1;
        return;
    }
    if (e.anchory >= zu_ted_nblines(e)) {
        e.anchorx = e.anchory = -1;
        return;
    }
    const int32_t len = zu_ted_length(e, e.anchory);
    if (e.anchorx > len) e.anchorx = len;
}

void zu_ted_clamp(zu_twbtexteditor& e)
{
    int32_t& line = zu_ted_line();
    int32_t& col = zu_ted_col();
    int32_t& first = ptr_twinbox.editorfirstcolumn;
    int32_t& top = ptr_twinbox.editorfirstline;
    const int32_t n = zu_ted_nblines(e);
    if (line >= n) line = e.targety = n - 1;
    if (line < 0) line = e.targety = 0;
    const int32_t len = zu_ted_length(e, line);
    if (len < col) col = e.targetx = len;
    if (col < 0) col = e.targetx = 0;
    if (len < first) first = len - 2;
    if (first < 0) first = 0;
    if (int64_t(top) < int64_t(line) - e.rows + 1) top = line - e.rows + 1;
    if (line < top) top = line;
    if (top < 0) top = 0;
    if (col < first) first = col;
    if (int64_t(first) + e.columns < col) first = col - e.columns;
    if (len < first) first = len - 2;
    if (first < 0) first = 0;
}

// ---- the window and one frame's display ----

bool zu_ted_open(zu_twbtexteditor& e, const char* name, int32_t x, int32_t y)
{
    e.menu = zu_ted_makemenu();
    zu_tbitmap* bitmap = zu_winbox_windowcreatebitmap(name, e.columns * 4 + 23, e.rows * 6 + 18, e.menu,
                                                      zu_winbox_getcolor1(), zu_winbox_getcolor2(),
                                                      zu_winbox_getcolor3());
    e.window = zu_winbox_windowcreate(name, bitmap, e.menu, 0, x, y);
    if (!e.window) {
        zu_bitmap_free(bitmap);
        zu_winbox_freemenu(e.menu);
        e.menu = nullptr;
        return false;
    }
    zu_twbwindow* w = e.window;
    zu_winbox_windowcreatewhiteboxressource(w, "Editor", "", 2, 10, e.columns * 4 + 6, e.rows * 6 + 1, 0);
    e.vmax = zu_ted_nblines(e);
    zu_winbox_windowcreatevscrollerressource(w, "Editorvscroller", "", e.columns * 4 + 12, 10, &e.vmin, &e.vmax,
                                             ZU_TED_PAGE, &zu_ted_line(), &e.targety, 0);
    e.hmax = 513;
    zu_winbox_windowcreatehscrollerressource(w, "Editorhscroller", "", 2, e.rows * 6 + 16, &e.vmin, &e.hmax, 5,
                                             &zu_ted_col(), &e.targetx, 0);
    zu_winbox_windowcreatecharinputressource(w, "Info", "", 87, e.rows * 6 + 16, 30, e.info, 0);

    return true;
}

void zu_ted_frame(zu_twbtexteditor& e, bool draw)
{
    zu_ted_normalize(e);
    zu_ted_clamp(e);
    e.vmax = zu_ted_nblines(e);
    e.hmax = zu_ted_length(e, zu_ted_line()) + 1;
    tedview_status(e);
    if (draw && e.window) tedview_draw(e, tedview_of(e));
}

// ---- one frame's input ----

int32_t zu_ted_nextkey(zu_twbtexteditor& e)
{
    while (!e.queue.empty()) {
        const int32_t entry = e.queue.front();
        e.queue.erase(e.queue.begin());
        if (entry == ZU_TEDKEY_MOVE && e.queue.size() >= 2) {
            const int32_t c = e.queue[0], l = e.queue[1];
            e.queue.erase(e.queue.begin(), e.queue.begin() + 2);
            zu_ted_moveto(e, c, l);
            zu_ted_normalize(e);
            continue;
        }
        if (entry == ZU_TEDKEY_MOVE) {
            e.queue.clear();
            return 0;
        }
        return entry;
    }
    return 0;
}

void zu_ted_handle(zu_twbtexteditor& e, int32_t key, int32_t menucode)
{
    e.ran = false;
    if (key != 0 && zu_ted_key(e, key)) e.ran = true;
    else if (zu_ted_command(e, menucode, key)) e.ran = true;
}

// ---- the call ----

int32_t zu_winbox_texteditor(const char* title, zu_ttexteditor** slot, int32_t x, int32_t y, int32_t columns,
                             int32_t rows, int32_t flags)
{
    if (!slot || !*slot) {
        ptr_twinbox.editorfirstcolumn = 0;
        ptr_twinbox.editorfirstline = 0;
        return 0;
    }
    const char* name = title ? title : "";
    {
        int32_t result = 0;
        char text[zu_winboxlayout::kTextSize];
        if (zu_winbox_answertaketitled(ZU_WINBOX_DIALOG_TEXTEDITOR, name, &result, text, sizeof text)) {
            tedcall_answercursor(text);
            return result;
        }
    }
    if (!zu_winbox_isinstalled()) return 0;

    zu_twbtexteditor e;
    e.doc = *slot;
    zu_winbox_texteditorcrunch(e.doc, 0);
    e.targetx = zu_ted_col();
    e.targety = zu_ted_line();
    zu_ted_col() = zu_ted_line() = 0;
    ptr_twinbox.editorfirstcolumn = ptr_twinbox.editorfirstline = 0;
    e.columns = tedcall_screencolumns(columns);
    e.rows = tedcall_screenrows(rows);
    e.flags = flags & (ZU_TED_READONLY | ZU_TED_PICK);
    if (e.flags & ZU_TED_PICK) e.flags |= ZU_TED_READONLY;

    if (!zu_ted_open(e, name, x, y)) {
        *slot = e.doc;
        return 0;
    }
    zu_twbwindow* w = e.window;

    zu_drivermodal watchdog("zu_winbox_texteditor");
    int32_t menucode = 0;
    while (!e.done) {
        const bool replaying = !e.queue.empty();
        if (!replaying) zu_winbox_windowdisplay(w);
        const TedView v = tedview_of(e);
        zu_ted_frame(e, !replaying);

        // The next input: the replay queue first.
        int32_t key = zu_ted_nextkey(e);
        if (!replaying && key == 0) key = zu_keyboard_inkey();
        if (key != 0) e.blink = 0;

        zu_ted_handle(e, key, menucode);
        if (!e.ran && !e.done && zu_winbox_windowtestressource(w, "Editor")) {
            const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
            zu_ted_moveto(e, ptr_twinbox.editorfirstcolumn + (px - v.ox) / 8,
                          ptr_twinbox.editorfirstline + (py - v.oy) / 12);
            e.blink = 0;
            if (e.flags & ZU_TED_PICK) {
                e.result = 1;
                e.done = true;
            }
        }
        if (e.done) break;
        if (e.flags & ZU_TED_PICK) {
            const int32_t px = zu_mouse_getposx(0), py = zu_mouse_getposy(0);
            zu_ted_moveto(e, ptr_twinbox.editorfirstcolumn + (px - v.ox) / 8,
                          ptr_twinbox.editorfirstline + (py - v.oy) / 12);
        }
        if (e.queue.empty()) {
            watchdog.round();
            zu_mouse_displaydynamic();
            menucode = zu_winbox_windowtestdynamic(w, nullptr, nullptr);
        } else {
            menucode = 0;
        }
        if (menucode == -1) {
            if (zu_ted_readonly(e) || zu_winbox_request("Do you want to quit Basic editor?", -1, -1) == 0) break;
            menucode = 0;
        }
    }
    e.queue.clear();
    e.queue.shrink_to_fit();
    volatile char* secret = e.password;  // the password goes with the call
    for (size_t i = 0; i < sizeof e.password; i++) secret[i] = 0;
    zu_winbox_windowkill(w);
    zu_winbox_texteditorcrunch(e.doc, 2);
    *slot = e.doc;
    return e.result;
}
