// The toolkit's script twins: one registration table in the order of the
// toolkit's list. Linked variables of resources (ints, text buffers, colour
// components, scroller ranges) are addresses of the script's own variables,
// so that a resource keeps pointing at them for the window's life; the event
// steps write their client position into by-reference arguments 1 and 2, and
// the pixel reader its components into 3, 4 and 5. A null window or menu is
// reported with the script's place and answers 0 (the event steps -1).
// Operations of the toolkit that are not built yet have no twin yet.
#include <iterator>
#include <vector>

#include "zu_hostmemory.h"
#include "zu_kosbinder.h"
#include "zu_wbeditor.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winbox_consoletwins.h"
#include "zu_winboxfont.h"

namespace {

// Builds the list of native functions that scripts can call and registers it with a script class
// in one call. table() assembles the rows in a temporary vector, most simply from a function
// alone, some with options for null, by-reference or checked arguments. zu_winbox_ginstall copies
// that vector once into storage that lives until the program ends, and passes the same rows to
// registration on each call. Two small wrappers stand in for list readers whose text argument the
// script does not pass by reference. The console's five rows and the window editor's row are the
// ones not tagged with this source name.
constexpr char kWinboxTwinsSource[] = "zu_winbox";

// The selection lists' readers take the script's text argument as a value:
// the script gets no copy of the entry's text.
void getselect(int32_t index, int32_t* id, const char*, int32_t* color)
{
    // The third argument is unnamed because its value is dropped: nullptr goes in its place, so
    // the script's text pointer never reaches the reader. Only id and color are passed on as
    // addresses to fill. In the table this wrapper has .byref = 0b1010, bits counted from 0 at the
    // right: bit 1 is id, bit 3 is color, and bit 2, the text, stays clear.
    zu_winbox_getselect(index, id, nullptr, color);
}
// Keeps the parameter order of the reader it forwards to, list first, so the argument positions
// seen by scripts stay the same. The extra leading argument moves the by-reference positions one
// place up from getselect: the row's mask is 0b10100, where bit 2 is id and bit 4 is depth. If a
// parameter is added or moved here, that mask must be changed with it, since nothing in the
// signature ties the two together.
void gettreeselect(zu_twinboxtreeselect* list, int32_t index, int32_t* id, const char*, int32_t* depth)
{
    // The list pointer goes through untested by this wrapper, and so does the index. The nullptr
    // takes the text's place for the same reason as above: the script holds the text by value, so
    // there is no script variable to which an answer could be written.
    zu_winbox_gettreeselect(list, index, id, nullptr, depth);
}

// The console's rows are copied from its own table (zu_winbox_consoletwins.cpp)
// when the table is first used.
std::vector<zu_tkosbinding> table()
{
    // Bit n of a mask stands for argument n, counted from 0: windowcreate has .open = 0b100, which
    // is its menu, and windowcreatebitmap has 0b1000, again its menu, the fourth argument. A mask
    // must follow each change of its function's parameters. Options are C++ designators, which
    // must keep the order of the members, so .fail stands before .open and .byref. ZU_KOSBINDAS
    // takes the script's name as text, so the wrappers above keep their public names and a name
    // can differ from its function's, as in the drop list row. Rows added or removed must respect
    // the list's order.
    return {
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_ginstall),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_install),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_uninstall),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getcolor0),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getcolor1),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getcolor2),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getcolor3),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getcolor4),
        // fonts: the bitmap of insertfont and replacefont may be null (the
        // font refuses it); the line inputs edit the script's own buffer
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_insertfont, .fail = -1, .open = 0b1),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_freefont),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getnamedfont),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getfontname),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_replacefont, .open = 0b1),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getfontsizex),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getfontsizey),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getfonttype),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getfontcellsize),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getfonttextsize),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_createicon),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getsyntaxcolorfont),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_printfont),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_printfontextended),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_inputfont, .check = 0b1),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_inputfontdynamic, .check = 0b1),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_printpasswordfont),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_inputpasswordfont, .check = 0b1),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_createmenu),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_freemenu),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_addmenu),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getmenu),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_drawmenu),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_rollchildmenu),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_rollmenu),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_menu),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_menudynamic),
        // the path is the script's 512-byte buffer, edited in place
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_fileselect, .check = 0b100),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_system),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_request),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_installprogress),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_progress),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_uninstallprogress),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_screenselect),
        // the console's rows
        zu_winbox_consolebindings[0],
        zu_winbox_consolebindings[1],
        zu_winbox_consolebindings[2],
        zu_winbox_consolebindings[3],
        zu_winbox_consolebindings[4],
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_consol),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_showconsol),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_showdirectconsol),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_directconsol),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_addselect),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getnbselect),
        ZU_KOSBINDAS(kWinboxTwinsSource, "zu_winbox_getselect", getselect, .byref = 0b1010),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_select, .byref = 0b10),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_listselect, .byref = 0b1),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_freeselect),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_createtreeselect),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_addtreeselect),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_getnbtreeselect),
        ZU_KOSBINDAS(kWinboxTwinsSource, "zu_winbox_gettreeselect", gettreeselect, .byref = 0b10100),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_treeselect, .byref = 0b100),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_closetreeselect),
        // the field editor takes a null field (a new one) and a null tree list
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_field, .open = 0b101),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_selectcolor, .byref = 0b1111),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_windowcreate, .open = 0b100),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetbitmap),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowdisplay),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowrefresh),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_windowtest, .fail = -1, .byref = 0b110),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_windowtestdynamic, .fail = -1, .byref = 0b110),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_windowgetpixel, .byref = 0b111000),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowdrawpixel),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowdrawline),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowdrawbox),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowdrawbitmap),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowdrawbitmapblock),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowdrawbitmapzoom),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowdrawbitmaprotozoom),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowprint),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowinput),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowprintpassword),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowinputpassword),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowkill),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_windowcreatebitmap, .open = 0b1000),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatetextressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatecheckboxressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreateinvcheckboxressource),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_windowcreatebuttonressource, .open = 0b1000),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_windowcreateinvisiblebuttonressource, .open = 0b1000),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreateintinputressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatecharinputressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatelineressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatecolorressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreateboxressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreateblackboxressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatewhiteboxressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreategroupboxressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatehscrollerressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatevscrollerressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatesimplebuttonressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatecharpasswordinputressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatetogglebuttonressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreateinvtogglebuttonressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatesliderressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatespinnerressource),
        ZU_KOSBINDAS(kWinboxTwinsSource, "zu_winbox_windowcreatedroplistrressource",
                     zu_winbox_windowcreatedroplistressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowcreatecustombuttonressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetposxressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetposyressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetsizexressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetsizeyressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetrealposxressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetrealposyressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowtestressource),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetsizex),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetsizey),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetposx),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetposy),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowsetpos),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetheadsizex),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetheadsizey),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetuserposx),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_windowgetuserposy),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_modify, .byref = 0b10),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_stringmodify, .check = 0b10),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_idmodify, .byref = 0b10),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_passwordmodify, .check = 0b10),
        // text documents: a null document is a script error answering 0
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditornew),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorload),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorloadchunck),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorsave),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorsavechunck),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorloadtxt),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorsavetxt),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorfree),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorcreatefrombuffer),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorcrunch),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorencrypt),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditordecrypt),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorcopy),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorcmp),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorcmpcase),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorgetname),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorsetname),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorinsertline),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditordeleteline),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorinsertblock),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditordeleteblock),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorinsertbitmap),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditordeletebitmap),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorgetnbbitmap),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorgetptrbitmap),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_texteditorgetline, .byref = 0b1110),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorsetline),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorgetnbline),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditordeleteallline),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_texteditorconverttobuffer, .byref = 0b110),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_texteditorgetstartupcursor, .byref = 0b11),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_texteditorsetstartupcursor),
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_texteditorcreatetreeselect, .open = 0b1),
        // the editors: the document argument by reference (the editor may
        // replace it); the memory editor's address is any pointer
        ZU_KOSBINDWITH(kWinboxTwinsSource, zu_winbox_texteditor, .byref = 0b10),
        zu_kosbindingrow("zu_winbox_windoweditor", &zu_gwinbox_windoweditor),
        ZU_KOSBIND(kWinboxTwinsSource, zu_winbox_memoryedit),
    };
}

}  // namespace

