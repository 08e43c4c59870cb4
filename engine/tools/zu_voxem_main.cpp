// The paint tool's main window: the "Voxem" window with its fields, icon
// buttons, palette strip and menus, and the loop that dispatches them (see
// zu_voxem.h).
#include <cstring>
#include <map>

#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_kestruneimports.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_voxem.h"
#include "zu_voxem_internal.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace {

// The index is the value stored in drawmode when a row of the mode list is chosen, so the order of
// the names is fixed.
constexpr const char* kVoxemMainModes[12] = {
    "drawflat", "drawgour", "drawflatadd", "drawgouradd", "drawflatsub", "drawgoursub",
    "drawflatmul", "drawgourmul", "drawflatbinary", "drawgourbinary", "drawflatalpha", "drawgouralpha"};

// Set by the confirmed quit action and read by the loop of zu_voxem_main. It outlives a run, which
// is why each run clears it before its loop starts.
bool g_voxemmainquit = false;

// A picture operation of the dispatch table.
void voxemmain_ask(const char* message, void (*then)())
{
    // An answer of 0 is the consent. With any other answer the operation is not run and the
    // picture stays as it is.
    if (zu_winbox_request(message, -1, -1) == 0) then();
}

// Brings a bitmap to crunch level 0, the state in which voxempicture_rotate reads its pixel bytes
// directly. Null is accepted because voxemmain_loadbrush passes on whatever zu_voxem_load
// returned, and that is null after a cancelled file dialog.
void voxemmain_unpack(zu_tbitmap* b)
{
    if (b) zu_bitmap_crunch(b, 0);
}

void voxemmain_load()
{
    // The undo copy has to come before the dialog, while the old picture is still the current one.
    zu_voxem_recordundo();
    zu_tbitmap* loaded = zu_voxem_load();
    // A cancelled or failed load keeps the picture (the undo copy is taken).
    if (!loaded) return;
    // The new bitmap is unpacked and the old one freed only once the load has succeeded, so the
    // tool holds a picture throughout.
    zu_bitmap_crunch(loaded, 0);
    zu_bitmap_free(ptr_tvoxem->picture);
    ptr_tvoxem->picture = loaded;
}

void voxemmain_loadbrush()
{
    if (ptr_tvoxem->brush) zu_bitmap_free(ptr_tvoxem->brush);
    ptr_tvoxem->brush = zu_voxem_load();
    voxemmain_unpack(ptr_tvoxem->brush);
}

void voxemmain_savebrush()
{
    // Without a brush there is nothing to write, so no file dialog opens.
    if (!ptr_tvoxem->brush) return;
    zu_voxem_saveas(ptr_tvoxem->brush);
    voxemmain_unpack(ptr_tvoxem->brush);
}

// Wraps a bitmap conversion as a function without arguments, the only shape the action table
// holds. The conversion is a template parameter, so each one used gets its own function. The undo
// copy comes first because the conversion is handed the live picture itself.
template <void (*F)(zu_tbitmap*)>
void voxemmain_height()
{
    zu_voxem_recordundo();
    F(ptr_tvoxem->picture);
}

// The option editor and the three plugin calls below come from the import table, where an entry
// may be null. Each is tested before its call, so the menu row then does nothing.
void voxemmain_option()
{
    if (zu_kestruneimports_get()->optioneditor) zu_kestruneimports_get()->optioneditor();
}
void voxemmain_pluginload()
{
    if (zu_kestruneimports_get()->pluginload) zu_kestruneimports_get()->pluginload();
}
void voxemmain_pluginclose()
{
    if (zu_kestruneimports_get()->pluginclose) zu_kestruneimports_get()->pluginclose();
}
void voxemmain_pluginlaunch()
{
    if (zu_kestruneimports_get()->pluginlaunch) zu_kestruneimports_get()->pluginlaunch("", nullptr, nullptr, nullptr);
}

