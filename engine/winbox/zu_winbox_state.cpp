// Window toolkit state: the record, installation from the built-in pack,
// removal and the theme colours.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_mouse.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_winbox_texteditor_internal.h"
#include "zu_winboxfont.h"

zu_twinbox ptr_twinbox{};

namespace {

constexpr const char* kWinboxStateSource = "zu_winbox";
constexpr int32_t kWinboxStateLines = zu_winboxlayout::kConsoleLines;
constexpr int32_t kWinboxStateColumns = zu_winboxlayout::kConsoleColumns;

// The skins after the logo in their loading order, with the slot each fills
// and whether it is unpacked at once (the frame pieces are drawn often).
struct Skin {
    const char* file;
    int32_t slot;
    bool unpack;
};
constexpr Skin kSkinFiles[] = {
    {"winbox/winbackground.bpk", ZU_WINBOX_SKIN_WINBACKGROUND, false},
    {"winbox/mainmenu.bpk", ZU_WINBOX_SKIN_MAINMENU, false},
    {"winbox/submenuselect.bpk", ZU_WINBOX_SKIN_SUBMENUSELECT, false},
    {"winbox/icons.bpk", ZU_WINBOX_SKIN_ICONS, false},
    {"winbox/winbutton.bpk", ZU_WINBOX_SKIN_WINBUTTON, true},
    {"winbox/winborderleft.bpk", ZU_WINBOX_SKIN_WINBORDERLEFT, true},
    {"winbox/winborderright.bpk", ZU_WINBOX_SKIN_WINBORDERRIGHT, true},
    {"winbox/winborderbottom.bpk", ZU_WINBOX_SKIN_WINBORDERBOTTOM, true},
    {"winbox/checkbox.bpk", ZU_WINBOX_SKIN_CHECKBOX, false},
    {"winbox/button.bpk", ZU_WINBOX_SKIN_BUTTON, false},
    {"winbox/togglebutton.bpk", ZU_WINBOX_SKIN_TOGGLEBUTTON, false},
    {"winbox/hscroller.bpk", ZU_WINBOX_SKIN_HSCROLLER, false},
    {"winbox/hcursor.bpk", ZU_WINBOX_SKIN_HCURSOR, false},
    {"winbox/vscroller.bpk", ZU_WINBOX_SKIN_VSCROLLER, false},
    {"winbox/vcursor.bpk", ZU_WINBOX_SKIN_VCURSOR, false},
    {"winbox/colorpck.bpk", ZU_WINBOX_SKIN_COLORPCK, false},
    {"winbox/progressbar.bpk", ZU_WINBOX_SKIN_PROGRESSBAR, false},
    {"winbox/slider.bpk", ZU_WINBOX_SKIN_SLIDER, false},
    {"winbox/spinner.bpk", ZU_WINBOX_SKIN_SPINNER, false},
    {"winbox/droplist.bpk", ZU_WINBOX_SKIN_DROPLIST, false},
    {"winbox/buttonup.bpk", ZU_WINBOX_SKIN_BUTTONUP, false},
    {"winbox/buttondown.bpk", ZU_WINBOX_SKIN_BUTTONDOWN, false},
    {"winbox/buttonleft.bpk", ZU_WINBOX_SKIN_BUTTONLEFT, false},
    {"winbox/buttonright.bpk", ZU_WINBOX_SKIN_BUTTONRIGHT, false},
};

// The built-in fonts, registered in this order so that their indices are
// fixed: 0 the small font, 1 the text font, 2 the menu font, 3 the title font.
struct Font {
    const char* file;
    int32_t sizex, sizey, type;
};
constexpr Font kFontFiles[] = {
    {"winbox/font_kestrunelow.bpk", 4, 6, ZU_WINBOX_FONTFIXED},
    {"winbox/font_kestrunemonospaced.bpk", 8, 12, ZU_WINBOX_FONTFIXED},
    {"winbox/font_kestruneproportional.bpk", 8, 12, ZU_WINBOX_FONTPROPORTIONAL},
    {"winbox/font_kestrunebold.bpk", 8, 12, ZU_WINBOX_FONTFIXED},
};

constexpr zu_twinboxcolor kTheme[zu_winboxlayout::kThemeColors] = {
    {0x0000, 255, 0, 0, 0},        // black: text, syntax-coloured identifiers
    {0x4208, 255, 64, 64, 64},     // dark grey: frames, separators
    {0x8410, 255, 128, 128, 128},  // grey
    {0xC618, 255, 192, 192, 192},  // light grey: highlights, halos
    {0xFFFF, 255, 255, 255, 255},  // white: menu text, input backgrounds
};

void freeconsole()
{
    zu_mem_deallocdebug(ptr_twinbox.consoletext, kWinboxStateSource, __LINE__);
    zu_mem_deallocdebug(ptr_twinbox.consolecolors, kWinboxStateSource, __LINE__);
    ptr_twinbox.consoletext = nullptr;
    ptr_twinbox.consolecolors = nullptr;
}

// Frees the cursor, the fonts, the skins and the console buffers.
void release()
{
    zu_bitmap_free(zu_mouse_getcursorbitmap());
    zu_mouse_setcursorbitmap(nullptr, ZU_WINBOX_CURSORDRAWTYPE);
    zu_winbox_freefont();
    // The logo goes first, which ends the installed state.
    for (zu_tbitmap*& skin : ptr_twinbox.skins) {
        zu_bitmap_free(skin);
        skin = nullptr;
    }
    freeconsole();
    zu_winbox_freeselect();
    zu_ted_clipclear();
}

}  // namespace