// Can be called for more than one class: the first call builds the rows, later calls reuse them
// and only register. The local static is initialised under the language's own guard, so two
// threads arriving together still build it once. The function's own name is in the first row of
// table(), so the initialiser must do no more than record it; calling back into this function
// while the static is being made would be undefined.
void zu_winbox_ginstall(zu_tkos* klass)
{
    // Made once for the program: outside the heaps.
    static const zu_hostvector<zu_tkosbinding> bindings = [] {
        // The result is kept in a named variable because begin() and end() must belong to the same
        // vector; calling table() twice would give iterators of two different ones. This vector
        // uses the standard allocator, which may draw on the engine's heap, and it is released
        // when the lambda returns. Building it inside a call, not at namespace scope, also means
        // the console's rows are read after static initialisation, provided the first call comes
        // after it.
        const std::vector<zu_tkosbinding> made = table();
        // The range constructor copies the rows one by one in order, so row i of the temporary is
        // row i of the lasting table. The result is built directly in the static variable, without
        // a further copy. Only the array of rows moves to the host allocator here; whatever a row
        // points to stays where it was.
        return zu_hostvector<zu_tkosbinding>(made.begin(), made.end());
    }();
    // Stands outside the initialiser so that it runs on each call, not only the first. The vector
    // is const and never resized, so the pointer and count are the same each time, and a pointer
    // kept by the registration stays valid until static objects are destroyed at the program's
    // end.
    zu_kos_registerbindings(klass, bindings.data(), bindings.size());
}