// One command of the tool, reachable from a menu row, an icon button or both. The title is needed
// beside the item because item names repeat between menus: "Load" stands under File and Plugin,
// "Copy" under Brush and Colors.
struct voxemmain_action {
    const char* title;
    const char* item;
    const char* button;  // null: a menu item only
    void (*run)();
};

// The strings are lookup keys: title and item must match kVoxemMainMenus, and the button must
// match a name in kVoxemMainButtons, letter for letter. A renamed row or button loses its command
// without any compile error. The lambdas capture nothing, since only such lambdas convert to the
// plain function pointer in run.
const voxemmain_action kVoxemMainActions[] = {
    {"File", "New picture", "New", [] { voxemmain_ask("Delete current picture?", zu_voxem_newpicture); }},
    {"File", "Set size", "Set size", zu_voxem_setsize},
    {"File", "Change size", "Change size", zu_voxem_changesize},
    {"File", "Load", "Load", voxemmain_load},
    {"File", "Save", "Save",
     [] {
         zu_voxem_save(ptr_tvoxem->picture);
         voxemmain_unpack(ptr_tvoxem->picture);
     }},
    {"File", "Save as", nullptr,
     [] {
         zu_voxem_saveas(ptr_tvoxem->picture);
         voxemmain_unpack(ptr_tvoxem->picture);
     }},
    {"File", "Load brush", "Load brush", voxemmain_loadbrush},
    {"File", "Save brush", "Save brush", voxemmain_savebrush},
    {"File", "Option", "Option", voxemmain_option},
    {"File", "View file", "View", zu_voxem_viewpict},
    {"File", "Shift view", "Shift view", zu_voxem_shiftview},
    {"File", "Shift picture", "Shift picture", zu_voxem_shiftpicture},
    {"File", "Undo", "Undo", zu_voxem_undo},
    {"File", "Quit voxem", "Quit",
     [] { voxemmain_ask("Do you want to quit Voxem?", [] { g_voxemmainquit = true; }); }},
    {"Draw", "Point", "Draw point", zu_voxem_drawpoint},
    {"Draw", "Line", "Draw line", zu_voxem_drawline},
    {"Draw", "Square", "Draw square", zu_voxem_drawsquare},
    {"Draw", "Box", "Draw box", zu_voxem_drawbox},
    {"Draw", "Curve", "Draw curve", zu_voxem_drawcurve},
    {"Draw", "Circle", "Draw circle", zu_voxem_drawcircle},
    {"Draw", "Elipse", "Draw elipse", zu_voxem_drawelipse},
    {"Draw", "Fill", "Fill", zu_voxem_drawfill},
    {"Draw", "Fill h line", "Fillh", zu_voxem_drawfillh},
    {"Draw", "Fill v line", "Fillv", zu_voxem_drawfillv},
    {"Brush", "Get point", "Get point", zu_voxem_brushgetpoint},
    {"Brush", "Get color", nullptr, zu_voxem_brushgetcolor},
    {"Brush", "Create", nullptr, zu_voxem_brushcreate},
    {"Brush", "Create smooth", nullptr, zu_voxem_brushcreatesmooth},
    {"Brush", "Move", "Move", zu_voxem_brushmove},
    {"Brush", "Copy", "Copy", zu_voxem_brushcopy},
    {"Brush", "Mirror h", "Mirrorh", zu_voxem_brushmirrorh},
    {"Brush", "Mirror v", "Mirrorv", zu_voxem_brushmirrorv},
    {"Brush", "Rotate", "Rotate", zu_voxem_brushrotate},
    {"Brush", "Set size", "Brush set size", zu_voxem_brushsetsize},
    {"Brush", "Change size", "Brush change size", zu_voxem_brushchangesize},
    {"Brush", "Set small text", nullptr, zu_voxem_brushsetsmalltext},
    {"Brush", "Set text", "Draw text", zu_voxem_brushsettext},
    {"Colors", "Import", "Color import", zu_voxem_colorsimport},
    {"Colors", "Default", "Color default", zu_voxem_colorsdefault},
    {"Colors", "Copy", "Color copy", zu_voxem_colorscopy},
    {"Colors", "Gradient", "Color gradient", zu_voxem_colorsgradient},
    {"Colors", "Scan", "Color scan", zu_voxem_colorsscan},
    {"Colors", "Monochrome", "Color monochrome", zu_voxem_colorsmonochrome},
    {"Colors", "Adjust", "Color adjust", zu_voxem_colorsadjust},
    {"Colors", "Copy block", "Color copy block", zu_voxem_colorscopyblock},
    {"Colors", "Reduce", "Color reduce", zu_voxem_colorsreduce},
    {"Colors", "Organize", "Color organize", zu_voxem_colorsorganize},
    {"Filter", "Smooth", "Filter smooth", zu_voxem_filtersmooth},
    {"Filter", "Monochrome", "Filter monochrome", zu_voxem_filtermonochrome},
    {"Filter", "Add color", "Filter add color", zu_voxem_filteraddcolor},
    {"Filter", "Replace color", "Filter replace color", zu_voxem_filterreplacecolor},
    {"Filter", "Rgb to alpha", nullptr, zu_voxem_filterrgbtoalpha},
    {"Filter", "Alpha to rgb", nullptr, zu_voxem_filteralphatorgb},
    {"Filter", "Height to norm", nullptr, voxemmain_height<zu_bitmap_heighttonormalmap>},
    {"Filter", "Norm to height", nullptr, voxemmain_height<zu_bitmap_normaltoheightmap>},
    {"Filter", "Height to bmp1", nullptr, voxemmain_height<zu_bitmap_heighttoembossbumpmap1>},
    {"Filter", "Height to bmp2", nullptr, voxemmain_height<zu_bitmap_heighttoembossbumpmap2>},
    {"Video", "Make video", "Make video", zu_voxem_createvideo},
    {"Video", "Video info", "Video info", zu_voxem_printvideoinfo},
    {"Plugin", "Load", nullptr, voxemmain_pluginload},
    {"Plugin", "Close", nullptr, voxemmain_pluginclose},
    {"Plugin", "Launch", nullptr, voxemmain_pluginlaunch},
};

