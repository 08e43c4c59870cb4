// Window toolkit: the window editor, a modal designer of one toolkit window.
// The design (zu_wbeditor.h) is shown as a live preview rebuilt on every pass
// and frame; each description carries an 8 x 8 handle at its preview
// resource's corner, which the pointer drags, moves, copies and bands.
//
// Decisions:
// - The "Plugin" items reach the kernel's script plug-ins through its import
//   table (zu_kestruneimports.h); without a kernel they do nothing.
// - Test mode steps the preview one frame at a time (the dynamic event
//   step), so that Escape ends it at once, not at the next press.
// - A preview the allocator refuses (a window or background too large) is
//   skipped with a console line; the editor goes on without one.
#include <cstring>
#include <vector>

#include "zu_bitmap.h"
#include "zu_keyboard.h"
#include "zu_kestruneimports.h"
#include "zu_mem.h"
#include "zu_mouse.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_wbeditor.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

// Runs an editing loop over one window design. Each pass normalizes the descriptions, builds a
// real toolkit window from them, runs the main menu, then turns a left press into a drag and a
// right press into the resource menu. Edits change the design alone; the next rebuild kills the
// old preview and shows the result. Handle positions are read back from that preview by resource
// name, so hit tests and bands depend on the latest rebuild. Right presses store an anchor, which
// the resource actions use instead of the current pointer position.
constexpr char kWindoweditorSource[] = "zu_winbox_windoweditor";
// Edge length in pixels, shared by the hit test, the band test and the drawn box, so the area that
// reacts is the area shown. The edge lines of the handle use 7, its last pixel, and have to change
// with it.
constexpr int32_t kHandle = 8;

// The preview's linked values: they let the preview react in test mode.
struct Linked {
    // Backs the character and password inputs of the preview together, so they work on the same
    // text.
    char text[ZU_WBEDITOR_TEXTSIZE];
    // One variable serves several kinds: value backs checkboxes, toggle buttons, integer inputs,
    // sliders and spinners alike, while the scrollers share ptrmin, ptrmax, scroll and inertia.
    int32_t value, alpha, red, green, blue, ptrmin, ptrmax, scroll, inertia;
};

struct WindowEditor {
    zu_twbeditor design{};
    zu_twinboxmenu* main = nullptr;
    zu_twinboxmenu* resource = nullptr;
    // Null before the first rebuild and after a failed one. Each rebuild replaces the window, so a
    // copy of this pointer must not be kept across one.
    zu_twbwindow* preview = nullptr;
    Linked linked{};
    int32_t ax = 0, ay = 0;  // the anchor
    // Text shown in the type input of the resource dialog. It outlives the dialog, so callers fill
    // it before opening the next one.
    char type[ZU_WBEDITOR_TEXTSIZE] = {};