int32_t zu_winbox_install()
{
    // An earlier installation (a failed one keeps its console buffers) is
    // released rather than lost.
    if (zu_winbox_isinstalled()) release();
    freeconsole();
    zu_winbox_freeselect();
    zu_ted_clipclear();
    ptr_twinbox = zu_twinbox{};
    zu_file_getcurrentvolume(ptr_twinbox.savedvolume);
    zu_file_getcurrentdirectory(ptr_twinbox.saveddirectory);
    ptr_twinbox.savedvolume[zu_winboxlayout::kTextSize - 1] = 0;
    ptr_twinbox.saveddirectory[zu_winboxlayout::kTextSize - 1] = 0;
    ptr_twinbox.menutitles = 2;
    // The history is kept while the toolkit is installed (see zu_winbox_tohistory).
    ptr_twinbox.consoletext = static_cast<char*>(
        zu_mem_clearallocdebug(kWinboxStateLines * kWinboxStateColumns, kWinboxStateSource, __LINE__));
    ptr_twinbox.consolecolors = static_cast<uint16_t*>(
        zu_mem_clearallocdebug(kWinboxStateLines * sizeof(uint16_t), kWinboxStateSource, __LINE__));

    zu_tbitmap* logo = zu_bitmap_load("winbox/logokestrune.bpk");
    if (!logo) return -1;
    zu_bitmap_crunch(logo, 0);
    ptr_twinbox.skins[ZU_WINBOX_SKIN_LOGO] = logo;
    for (const Skin& s : kSkinFiles) {
        zu_tbitmap* b = zu_bitmap_load(s.file);
        if (b && s.unpack) zu_bitmap_crunch(b, 0);
        ptr_twinbox.skins[s.slot] = b;
    }
    zu_mouse_setcursorbitmap(zu_bitmap_load("winbox/cursor.bpk"), ZU_WINBOX_CURSORDRAWTYPE);
    for (const Font& f : kFontFiles) zu_winbox_insertfont(zu_bitmap_load(f.file), f.sizex, f.sizey, f.type);
    std::memcpy(ptr_twinbox.color, kTheme, sizeof kTheme);
    return 0;
}

void zu_winbox_uninstall()
{
    if (!zu_winbox_isinstalled()) return;
    zu_file_setcurrentvolume(ptr_twinbox.savedvolume);
    zu_file_setcurrentdirectory(ptr_twinbox.saveddirectory);
    release();
}

int32_t zu_winbox_isinstalled() { return ptr_twinbox.skins[ZU_WINBOX_SKIN_LOGO] != nullptr ? 1 : 0; }

int32_t zu_winbox_getcolor0() { return ptr_twinbox.color[0].packed; }
int32_t zu_winbox_getcolor1() { return ptr_twinbox.color[1].packed; }
int32_t zu_winbox_getcolor2() { return ptr_twinbox.color[2].packed; }
int32_t zu_winbox_getcolor3() { return ptr_twinbox.color[3].packed; }
int32_t zu_winbox_getcolor4() { return ptr_twinbox.color[4].packed; }

void zu_winbox_reset()
{
    zu_winbox_uninstall();
    zu_winbox_freefont();
    freeconsole();
    zu_ted_clipclear();
    ptr_twinbox = zu_twinbox{};
    zu_winbox_windowforgetall();
    zu_winbox_standinreset();
    zu_winbox_answerclear();
}