// The new value of "Bit per pixel": the picture converted (dithered against
// a full-colour copy below 24 bits when the engine option asks), or the
// picture's real depth back in the field.
void voxemmain_depth()
{
    zu_tvoxem& v = *ptr_tvoxem;
    // Taken before the depth is checked, so a refused value also records an undo copy.
    zu_voxem_recordundo();
    // The input field is bound to bitpixel, so the typed value is already here, while the picture
    // still has its old depth.
    const int32_t depth = v.bitpixel;
    if (depth == 8 || depth == 12 || depth == 15 || depth == 16) {
        zu_tfield* field = zu_sys_getfield();
        // Without an engine field there is no dithering. With a field whose key is missing the
        // default -1 comes back, which is not 0 and so turns dithering on.
        const int32_t dithering = field ? zu_field_getnamedkeyint(field, "kestrune_dithering", -1) : 0;
        // The copy must be taken before the conversion, since it keeps the colours the dithering
        // compares against. If it cannot be made, the picture is still converted, only without
        // dithering.
        zu_tbitmap* copy = dithering != 0 ? zu_bitmap_copy(v.picture) : nullptr;
        zu_bitmap_convert(v.picture, depth);
        if (copy) zu_bitmap_dither(v.picture, copy);
        zu_bitmap_free(copy);
    } else if (depth == 24 || depth == 32) {
        zu_bitmap_convert(v.picture, depth);
    } else {
        // The field accepts anything from 0 to 32, so a value such as 20 gets here. The picture is
        // left alone and the field shows its actual depth again.
        v.bitpixel = zu_bitmap_getbitpixel(v.picture);
    }
}