    // Hands the design and the addresses of the linked values to the display function, which kills
    // the old preview, resets those values and stores the new window, or null, in preview. The
    // window is built with pointers into this object, so the object must stay in place while the
    // preview lives.
    void rebuild()
    {
        zu_winbox_windoweditordisplay(design.nbresource, design.resources, &preview, design.windowname, design.sizex,
                                      design.sizey, design.menuname, design.flag, linked.text, &linked.value,
                                      &linked.alpha, &linked.red, &linked.green, &linked.blue, &linked.ptrmin,
                                      &linked.ptrmax, &linked.scroll, &linked.inertia);
    }
    // Finds the handle's screen position by the description's name, not by its index. It therefore
    // reflects the last rebuild: a changed posx shows up here only after another one. With no
    // preview both coordinates are 0.
    void corner(int32_t i, int32_t& x, int32_t& y) const
    {
        const char* name = design.resources[i].field[ZU_WBEDITOR_NAME];
        x = preview ? zu_winbox_windowgetrealposxressource(preview, name) : 0;
        y = preview ? zu_winbox_windowgetrealposyressource(preview, name) : 0;
    }
    // The topmost description whose handle holds the point, or -1.
    int32_t hit(int32_t x, int32_t y) const
    {
        // Handles are drawn in ascending order, so a later one covers an earlier one; searching
        // from the end finds the one the user sees.
        for (int32_t i = design.nbresource - 1; i >= 0; i--) {
            int32_t hx = 0, hy = 0;
            corner(i, hx, hy);
            // The ranges are half open: with a corner at 100, the columns 100 to 107 hit and 108
            // misses.
            if (hx <= x && x < hx + kHandle && hy <= y && y < hy + kHandle) return i;
        }
        return -1;
    }
    // Moves the listed descriptions by half the pointer's travel, the same halving that Create
    // applies to screen distances. The shift rounds downward: a delta of 5 moves by 2, a delta of
    // -5 by -3. All indexes must be valid in the current design.
    void shift(const std::vector<int32_t>& which)
    {
        const int32_t dx = zu_mouse_getdeltax(0) >> 1, dy = zu_mouse_getdeltay(0) >> 1;
        for (int32_t i : which) {
            design.resources[i].posx += dx;
            design.resources[i].posy += dy;
        }
    }
    // The descriptions follow the pointer until the left button's state is 1.
    void move(const std::vector<int32_t>& which)
    {
        // The body runs before the button is tested, so at least one shift and one rebuild happen,
        // even for an empty list.
        do {
            shift(which);
            rebuild();
            zu_screen_flush();
        } while (zu_mouse_getleftbutton(0) != 1);
    }
    // The rubber band from the anchor: the descriptions inside, last first.
    std::vector<int32_t> band()
    {
        const zu_twinboxcolor& c = ptr_twinbox.color[4];
        int32_t px, py;
        for (;;) {
            // Rebuilding clears the screen, which also wipes the band of the previous frame before
            // the new one is drawn over the handles.
            rebuild();
            px = zu_mouse_getposx(0);
            py = zu_mouse_getposy(0);
            const auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
                zu_screen_drawline(float(x1), float(y1), float(x2), float(y2), 255, c.red, c.green, c.blue, 0, 255,
                                   255, 255, 255);
            };
            line(ax, ay, px, ay);
            line(ax, ay, ax, py);
            line(px, py, px, ay);
            line(px, py, ax, py);
            zu_mouse_displaydynamic();
            if (zu_mouse_getleftbutton(0) == 1) break;
        }
        // The position is read once more after the loop, and this last reading, not the drawn one,
        // decides what is inside.
        px = zu_mouse_getposx(0);
        py = zu_mouse_getposy(0);
        // The pointer may end on either side of the anchor, so the edges are sorted before the
        // test.
        const int32_t left = ax < px ? ax : px, right = ax < px ? px : ax;
        const int32_t top = ay < py ? ay : py, bottom = ay < py ? py : ay;
        std::vector<int32_t> inside;
        // Running downward gives descending indexes, which the deletion of a whole band relies on.
        for (int32_t i = design.nbresource - 1; i >= 0; i--) {
            int32_t x = 0, y = 0;
            corner(i, x, y);
            // The whole handle has to fit, with the far edges excluded: for a band from 100 to
            // 120, a corner at 111 is inside since 119 < 120, but one at 112 is not.
            if (left <= x && x + kHandle < right && top <= y && y + kHandle < bottom) inside.push_back(i);
        }
        return inside;
    }
    // Appends a copy of description i: its index, or -1.
    int32_t copy(int32_t i)
    {
        // The insert comes first because it may change the resources pointer; both addresses for
        // the copy are taken from the design afterwards.
        if (zu_wbeditor_insertresource(&design) == nullptr) return -1;
        const int32_t c = design.nbresource - 1;
        // Name, type and position are copied as well, so the copy starts exactly on its original
        // and callers move it next.
        std::memcpy(&design.resources[c], &design.resources[i], sizeof(zu_twbeditorresource));
        return c;
    }

    void resourcedialog(int32_t index, const char* typelabel);
    void propertydialog();
    void testmode();
    bool mainaction(int32_t code);
    void resourceaction(int32_t item);
};

