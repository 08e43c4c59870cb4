// The window editor's listings: the C and Kos statements that build the
// designed window, written after the resource script. Texts are copied as
// they stand; every line is written whole.
#include <string>

#include "zu_file.h"
#include "zu_wbeditor.h"

namespace {

// Turns a design into source text that creates the window, its resources and an event loop, once
// in C and once in Kos. Both writers follow one order: banner, declarations, bitmap, window,
// resources, loop, kill. They share the helpers for flags, menu and argument lists, so the two
// listings differ in syntax but pass the same values. Text is assembled in strings and goes
// through wblist_put to a handle that the caller has opened and must close. The design is read,
// not changed.
void wblist_put(int32_t handle, const std::string& text)
{
    if (!text.empty()) zu_file_write(handle, text.data(), int32_t(text.size()));
}

std::string wblist_rule(int32_t n) { return "/* " + std::string(size_t(n), '=') + " */\n"; }

std::string wblist_quoted(const char* text) { return std::string("\"") + text + "\""; }

// Joins the names of the set bits in the order of the add calls: a flag of 5 gives
// "zu_wbwindow_flagnoheader|zu_wbwindow_flaglockposy".
std::string wblist_flags(int32_t flag)
{
    std::string out;
    const auto add = [&](int32_t bit, const char* name) {
        if ((flag & bit) == 0) return;
        if (!out.empty()) out += "|";
        out += name;
    };
    add(ZU_WBEDITOR_NOHEADER, "zu_wbwindow_flagnoheader");
    add(ZU_WBEDITOR_LOCKPOSX, "zu_wbwindow_flaglockposx");
    add(ZU_WBEDITOR_LOCKPOSY, "zu_wbwindow_flaglockposy");
    return out.empty() ? "zu_wbwindow_flagnone" : out;
}

// An empty menu name becomes a literal 0, so the argument keeps its place in the call. The writers
// leave out the menu's declaration under the same test; keep the two in step, or a listing would
// use an undeclared name.
std::string wblist_menu0(const zu_twbeditor* d) { return d->menuname[0] ? d->menuname : "0"; }

// The wblist_arguments of a creation line after the name and the text.
std::string wblist_arguments(const zu_twbeditorresource& r)
{
    // The comma goes in front of the value, so the pieces can be joined in whatever order a kind
    // needs. Values are written without quotes, as numbers or names of the listing's language.
    const auto f = [&](int32_t field) { return std::string(",") + r.field[field]; };
    const std::string pos = "," + std::to_string(r.posx) + "," + std::to_string(r.posy);
    const std::string shortcut = f(ZU_WBEDITOR_SHORTCUT);
    // The order of the pieces is the order of the creator's parameters, so it differs by kind.
    // Kind 5 at 8,16 with size 100, bounds 0 and 10, long "v" and shortcut 0 gives
    // ",8,16,100,0,10,v,0".
    switch (r.type) {
    case 0: return pos + shortcut;
    case 1:
    case 2:
    case 17:
    case 18: return pos + f(ZU_WBEDITOR_MASK) + f(ZU_WBEDITOR_COMP) + f(ZU_WBEDITOR_LONG) + shortcut;
    case 3:
    // Here the bitmap comes before the position, directly after the name and the text.
    case 4: return f(ZU_WBEDITOR_BITMAP) + pos + f(ZU_WBEDITOR_FSIZEX) + f(ZU_WBEDITOR_FSIZEY) + shortcut;
    case 5:
        return pos + f(ZU_WBEDITOR_FSIZEX) + f(ZU_WBEDITOR_MIN) + f(ZU_WBEDITOR_MAX) + f(ZU_WBEDITOR_LONG) + shortcut;
    case 6:
    case 16: return pos + f(ZU_WBEDITOR_FSIZEX) + f(ZU_WBEDITOR_CHAR) + shortcut;
    case 7: return pos + f(ZU_WBEDITOR_FSIZEX) + shortcut;
    case 8:
        return pos + f(ZU_WBEDITOR_ALPHA) + f(ZU_WBEDITOR_RED) + f(ZU_WBEDITOR_GREEN) + f(ZU_WBEDITOR_BLUE) +
               shortcut;
    case 9:
    case 10:
    case 11:
    case 12:
    case 15: return pos + f(ZU_WBEDITOR_FSIZEX) + f(ZU_WBEDITOR_FSIZEY) + shortcut;
    case 13:
    case 14:
        // These two kinds take the PTRMIN and PTRMAX texts, not MIN and MAX as kinds 5, 19 and 20
        // do.
        return pos + f(ZU_WBEDITOR_PTRMIN) + f(ZU_WBEDITOR_PTRMAX) + f(ZU_WBEDITOR_COMP) + f(ZU_WBEDITOR_LONG) +
               f(ZU_WBEDITOR_INERTIA) + shortcut;
    case 19:
    case 20: return pos + f(ZU_WBEDITOR_MIN) + f(ZU_WBEDITOR_MAX) + f(ZU_WBEDITOR_LONG) + shortcut;
    case 21: return pos + f(ZU_WBEDITOR_CHAR) + shortcut;
    case 22: return pos + f(ZU_WBEDITOR_LONG) + shortcut;
    default: return "";
    }
}

// A kind outside 0..22 has an empty creator suffix and no argument list, so the writers skip its
// creation line.
bool wblist_creatable(const zu_twbeditorresource& r) { return r.type >= 0 && r.type < ZU_WBEDITOR_NBKIND; }

}  // namespace