// The window with its resources; the icons made, one per icon number.
zu_twbwindow* voxemmain_window(std::map<int32_t, zu_tbitmap*>& icons)
{
    zu_tvoxem& v = *ptr_tvoxem;
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    // The item arrays have 20 places and the shorter menus leave the rest null, which the test
    // skips. Separators are added like ordinary rows, but no action names them.
    for (const voxemmain_menu& m : kVoxemMainMenus)
        for (const char* item : m.items)
            if (item) zu_winbox_addmenu(menu, m.title, item);
    v.menu = menu;
    v.windowbitmap = zu_winbox_windowcreatebitmap("Voxem", 315, 208, menu, zu_winbox_getcolor1(),
                                                  zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate("Voxem", v.windowbitmap, menu, 0, -1, -1);
    if (!w) {
        // Without a window, the menu and the background bitmap still belong to this function. Both
        // are freed and their pointers in the shared state cleared, so that nothing later uses
        // them.
        zu_winbox_freemenu(menu);
        zu_bitmap_free(v.windowbitmap);
        v.menu = nullptr;
        v.windowbitmap = nullptr;
        return nullptr;
    }
    // The input resources get the addresses of members of the tool's state, so the window edits
    // those members directly. The state must therefore stay in place until the window is killed.
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 28, 10, 64, v.picturename, 0);
    zu_winbox_windowcreateintinputressource(w, "Size x", "Size x", 28, 22, 5, 0, 4096, &v.width, 0);
    zu_winbox_windowcreateintinputressource(w, "Size y", "Size y", 103, 22, 5, 0, 4096, &v.height, 0);
    zu_winbox_windowcreateintinputressource(w, "Bit per pixel", "Bit per pixel", 176, 22, 5, 0, 32, &v.bitpixel, 0);
    zu_winbox_windowcreatecolorressource(w, "Brush color", "Brush color", 247, 108, &v.brushalpha, &v.brushred,
                                         &v.brushgreen, &v.brushblue, 0);
    zu_winbox_windowcreatelineressource(w, "Line0", "", 28, 34, 287, 0);
    zu_winbox_windowcreateboxressource(w, "Picture", "Picture", 28, 39, 128, 128, 0);
    zu_winbox_windowcreateboxressource(w, "Brush", "Brush", 247, 39, 64, 64, 0);
    // This box and the other view and channel boxes share the one viewflag word, each with its own
    // bit.
    zu_winbox_windowcreatecheckboxressource(w, "Draw bar", "Draw bar", 161, 39, ZU_VOXEM_DRAWBAR, 0, &v.viewflag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Coordinate", "Coordinate", 161, 49, ZU_VOXEM_COORDINATE, 0,
                                            &v.viewflag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Change palette", "Change palette", 161, 59, ZU_VOXEM_CHANGEPALETTE, 0,
                                            &v.viewflag, 0);
    zu_winbox_windowcreateintinputressource(w, "Zoom", "Zoom", 161, 69, 5, 0, 3, &v.zoom, 0);
    zu_winbox_windowcreateintinputressource(w, "Precision", "Precision", 161, 81, 5, 0, 255, &v.precision, 0);
    zu_winbox_windowcreategroupboxressource(w, "Palette", "", 53, 195, 258, 18, 0);
    for (const voxemmain_button& b : kVoxemMainButtons) {
        // Buttons with the same icon number share one bitmap: icon 16 serves "Load", "Load brush"
        // and "Color import". The map owns the bitmaps, so zu_voxem_main frees each of them once,
        // however many buttons show it.
        zu_tbitmap*& icon = icons[b.icon];
        if (!icon) icon = zu_winbox_createicon(b.icon);
        zu_winbox_windowcreateinvisiblebuttonressource(w, b.name, "", icon, b.x, b.y, 12, 12, 0);
    }
    zu_winbox_windowcreategroupboxressource(w, "Filter", "Filter", 258, 145, 53, 20, 0);
    zu_winbox_windowcreategroupboxressource(w, "Video", "Video", 226, 145, 27, 20, 0);
    zu_winbox_windowcreategroupboxressource(w, "Color", "Color", 180, 170, 131, 20, 0);
    zu_winbox_windowcreatecharinputressource(w, "Render", "", 161, 93, 14, v.drawmodename, 0);
    zu_winbox_windowcreatebuttonressource(w, "Mode", "Mode", nullptr, 224, 93, 0, 0, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Alpha", "Alpha", 161, 105, ZU_VOXEM_ALPHA, 0, &v.viewflag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Red", "Red", 161, 115, ZU_VOXEM_RED, 0, &v.viewflag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Green", "Green", 161, 125, ZU_VOXEM_GREEN, 0, &v.viewflag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Blue", "Blue", 161, 135, ZU_VOXEM_BLUE, 0, &v.viewflag, 0);
    // Halved, the position of the palette box is in the units the create calls take.
    const int32_t px = zu_winbox_windowgetposxressource(w, "Palette") / 2;
    const int32_t py = zu_winbox_windowgetposyressource(w, "Palette") / 2;
    // The 256 swatches form 4 rows of 64, spaced 4 units apart. Swatch 70 is in column 6 of row 1,
    // at px + 26 and py + 6. The last column ends at px + 256, inside the box's width of 258.
    for (int32_t n = 0; n < 256; ++n) {
        char name[32] = "Color";
        zu_str_appenddec(name, n);
        // The names "Color0" to "Color255" are built the same way in voxemmain_fields, which finds
        // a clicked swatch by name. Both places must change together.
        zu_winbox_windowcreateboxressource(w, name, "", px + 4 * (n % 64) + 2, py + 4 * (n / 64) + 2, 2, 2, 0);
    }
    return w;
}