void WindowEditor::resourcedialog(int32_t index, const char* typelabel)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Resource property", 300, 242, nullptr, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate("Resource property", b, nullptr, 0, -1, -1);
    // Without a window the bitmap still belongs to this method and is freed here. Once the window
    // exists, killing it at the end is the only cleanup done.
    if (w == nullptr) {
        zu_bitmap_free(b);
        return;
    }
    // The order must match the field indexes, because label f is put beside field[f].
    static const char* const kLabels[ZU_WBEDITOR_NBFIELD] = {
        "Name", "Text", "Bitmap", "Size x", "Size y", "Min",   "Max",   "Ptrmin", "Ptrmax",  "Mask",
        "Comp", "Long", "Char",   "Inertia", "Alpha", "Red", "Green", "Blue",   "Shortcut"};
    zu_winbox_windowcreatebuttonressource(w, "Type", "Type", nullptr, 2, 2, 0, 0, 0);
    zu_winbox_windowcreatecharinputressource(w, typelabel, typelabel, 25, 2, 58, type, 0);
    // Each input works directly on the description's own buffer, so there is no step that copies
    // results back and no cancel. Rows are 12 pixels apart from 15: the label at index 18,
    // "Shortcut", stands at 231 in a bitmap 242 high.
    for (int32_t f = 0; f < ZU_WBEDITOR_NBFIELD; f++)
        zu_winbox_windowcreatecharinputressource(w, kLabels[f], kLabels[f], 2, 15 + 12 * f, 64,
                                                 design.resources[index].field[f], 0);
    for (;;) {
        if (zu_winbox_windowtestressource(w, "Type")) {
            zu_twbeditorresource& r = design.resources[index];
            // The names are added in kind order, so the selected position is itself the type
            // number the display function switches on.
            for (int32_t k = 0; k < ZU_WBEDITOR_NBKIND; k++) zu_winbox_addselect(0, zu_wbeditor_typename(k), 0);
            // Empties the shown type before the selection writes the new name into the same
            // buffer.
            type[0] = 0;
            const int32_t kind = zu_winbox_select("Select resource type", nullptr, type, -1, -1, 0);
            // A selection that returns a negative value falls back to type 0, the text resource.
            r.type = kind < 0 ? 0 : kind;
            // Kind 22, the custom button, needs a second choice. Its position in the list goes
            // into the Long field as decimal text, which the display function turns back into a
            // number: choosing "Arrowleft" stores 2 if positions count from 0, as they do for the
            // types.
            if (kind == 22) {
                for (const char* a : {"Arrowup", "Arrowdown", "Arrowleft", "Arrowright"}) zu_winbox_addselect(0, a, 0);
                char arrow[ZU_WBEDITOR_TEXTSIZE] = {};
                zu_str_inttodec(r.field[ZU_WBEDITOR_LONG],
                                zu_winbox_select("Select customn button", nullptr, arrow, -1, -1, 0));
            }
        }
        zu_winbox_windowdisplay(w);
        // A result of -1 from the window test ends the dialog; any other result draws another
        // frame.
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
}

void WindowEditor::propertydialog()
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Property", 300, 97, nullptr, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate("Property", b, nullptr, 0, -1, -1);
    if (w == nullptr) {
        zu_bitmap_free(b);
        return;
    }
    // The inputs are tied to the design itself, so a new size or name takes effect at the next
    // rebuild, after the dialog has closed.
    zu_winbox_windowcreateintinputressource(w, "Size x", "Size x", 2, 2, 4, 16, 1024, &design.sizex, 0);
    zu_winbox_windowcreateintinputressource(w, "Size y", "Size y", 83, 2, 4, 0, 1024, &design.sizey, 0);
    // The three boxes share design.flag through the values 1, 2 and 4, which stay distinct when
    // combined: no header with a locked y position makes 5. The display function passes the sum on
    // as the window's flags.
    zu_winbox_windowcreatecheckboxressource(w, "No header", "No header", 2, 14, 1, 0, &design.flag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Lock posx", "Lock posx", 2, 24, 2, 0, &design.flag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Lock posy", "Lock posy", 2, 34, 4, 0, &design.flag, 0);
    zu_winbox_windowcreatelineressource(w, "Name", "", 2, 45, 298, 0);
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 51, 64, design.windowname, 0);
    zu_winbox_windowcreatecharinputressource(w, "Window", "Window", 2, 63, 64, design.ptrwindowname, 0);
    zu_winbox_windowcreatecharinputressource(w, "Menu", "Menu", 2, 75, 64, design.menuname, 0);
    zu_winbox_windowcreatecharinputressource(w, "Bitmap", "Bitmap", 2, 86, 64, design.bitmapname, 0);
    do {
        zu_winbox_windowdisplay(w);
    } while (zu_winbox_windowtest(w, nullptr, nullptr) != -1);
    zu_winbox_windowkill(w);
}