void zu_wbeditor_writec(const zu_twbeditor* d, int32_t handle)
{
    if (d == nullptr) return;
    const std::string ptr = d->ptrwindowname, bmp = d->bitmapname;
    std::string s = wblist_rule(77) + "/* C statements that build the window. */\n" + wblist_rule(77) + "\n";
    s += "  zu_twbwindow *" + ptr + ";\n";
    if (d->menuname[0]) s += std::string("  zu_twinboxmenu *") + d->menuname + ";\n";
    s += "  zu_tbitmap *" + bmp + ";\n";
    s += "  zu_int x,y;\n\n";
    // The bitmap must be created first, because the window's creation line passes its variable as
    // the second argument.
    s += "  " + bmp + "=zu_winbox_windowcreatebitmap(" + wblist_quoted(d->windowname) + "," + std::to_string(d->sizex) + "," +
         std::to_string(d->sizey) + "," + wblist_menu0(d) +
         ",zu_winbox_getcolor1(),zu_winbox_getcolor2(),zu_winbox_getcolor3());\n";
    s += "  " + ptr + "=zu_winbox_windowcreate(" + wblist_quoted(d->windowname) + "," + bmp + "," + wblist_menu0(d) + "," +
         wblist_flags(d->flag) + ",-1,-1);\n\n";
    wblist_put(handle, s);
    for (int32_t i = 0; i < d->nbresource; i++) {
        const zu_twbeditorresource& r = d->resources[i];
        if (!wblist_creatable(r)) continue;
        // With the suffix "textressource", window "w", name "t", text "Hi", position 8,16 and
        // shortcut 0 this writes zu_winbox_windowcreatetextressource(w,"t","Hi",8,16,0); as one
        // line.
        wblist_put(handle, std::string("  zu_winbox_windowcreate") + zu_wbeditor_creatorsuffix(r.type) + "(" + ptr + "," +
                        wblist_quoted(r.field[ZU_WBEDITOR_NAME]) + "," + wblist_quoted(r.field[ZU_WBEDITOR_TEXT]) + wblist_arguments(r) +
                        ");\n");
    }
    wblist_put(handle, "\n  x=-1;\n  y=-1;\n  do\n  {\n    zu_keyboard_inkey();\n");
    // Writes one test with an empty body per resource, in list order, inside the loop opened
    // above.
    for (int32_t i = 0; i < d->nbresource; i++)
        wblist_put(handle, "    if(zu_winbox_windowtestressource(" + ptr + "," +
                        wblist_quoted(d->resources[i].field[ZU_WBEDITOR_NAME]) + ")!=0)\n    {\n    }\n");
    // The kill line stands after the loop, since the tests, the display and the loop's condition
    // use the window on each pass.
    wblist_put(handle, "    zu_winbox_windowdisplay(" + ptr + ");\n  }while(zu_winbox_windowtest(" + ptr +
                    ",&x,&y)!=-1);\n\n  zu_winbox_windowkill(" + ptr + ");\n\n");
}

void zu_wbeditor_writekos(const zu_twbeditor* d, int32_t handle)
{
    if (d == nullptr) return;
    const std::string ptr = d->ptrwindowname, bmp = d->bitmapname;
    std::string s = wblist_rule(79) + "/* Kos statements that build the window. */\n" + wblist_rule(79) + "\n";
    // The useclass part ties the variable to zu_winbox; the lines below call that class's methods
    // through "->" on it.
    s += "  dim " + ptr + ",zu_twbwindow:useclass " + ptr + ",zu_winbox\n";
    if (d->menuname[0]) s += std::string("  dim ") + d->menuname + ",zu_twinboxmenu\n";
    s += "  dim " + bmp + ",zu_tbitmap\n  dim x\n  dim y,int\n\n";
    s += "  " + bmp + "=zu_winbox::windowcreatebitmap(string::" + wblist_quoted(d->windowname) + "," +
         std::to_string(d->sizex) + "," + std::to_string(d->sizey) + "," + wblist_menu0(d) +
         ",zu_winbox::getcolor1(),zu_winbox::getcolor2(),zu_winbox::getcolor3())\n";
    s += "  " + ptr + "=zu_winbox::windowcreate(string::" + wblist_quoted(d->windowname) + "," + bmp + "," + wblist_menu0(d) + "," +
         wblist_flags(d->flag) + ",-1,-1)\n\n";
    wblist_put(handle, s);
    for (int32_t i = 0; i < d->nbresource; i++) {
        const zu_twbeditorresource& r = d->resources[i];
        if (!wblist_creatable(r)) continue;
        // The window is the object of the call here, not its first argument as in C; the arguments
        // after the text are the same.
        wblist_put(handle, "  " + ptr + "->windowcreate" + zu_wbeditor_creatorsuffix(r.type) + "(string::" +
                        wblist_quoted(r.field[ZU_WBEDITOR_NAME]) + ",string::" + wblist_quoted(r.field[ZU_WBEDITOR_TEXT]) +
                        wblist_arguments(r) + ")\n");
    }
    wblist_put(handle, "\n  x=-1\n  y=-1\n  do\n    zu_keyboard::inkey()\n");
    for (int32_t i = 0; i < d->nbresource; i++)
        wblist_put(handle, "    if(" + ptr + "->windowtestressource(string::" +
                        wblist_quoted(d->resources[i].field[ZU_WBEDITOR_NAME]) + "),!=,0)\n    endif\n");
    // Comparisons put the operator between commas, and x and y are passed without the "&" of the C
    // listing.
    wblist_put(handle, "    " + ptr + "->windowdisplay()\n  loopwhile(" + ptr + "->windowtest(x,y),!=,-1)\n\n  " + ptr +
                    "->windowkill()\n");
}