// One pass's handlers of the fields, the mode list and the swatches.
void voxemmain_fields(zu_twbwindow* w)
{
    zu_tvoxem& v = *ptr_tvoxem;
    if (zu_winbox_windowtestressource(w, "Name")) zu_bitmap_setname(v.picture, v.picturename);
    if (zu_winbox_windowtestressource(w, "Bit per pixel")) voxemmain_depth();
    // The colour field edits the brush colour members. Writing them into the current palette entry
    // makes the picture's palette follow the edit.
    if (zu_winbox_windowtestressource(w, "Brush color"))
        zu_bitmap_setpalette(v.picture, v.currentpalette, v.brushalpha, v.brushred, v.brushgreen, v.brushblue);
    if (zu_winbox_windowtestressource(w, "Mode")) {
        for (int32_t i = 0; i < 12; ++i) zu_winbox_addselect(i, kVoxemMainModes[i], 0);
        int32_t id = 0;
        char text[ZU_STR_SIZE] = {};
        const int32_t chosen = zu_winbox_select("Draw mode", &id, text, -1, -1, 0);
        // A result outside 0 to 11 chooses no mode, so the old one stays.
        if (chosen >= 0 && chosen < 12) v.drawmode = chosen;
    }
    for (int32_t n = 0; n < 256; ++n) {
        char name[32] = "Color";
        zu_str_appenddec(name, n);
        if (!zu_winbox_windowtestressource(w, name)) continue;
        // The history moves from the oldest entry to the newest, or a value would be overwritten
        // before it is passed on. With last 3 and current 5, a click on swatch 9 gives old 3, last
        // 5 and current 9.
        v.oldpalette = v.lastpalette;
        v.lastpalette = v.currentpalette;
        v.currentpalette = n;
        // Loads the chosen entry into the brush colour members, which the "Brush color" field
        // shows.
        zu_bitmap_getpalette(v.picture, n, &v.brushalpha, &v.brushred, &v.brushgreen, &v.brushblue);
        // Picking a palette colour drops the bitmap brush. The pointer is cleared at once because
        // other code tests it to see whether a brush exists.
        if (v.brush) zu_bitmap_free(v.brush);
        v.brush = nullptr;
    }
}