// Runs the existing preview without rebuilding it. That is what lets the linked values keep what
// the user enters, since a rebuild would reset them. The preview must not be null, which
// mainaction() checks before the call.
void WindowEditor::testmode()
{
    for (;;) {
        // 27 is the Escape key; it is polled before each frame, so no window event is needed to
        // leave.
        if (zu_keyboard_inkey() == 27) return;
        zu_winbox_windowdisplay(preview);
        zu_mouse_displaydynamic();
        if (zu_winbox_windowtestdynamic(preview, nullptr, nullptr) == -1) return;
    }
}

// Carries out one main menu choice and returns false only when the user confirms Exit, which ends
// the editor's loop. A negative code means that nothing is to be done.
bool WindowEditor::mainaction(int32_t code)
{
    if (code < 0) return true;
    // Codes are looked up by title and item text, so these strings must match the ones added to
    // the menu in zu_winbox_windoweditor(). An item can then change its place in the menu without
    // a change here.
    const auto is = [&](const char* t, const char* i) { return code == zu_winbox_getmenu(main, t, i); };
    if (is("File", "New")) {
        zu_wbeditor_clear(&design);
    } else if (is("File", "Load")) {
        zu_wbeditor_load(&design);
    } else if (is("File", "Save")) {
        zu_wbeditor_save(&design);
    } else if (is("File", "Save as")) {
        zu_wbeditor_saveas(&design);
    } else if (is("File", "Property")) {
        propertydialog();
    } else if (is("File", "Move all")) {
        // The list of all indexes lets move() treat the whole design like a band.
        std::vector<int32_t> all;
        for (int32_t i = 0; i < design.nbresource; i++) all.push_back(i);
        move(all);
    } else if (is("File", "Test")) {
        if (preview) testmode();
    } else if (is("File", "Exit")) {
        // The request answers 0 for yes; any other answer keeps the editor open.
        if (zu_winbox_request("Do you want to quit window editor?", -1, -1) == 0) return false;
    } else if (is("Plugin", "Load")) {
        // The import may be null, so each plug-in entry is tested before it is called.
        if (const auto f = zu_kestruneimports_get()->pluginload) f();
    } else if (is("Plugin", "Close")) {
        if (const auto f = zu_kestruneimports_get()->pluginclose) f();
    } else if (is("Plugin", "Launch")) {
        if (const auto f = zu_kestruneimports_get()->pluginlaunch) f("", nullptr, nullptr, nullptr);
    }
    return true;
}

