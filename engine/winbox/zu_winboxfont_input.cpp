// Toolkit fonts: the line inputs (see zu_winboxfont.h).
#include <cstring>

#include "zu_keyboard.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

// The caller's buffer must really hold 512 bytes, because makefield writes a terminator at index
// 511 whatever the text's length.
constexpr int32_t kWinboxfontInputLast = zu_winboxlayout::kTextSize - 1;  // 511: the longest text
// Gives at most 509 + 2 = 511 visible cells, so the visible text and its terminator just fill
// draw's 512-byte buffer.
constexpr int32_t kMaxWidth = 509;
constexpr int32_t kBlinkPeriod = 32;
// Counted in frames: counts 1 to 16 show the cursor, 17 to 31 hide it, and the wrap to 0 shows it
// again.
constexpr int32_t kBlinkShown = 16;

enum : int32_t {
    kKeyInsert = 1,
    kKeyHome = 2,
    kKeyEnd = 3,
    kKeyDelete = 4,
    kKeyBackspace = 8,
    kKeyEnter = 13,
    kKeyLeft = 19,
    kKeyRight = 20,
    kKeyEscape = 27,
};


// One line input field: what it draws with.
struct Field {
    char* text;
    int32_t width;  // visible cells - 2
    int32_t x, y;
    int32_t background;
    int32_t font;
    int32_t color;
    int32_t w, h;  // the font's cell size
    bool masked;
};

int32_t length(const char* text) { return zu_str_getsize(text); }

// The field's box, the visible text from first, and (when shown) the cursor.
void draw(const Field& f, int32_t first, int32_t cursor, bool showcursor)
{
    const zu_twinboxrgb bg = zu_winbox_rgb(f.background);
    zu_screen_drawbox(f.x, f.y, zu_wrapmul(f.w, zu_wrapadd(f.width, 2)), f.h, 255, bg.r, bg.g, bg.b, 0, 255, 255, 255,
                      255);
    char visible[zu_winboxlayout::kTextSize];
    const int32_t n = length(f.text);
    // A width below -1 can put first past the end of the text; the count is then 0 and the copy
    // below starts at the terminator, never beyond it.
    int32_t count = first < n ? n - first : 0;
    const int64_t cells = int64_t(f.width) + 2;
    if (count > cells) count = cells < 0 ? 0 : int32_t(cells);
    std::memcpy(visible, f.text + (first < n ? first : n), size_t(count));
    visible[count] = 0;
    if (f.masked) zu_winbox_printpasswordfont(visible, f.x, f.y, f.font, f.color);
    else zu_winbox_printfont(visible, f.x, f.y, f.font, f.color);
    if (!showcursor) return;
    // The cursor cell steps by the cell width, also for a proportional font.
    const int32_t cx = zu_wrapadd(f.x, zu_wrapmul(f.w, cursor - first));
    // At the end of the text the cursor's cell holds no character, so the font's space glyph is
    // drawn there before the underline.
    if (cursor == n) zu_winbox_printfont(" ", cx, f.y, f.font, f.color);
    const zu_twinboxrgb c = zu_winbox_rgb(f.color);
    const float x1 = float(cx), x2 = float(zu_wrapadd(cx, f.w));
    // The underline is two rows thick in cells higher than 6: for a height of 16 at rows y + 14
    // and y + 15, for a height of 6 only at y + 5.
    if (f.h > 6) {
        const float row = float(zu_wrapadd(f.y, f.h - 2));
        zu_screen_drawline(x1, row, x2, row, 255, c.r, c.g, c.b, 0, 255, 255, 255, 255);
    }
    const float row = float(zu_wrapadd(f.y, f.h - 1));
    zu_screen_drawline(x1, row, x2, row, 255, c.r, c.g, c.b, 0, 255, 255, 255, 255);
}

// Stores a typed character at the cursor, moving the rest one place right;
// a text of 511 characters loses its last one. Nothing with the cursor at 511.
void insertchar(char* text, int32_t& cursor, int32_t key)
{
    if (cursor >= kWinboxfontInputLast) return;
    text[kWinboxfontInputLast - 1] = 0;
    // Moves the bytes from cursor to 510 up by one, terminator included. The zero just written at
    // 510 lands at 511, so a full text stays terminated.
    std::memmove(text + cursor + 1, text + cursor, size_t(kWinboxfontInputLast - cursor));
    text[cursor++] = static_cast<char>(key);
}

void deletechar(char* text, int32_t cursor)
{
    const int32_t n = length(text);
    // The n - cursor bytes moved include the terminator: in "abc" with the cursor at 1, "c" and
    // the zero move down and leave "ac".
    if (cursor < n) std::memmove(text + cursor, text + cursor + 1, size_t(n - cursor));
}