// The first row whose menu item is the event or whose button was clicked.
void voxemmain_dispatch(zu_twbwindow* w, int32_t event)
{
    for (const voxemmain_action& a : kVoxemMainActions) {
        // Only positive events can be menu rows. The -1 of the first pass, or of a declined quit,
        // therefore matches nothing, while the buttons are still tested.
        const bool item = event > 0 && zu_winbox_getmenu(ptr_tvoxem->menu, a.title, a.item) == event;
        if (item || (a.button && zu_winbox_windowtestressource(w, a.button))) {
            a.run();
            // At most one command runs per pass.
            return;
        }
    }
}

}  // namespace

// Runs the whole tool and returns the bitmap the caller must go on with, which may differ from the
// one passed in. If a paint dialog answer is waiting, no window opens: the named file is loaded
// and replaces the bitmap. Otherwise the state is opened, the window built and the loop run until
// a confirmed quit, and the result of zu_voxem_close is returned. If the tool is already open or
// cannot be opened, the caller's bitmap comes back unchanged.
zu_tbitmap* zu_voxem_main(zu_tbitmap* bitmap)
{
    if (zu_voxem_isopen()) {
        zu_report_printcolor("zu_voxem_main() error: the paint tool is open already!", zu_color::kRed);
        return bitmap;
    }
    int32_t result = 0;
    char text[ZU_STR_SIZE] = {};
    if (zu_winbox_answertake(ZU_WINBOX_DIALOG_PAINT, &result, text, ZU_STR_SIZE)) {
        if (result != 0 || !text[0]) return bitmap;
        zu_tbitmap* loaded = zu_bitmap_loadall(text);
        // The old bitmap is freed only after a successful load, so a file that cannot be read
        // costs the caller nothing.
        if (!loaded) return bitmap;
        if (bitmap) zu_bitmap_free(bitmap);
        return loaded;
    }
    zu_screen_clear();
    if (!zu_voxem_open(bitmap)) return bitmap;
    // After a run ended by the quit command the flag is still true, and without this line the next
    // loop would end before its first pass.
    g_voxemmainquit = false;
    std::map<int32_t, zu_tbitmap*> icons;
    zu_twbwindow* w = voxemmain_window(icons);
    ptr_tvoxem->window = w;
    if (w) {
        ptr_tvoxem->precision = ZU_VOXEM_STARTPRECISION;
        zu_voxem_displaywindow();
        int32_t event = -1;
        while (!g_voxemmainquit) {
            // Field edits are handled before the command of the same pass, so a command already
            // works with the new name, depth or colour.
            voxemmain_fields(w);
            voxemmain_dispatch(w, event);
            // Leaves before the window is drawn and tested again, so a confirmed quit does not
            // wait for another event.
            if (g_voxemmainquit) break;
            zu_voxem_displaywindow();
            event = zu_winbox_windowtest(w, nullptr, nullptr);
            // Closing the window asks the same question as the quit command. If it is declined,
            // the loop goes on with event -1, which the dispatch ignores as a menu row.
            if (event == -1 && zu_winbox_request("Do you want to quit Voxem?", -1, -1) == 0) break;
        }
        // The window goes first, because its resources point into the tool's state and its buttons
        // show the icons. Only then are the icons freed and the state closed.
        zu_winbox_windowkill(w);
        ptr_tvoxem->menu = nullptr;
        ptr_tvoxem->windowbitmap = nullptr;
    }
    for (auto& icon : icons) zu_bitmap_free(icon.second);
    ptr_tvoxem->window = nullptr;
    // Also reached when no window could be made, so a successful zu_voxem_open is matched by a
    // close on either path.
    return zu_voxem_close();
}