void WindowEditor::resourceaction(int32_t item)
{
    // Resolved from the anchor before any action runs, because the actions below change the design
    // and rebuild the preview.
    const int32_t target = hit(ax, ay);
    // The numbers are the places of the items in the resource menu, counted from 1. Adding or
    // moving an item there means renumbering the cases here; any other value does nothing.
    switch (item) {
    case 1: {  // Create
        if (zu_wbeditor_insertresource(&design) == nullptr) return;
        const int32_t i = design.nbresource - 1;
        // Kept as the designer always placed it: the border and title are
        // added, so the handle lands right of and below the anchor.
        const int32_t wx = preview ? zu_winbox_windowgetposx(preview) : 0;
        const int32_t wy = preview ? zu_winbox_windowgetposy(preview) : 0;
        const int32_t bx = preview ? zu_winbox_windowgetheadsizex(preview) : 0;
        const int32_t by = preview ? zu_winbox_windowgetheadsizey(preview) : 0;
        // The distance on screen is halved into the design's units: an anchor at 200, a window at
        // 100 and a head size of 4 give (200 - 100 + 4) >> 1 = 52.
        design.resources[i].posx = (ax - wx + bx) >> 1;
        design.resources[i].posy = (ay - wy + by) >> 1;
        // The dialog shows this buffer, so it is set to the name for a new description before it
        // opens.
        zu_str_copy(type, "Text");
        resourcedialog(i, "Type name");
        return;
    }
    case 2:  // Delete
        if (target >= 0) zu_wbeditor_deleteresource(&design, target);
        return;
    case 3: {  // Select & delet
        // The band lists the highest index first, so a deletion that closes its gap cannot shift
        // an index still waiting. The range loop calls band() once, before the first deletion.
        for (int32_t i : band()) zu_wbeditor_deleteresource(&design, i);
        return;
    }
    case 4:  // Move
        // The braces build a list holding the one index, not a vector of that length.
        if (target >= 0) move({target});
        return;
    case 5:  // Select & move
        move(band());
        return;
    case 6: {  // Copy
        if (target < 0) return;
        const int32_t c = copy(target);
        if (c < 0) return;
        // The copy is placed first and its dialog opens afterwards. The original keeps its
        // position, since only the new index is passed on.
        move({c});
        zu_str_copy(type, zu_wbeditor_typename(design.resources[target].type));
        resourcedialog(c, "Type name");
        return;
    }
    case 7: {  // Select & copy
        std::vector<int32_t> copies;
        // Copies are appended behind the originals, so the banded indexes stay valid while the
        // design grows. A copy that fails is left out and the others are still moved.
        for (int32_t i : band())
            if (const int32_t c = copy(i); c >= 0) copies.push_back(c);
        move(copies);
        return;
    }
    case 8:  // Property
        if (target < 0) return;
        // The stored type is a number, so its name is fetched for the dialog's type input.
        zu_str_copy(type, zu_wbeditor_typename(design.resources[target].type));
        resourcedialog(target, "Name");
        return;
    default: return;
    }
}

}  // namespace

