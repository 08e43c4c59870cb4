// Window toolkit: the memory editor, a read-only view of 448 bytes (14 groups
// of 32, each a row of hexadecimal digits over a row of characters) from an
// address the user types.
//
// Only bytes inside the range the heap manager vouches for are read
// (zu_lowmem_getvalidaddress: it counts from the address and stops at the
// end of the heap holding it); every other byte shows as "??" and "? ".
//
// Decisions:
// - The address is pointer-wide: the address text reads decimal, "0x"
//   hexadecimal or "0b" binary with an optional "-", "+" or "~" prefix in
//   the host's pointer width, and shows as "0x" and eight lower-case digits,
//   sixteen when the address needs them.
// - The scroller has slots of its own and moves the view by rows of 32
//   bytes: each step of its target moves the address 32 bytes (page 8 rows),
//   and it re-centres when it reaches an end.
// - A queued answer (ZU_WINBOX_DIALOG_MEMORYEDIT) returns at once, as a
//   closed window.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_keyboard.h"
#include "zu_lowmem.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

constexpr int32_t kMemeditGroups = 14;
constexpr int32_t kMemeditGroupBytes = 32;
constexpr int32_t kMemeditRange = 490;
constexpr int32_t kMemeditScrollMid = 512;

}  // namespace

void zu_winbox_memoryedittext(uintptr_t address, char* text)
{
    static const char kDigits[] = "0123456789abcdef";
    const int32_t digits = (uint64_t(address) >> 32) != 0 ? 16 : 8;
    text[0] = '0';
    text[1] = 'x';
    for (int32_t i = 0; i < digits; i++) text[2 + i] = kDigits[(uint64_t(address) >> (4 * (digits - 1 - i))) & 15];
    text[2 + digits] = 0;
}

uintptr_t zu_winbox_memoryeditparse(const char* text)
{
    const char* p = text ? text : "";
    while (*p == ' ') p++;
    char sign = 0;
    if (*p == '-' || *p == '+' || *p == '~') sign = *p++;
    uint64_t v = 0;
    int32_t base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) base = 16, p += 2;
    else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) base = 2, p += 2;
    for (;; p++) {
        int32_t d;
        if (*p >= '0' && *p <= '9') d = *p - '0';
        else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
        else break;
        if (d >= base) break;
        v = v * uint64_t(base) + uint64_t(d);
    }
    if (sign == '-') v = ~v + 1;
    else if (sign == '~') v = ~v;
    return uintptr_t(v);
}

void zu_winbox_memoryeditrows(uintptr_t address, int32_t group, char* hex, char* chars)
{
    int32_t start = 0, count = kMemeditRange;
    zu_lowmem_getvalidaddress(reinterpret_cast<const void*>(address), &start, &count);
    if (address == 0) start = count = 0;
    hex[0] = chars[0] = 0;
    for (int32_t i = kMemeditGroupBytes * group; i < kMemeditGroupBytes * (group + 1); i++) {
        if (i >= start && i < start + count) {
            const int32_t byte = zu_sys_getuint8(reinterpret_cast<const void*>(address), i);
            char digits[16];
            zu_str_inttohex(digits, byte);
            zu_str_append(hex, digits + 8);
            zu_str_appendchar(chars, byte);
            zu_str_append(chars, " ");
        } else {
            zu_str_append(hex, "??");
            zu_str_append(chars, "? ");
        }
    }
}

void zu_winbox_memoryedit(void* address)
{
    {
        int32_t result = 0;
        if (zu_winbox_answertaketitled(ZU_WINBOX_DIALOG_MEMORYEDIT, "Memory editor", &result, nullptr, 0)) return;
    }
    uintptr_t at = reinterpret_cast<uintptr_t>(address);
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Memory editor", 298, 187, nullptr, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate("Memory editor", b, nullptr, 0, -1, -1);
    if (!w) {
        zu_bitmap_free(b);
        return;
    }
    char text[zu_winboxlayout::kTextSize] = {};
    int32_t smin = 0, smax = 2 * kMemeditScrollMid + 1, svalue = kMemeditScrollMid, starget = kMemeditScrollMid;
    int32_t sheld = kMemeditScrollMid;
    zu_winbox_windowcreatewhiteboxressource(w, "Memory", "", 1, 15, 280, 168, 0);
    zu_winbox_windowcreatevscrollerressource(w, "Scroller", "", 287, 14, &smin, &smax, 8, &svalue, &starget, 0);
    zu_winbox_windowcreatecharinputressource(w, "Address", "", 1, 2, 32, text, 0);

    const int32_t fw = zu_winbox_getfontcount() >= 2 ? zu_winbox_getfontsizex(1) : 0;
    const int32_t fh = zu_winbox_getfontcount() >= 2 ? zu_winbox_getfontsizey(1) : 0;
    const int32_t bx = zu_winbox_windowgetposxressource(w, "Memory"), by = zu_winbox_windowgetposyressource(w, "Memory");
    const int32_t bh = zu_winbox_windowgetsizeyressource(w, "Memory");
    for (int32_t k = 1; k < 32; k += 2)
        zu_bitmap_drawbox(w->bitmap, bx + k * 2 * fw + 2, by + 3, 2 * fw, bh - 6, 255, 240, 240, 240, 0, 255, 255, 255,
                          255);
    for (;;) {
        zu_keyboard_inkey();
        zu_winbox_windowtestressource(w, "Memory");
        if (zu_winbox_windowtestressource(w, "Address")) at = zu_winbox_memoryeditparse(text);
        if (starget != sheld) {
            at += uintptr_t(intptr_t(starget - sheld) * kMemeditGroupBytes);
            if (starget <= smin || starget >= smax - 1) starget = kMemeditScrollMid;
            sheld = svalue = starget;
        }
        zu_winbox_memoryedittext(at, text);
        zu_winbox_windowdisplay(w);
        const int32_t sx = zu_winbox_windowgetrealposxressource(w, "Memory") + 3;
        const int32_t sy = zu_winbox_windowgetrealposyressource(w, "Memory") + 3;
        for (int32_t g = 0; g < kMemeditGroups; g++) {
            char hex[zu_winboxlayout::kTextSize], chars[zu_winboxlayout::kTextSize];
            zu_winbox_memoryeditrows(at, g, hex, chars);
            zu_winbox_printfont(hex, sx, sy + 2 * g * fh, 1, 0);
            zu_winbox_printfont(chars, sx, sy + (2 * g + 1) * fh, 1, 0);
        }
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
}