bool makefield(Field& f, char* text, int32_t width, int32_t x, int32_t y, int32_t background, int32_t font,
               int32_t color, bool masked)
{
    if (!text || !zu_winbox_getfontentry(font)) return false;
    text[kWinboxfontInputLast] = 0;
    // Only large widths are clamped; zero and negative ones pass through, so draw and the
    // scrolling have to cope with them.
    f = Field{text, width >= kMaxWidth + 1 ? kMaxWidth : width, x, y, background, font, color,
              zu_winbox_getfontsizex(font), zu_winbox_getfontsizey(font), masked};
    return true;
}

void modal(char* text, int32_t width, int32_t x, int32_t y, int32_t background, int32_t font, int32_t color,
           bool masked)
{
    Field f;
    if (!makefield(f, text, width, x, y, background, font, color, masked)) return;
    int32_t cursor = length(text);
    // Puts the cursor in the last visible cell: with 20 characters and width 10, first is 9 and
    // cells 9 to 20 show. The 64-bit arithmetic keeps a very negative width from overflowing.
    int64_t start = int64_t(cursor) - f.width - 1;
    if (start > cursor) start = cursor - 2;
    int32_t first = start < 0 ? 0 : int32_t(start);
    bool insert = true;
    int32_t blink = 0;
    // The press that opened the field does not end it: a driver may report
    // it fresh for several reads, and only a press after that one ends.
    bool opening = zu_mouse_getleftbutton(0) == 1;
    for (;;) {
        // Scrolls just far enough to keep the cursor in view: with width 10 and first 9, moving
        // the cursor to 21 makes first 10.
        if (cursor < first) first = cursor;
        if (int64_t(cursor) > int64_t(first) + f.width + 1) first = int32_t(int64_t(cursor) - f.width - 1);
        blink = (blink + 1) % kBlinkPeriod;
        draw(f, first, cursor, blink <= kBlinkShown);
        zu_mouse_displaydynamic();
        const int32_t key = zu_keyboard_inkey();
        // Restarts the blink, so the cursor stays visible for the next 16 frames while the user
        // types or moves.
        if (key != 0) blink = 0;
        // Tested before the key is handled, so a key read in the same frame as the closing click
        // is dropped.
        const int32_t left = zu_mouse_getleftbutton(0);
        if (left != 1) opening = false;
        else if (!opening) return;
        const int32_t n = length(text);
        switch (key) {
        case kKeyInsert: insert = !insert; break;
        case kKeyHome: cursor = 0; break;
        case kKeyEnd: cursor = n; break;
        case kKeyLeft:
            if (cursor > 0) cursor--;
            break;
        case kKeyRight:
            if (cursor < n) cursor++;
            break;
        case kKeyDelete: deletechar(text, cursor); break;
        case kKeyBackspace:
            // The cursor steps back first, then the character now under it goes: "abc" with the
            // cursor at 3 becomes "ab" with the cursor at 2.
            if (cursor > 0) deletechar(text, --cursor);
            break;
        case kKeyEnter:
        case kKeyEscape: return;
        default:
            if (key < 32 || key > 127) break;
            // Overwriting is only for a cursor on an existing character. At the end it would
            // replace the terminator, so insertchar is used there in both modes.
            if (insert || cursor >= n) insertchar(text, cursor, key);
            else text[cursor++] = static_cast<char>(key);
            break;
        }
    }
}

}  // namespace

void zu_winbox_inputfont(char* text, int32_t width, int32_t x, int32_t y, int32_t background, int32_t font,
                         int32_t color)
{
    modal(text, width, x, y, background, font, color, false);
}

void zu_winbox_inputpasswordfont(char* text, int32_t width, int32_t x, int32_t y, int32_t background, int32_t font,
                                 int32_t color)
{
    modal(text, width, x, y, background, font, color, true);
}

int32_t zu_winbox_inputfontdynamic(char* text, int32_t width, int32_t x, int32_t y, int32_t background, int32_t font,
                                   int32_t color)
{
    Field f;
    if (!makefield(f, text, width, x, y, background, font, color, false)) return 0;
    int32_t cursor = length(text);
    const int64_t start = int64_t(cursor) - f.width - 1;
    const int32_t first = start < 0 ? 0 : (start > cursor ? cursor : int32_t(start));
    // Drawn before the key is read, so a typed character appears on the next call. Nothing is kept
    // between calls: cursor and scroll are worked out from the text each time.
    draw(f, first, cursor, true);
    const int32_t key = zu_keyboard_inkey();
    if (key == kKeyEnter) return 1;
    if (key == kKeyBackspace) {
        if (cursor > 0) text[cursor - 1] = 0;
    } else if (key >= 32 && key <= 127) {
        insertchar(text, cursor, key);
    }
    return 0;
}