void zu_winbox_windoweditordisplay(int32_t count, zu_twbeditorresource* resources, zu_twbwindow** holder,
                                   const char* title, int32_t sizex, int32_t sizey, const char* menuname,
                                   int32_t flags, char* text, int32_t* value, int32_t* alpha, int32_t* red,
                                   int32_t* green, int32_t* blue, int32_t* ptrmin, int32_t* ptrmax, int32_t* scroll,
                                   int32_t* inertia)
{
    // Every rebuild starts the linked values afresh, with a scroll range from 0 to 256. Values
    // entered in test mode thus last only until the next rebuild.
    text[0] = 0;
    *value = *alpha = *red = *green = *blue = *ptrmin = *scroll = *inertia = 0;
    *ptrmax = 256;
    // The old window goes first and the holder is cleared at once, so a failure further down
    // leaves null and not a pointer to a killed window.
    if (*holder) zu_winbox_windowkill(*holder);
    *holder = nullptr;
    zu_screen_clear();
    zu_twinboxmenu* menu = nullptr;
    // The menu is allocated only when the design names one; otherwise bitmap and window are
    // created with a null menu.
    if (menuname && menuname[0])
        menu = static_cast<zu_twinboxmenu*>(
            zu_mem_clearallocdebug(uint32_t(sizeof(zu_twinboxmenu)), kWindoweditorSource, __LINE__));
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(title, sizex, sizey, menu, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = b ? zu_winbox_windowcreate(title, b, menu, uint32_t(flags), -1, -1) : nullptr;
    // Covers both a refused bitmap and a refused window. In either case nothing has taken over the
    // bitmap or the menu, so both are released here.
    if (w == nullptr) {
        if (b) zu_bitmap_free(b);
        zu_winbox_freemenu(menu);
        zu_report_printcolor("zu_winbox_windoweditor() error: preview too large, not shown!", zu_color::kRed);
        return;
    }
    *holder = w;
    for (int32_t i = 0; i < count; i++) {
        zu_twbeditorresource& r = resources[i];
        const char* name = r.field[ZU_WBEDITOR_NAME];
        const char* label = r.field[ZU_WBEDITOR_TEXT];
        // Number fields are kept as decimal text for the dialog's inputs and are converted only
        // here, as each resource is created.
        const auto n = [&](int32_t f) { return zu_str_dectoint(r.field[f]); };
        const int32_t x = r.posx, y = r.posy, sc = n(ZU_WBEDITOR_SHORTCUT);
        // The cases are the type numbers chosen in the resource dialog and are grouped by
        // arguments, not by order. An unknown type creates no resource.
        switch (r.type) {
        case 0: zu_winbox_windowcreatetextressource(w, name, label, x, y, sc); break;
        case 1: zu_winbox_windowcreatecheckboxressource(w, name, label, x, y, 0, 0, value, sc); break;
        case 2: zu_winbox_windowcreateinvcheckboxressource(w, name, label, x, y, 0, 0, value, sc); break;
        case 17: zu_winbox_windowcreatetogglebuttonressource(w, name, label, x, y, 0, 0, value, sc); break;
        case 18: zu_winbox_windowcreateinvtogglebuttonressource(w, name, label, x, y, 0, 0, value, sc); break;
        case 3:
            zu_winbox_windowcreatebuttonressource(w, name, label, nullptr, x, y, n(ZU_WBEDITOR_FSIZEX),
                                                  n(ZU_WBEDITOR_FSIZEY), sc);
            break;
        case 4:
            // Uses the same creator as case 9, but takes 4 off each side length: a field of 20
            // gives a box of 16.
            zu_winbox_windowcreateboxressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX) - 4,
                                               n(ZU_WBEDITOR_FSIZEY) - 4, sc);
            break;
        case 5:
            zu_winbox_windowcreateintinputressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX), n(ZU_WBEDITOR_MIN),
                                                    n(ZU_WBEDITOR_MAX), value, sc);
            break;
        case 6: zu_winbox_windowcreatecharinputressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX), text, sc); break;
        case 16:
            zu_winbox_windowcreatecharpasswordinputressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX), text, sc);
            break;
        case 7: zu_winbox_windowcreatelineressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX), sc); break;
        case 8: zu_winbox_windowcreatecolorressource(w, name, label, x, y, alpha, red, green, blue, sc); break;
        case 9:
            zu_winbox_windowcreateboxressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX), n(ZU_WBEDITOR_FSIZEY), sc);
            break;
        case 10:
            zu_winbox_windowcreateblackboxressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX),
                                                    n(ZU_WBEDITOR_FSIZEY), sc);
            break;
        case 11:
            zu_winbox_windowcreatewhiteboxressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX),
                                                    n(ZU_WBEDITOR_FSIZEY), sc);
            break;
        case 12:
            zu_winbox_windowcreategroupboxressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX),
                                                    n(ZU_WBEDITOR_FSIZEY), sc);
            break;
        case 15:
            zu_winbox_windowcreatesimplebuttonressource(w, name, label, x, y, n(ZU_WBEDITOR_FSIZEX),
                                                        n(ZU_WBEDITOR_FSIZEY), sc);
            break;
        case 13:
            zu_winbox_windowcreatehscrollerressource(w, name, label, x, y, ptrmin, ptrmax, n(ZU_WBEDITOR_COMP), scroll,
                                                     inertia, sc);
            break;
        case 14:
            zu_winbox_windowcreatevscrollerressource(w, name, label, x, y, ptrmin, ptrmax, n(ZU_WBEDITOR_COMP), scroll,
                                                     inertia, sc);
            break;
        case 19:
            zu_winbox_windowcreatesliderressource(w, name, label, x, y, n(ZU_WBEDITOR_MIN), n(ZU_WBEDITOR_MAX), value,
                                                  sc);
            break;
        case 20:
            zu_winbox_windowcreatespinnerressource(w, name, label, x, y, n(ZU_WBEDITOR_MIN), n(ZU_WBEDITOR_MAX), value,
                                                   sc);
            break;
        case 21: zu_winbox_windowcreatedroplistressource(w, name, label, x, y, nullptr, sc); break;
        case 22: zu_winbox_windowcreatecustombuttonressource(w, name, label, x, y, n(ZU_WBEDITOR_LONG), sc); break;
        default: break;
        }
    }
    // The window is drawn before the handles so that they lie on top of its resources.
    zu_winbox_windowdisplay(w);
    const zu_twinboxcolor& c1 = ptr_twinbox.color[1];
    const zu_twinboxcolor& c2 = ptr_twinbox.color[2];
    const zu_twinboxcolor& c3 = ptr_twinbox.color[3];
    for (int32_t i = 0; i < count; i++) {
        const char* name = resources[i].field[ZU_WBEDITOR_NAME];
        // The position comes from the window, not from posx and posy, so the handle is drawn
        // exactly where corner() will later look for it.
        const int32_t x = zu_winbox_windowgetrealposxressource(w, name);
        const int32_t y = zu_winbox_windowgetrealposyressource(w, name);
        const auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, const zu_twinboxcolor& c) {
            zu_screen_drawline(float(x1), float(y1), float(x2), float(y2), 255, c.red, c.green, c.blue, 1, 255, 0, 255,
                               0);
        };
        zu_screen_drawbox(x, y, kHandle, kHandle, 255, c2.red, c2.green, c2.blue, 1, 255, 0, 255, 0);
        // Top and left edges use one colour, right and bottom another. The offset 7 is the last
        // pixel of the 8 pixel box, and the right edge starts at y + 1 to leave the top corner to
        // the first line.
        line(x, y, x + 7, y, c3);
        line(x, y, x, y + 7, c3);
        line(x + 7, y + 7, x + 7, y + 1, c1);
        line(x + 7, y + 7, x, y + 7, c1);
    }
}

void zu_winbox_windoweditor()
{
    WindowEditor ed;
    zu_wbeditor_clear(&ed.design);
    ed.main = zu_winbox_createmenu();
    for (const char* item : {"New", "Load", "Save", "Save as", "Property", "Move all", "Test", ZU_WINBOX_MENUSEPARATOR,
                             "Exit"})
        zu_winbox_addmenu(ed.main, "File", item);
    for (const char* item : {"Load", "Close", "Launch"}) zu_winbox_addmenu(ed.main, "Plugin", item);
    ed.resource = zu_winbox_createmenu();
    // The order of these items defines the numbers that resourceaction() switches on.
    for (const char* item : {"Create", "Delete", "Select & delet", "Move", "Select & move", "Copy", "Select & copy",
                             "Property"})
        zu_winbox_addmenu(ed.resource, "Resource", item);
    for (;;) {
        // Normalizing comes before the rebuild, so that the preview and its lookups by name work
        // on the normalized descriptions.
        zu_wbeditor_normalizeall(&ed.design);
        ed.rebuild();
        const int32_t code = zu_winbox_menu(ed.main);
        if (!ed.mainaction(code)) break;
        if (zu_mouse_getleftbutton(0) == 1) {
            const int32_t target = ed.hit(zu_mouse_getposx(0), zu_mouse_getposy(0));
            // A press that misses every handle changes nothing.
            if (target >= 0) {
                do {
                    // This drag lasts while the button is held and ends at state 0. It differs
                    // from move(), which follows a free pointer and ends at the next press.
                    ed.shift({target});
                    ed.rebuild();
                    zu_screen_flush();
                } while (zu_mouse_getleftbutton(0) != 0);
            }
        } else if (zu_mouse_getrightbutton(0) == 1) {
            // The anchor is saved before the menu opens, because the pointer moves while the user
            // picks an item.
            ed.ax = zu_mouse_getposx(0);
            ed.ay = zu_mouse_getposy(0);
            ed.resourceaction(zu_winbox_rollmenu(ed.resource, 0, ed.ax, ed.ay));
        }
    }
    zu_wbeditor_freeresources(&ed.design);
    zu_winbox_freemenu(ed.main);
    zu_winbox_freemenu(ed.resource);
    // The last preview still refers to ed.linked, so it is killed before ed goes out of scope.
    if (ed.preview) zu_winbox_windowkill(ed.preview);
}

// Wraps the editor in a function with an integer result, which is 0 on every return.
int32_t zu_gwinbox_windoweditor()
{
    zu_winbox_windoweditor();
    return 0;
}
