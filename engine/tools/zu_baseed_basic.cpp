// Level editor: the project's script sources: their records, flags and
// strings, the property window, the text edit, the password with encipher
// and decipher, and the outside files.
#include <cstring>
#include <string>

#include "zu_array.h"
#include "zu_baseed_internal.h"
#include "zu_file.h"
#include "zu_kostools.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

namespace {

// Bounds check shared by the index functions below; -1 and an index equal to the count both give
// null. The result points into the array itself, and the array calls get the address of the base
// pointer, so fetch it again after an insertion or a deletion.
zu_tbaseedbasic* basicat(int32_t index)
{
    return index >= 0 && index < ptr_tbaseed.nbbasic ? &ptr_tbaseed.basic[index] : nullptr;
}

}  // namespace

void zu_baseed_insertbasic()
{
    auto* data = reinterpret_cast<void**>(&ptr_tbaseed.basic);
    // The current count is passed as the position, so the new source goes at the end: with 3
    // sources it becomes index 3 and the existing indices stay valid.
    auto* cell = static_cast<zu_tbaseedbasic*>(zu_array_insertcelldebug(
        &ptr_tbaseed.nbbasic, data, int32_t(sizeof(zu_tbaseedbasic)), ptr_tbaseed.nbbasic, kBaseedSource, __LINE__));
    if (!cell) return;
    cell->texteditor = zu_winbox_texteditornew();
    zu_winbox_texteditorsetname(cell->texteditor, "New basic");
}

int32_t zu_baseed_getnbbasic() { return ptr_tbaseed.nbbasic; }

// Linear search where the first match wins, so a second source with the same name cannot be
// reached this way. Records without a document are skipped.
zu_ttexteditor* zu_baseed_getnamedbasic(const char* name)
{
    if (!name) return nullptr;
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        zu_ttexteditor* document = ptr_tbaseed.basic[i].texteditor;
        if (document && zu_str_cmpcase(zu_winbox_texteditorgetname(document), name) == 0) return document;
    }
    return nullptr;
}

zu_ttexteditor* zu_baseed_getindexedbasic(int32_t index)
{
    const zu_tbaseedbasic* b = basicat(index);
    return b ? b->texteditor : nullptr;
}

// Hands the document over to the record, which keeps the pointer itself. A bad index or a null
// document leaves the record as it was.
void zu_baseed_setindexedbasic(int32_t index, zu_ttexteditor* document)
{
    zu_tbaseedbasic* b = basicat(index);
    if (!b || !document) return;
    zu_winbox_texteditorcrunch(document, 2);
    b->texteditor = document;
}

// ---- flags, strings, cursor and object code ----

namespace {

// Changes one bit and leaves the others alone: a flag of 5 with bit 4 switched off becomes 5 & ~4
// = 1. A bad index does nothing.
void basic_setbit(int32_t index, int32_t bit, bool on)
{
    if (zu_tbaseedbasic* b = basicat(index)) b->flag = on ? (b->flag | bit) : (b->flag & ~bit);
}
// Returns exactly 1 or 0, not the masked bit. A bad index also gives 0, so the caller cannot tell
// it from a cleared flag.
int32_t basic_getbit(int32_t index, int32_t bit)
{
    const zu_tbaseedbasic* b = basicat(index);
    return b && (b->flag & bit) ? 1 : 0;
}
// The name lives in the document, not in the record, so a source without a document has an empty
// name. The pointer comes from that document; use it before the document is freed.
const char* basic_name(const zu_tbaseedbasic& b) { return b.texteditor ? zu_winbox_texteditorgetname(b.texteditor) : ""; }

// The index argument, or the source chosen in the list (-1 when cancelled).
int32_t basic_choose(int32_t index, const char* title)
{
    // Only -1 opens the list. Another index outside the array comes back as -1 without asking, so
    // callers need just one test for a negative result.
    if (index != -1) return basicat(index) ? index : -1;
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        const zu_tbaseedbasic& b = ptr_tbaseed.basic[i];
        std::string text = basic_name(b);
        if (b.flag & ZU_BASEED_BASICRECOMPILE) {
            // Pads the name to 59 characters so that the marks line up in one column. "New basic"
            // has 9 characters and gets 50 spaces; a name longer than 59 is cut, in the list only.
            text.resize(59, ' ');
            text += "(*)";
        }
        // The entry's id is the array index, which lets the selection result be used directly as
        // an index below.
        zu_winbox_addselect(i, text.c_str(), 0);
    }
    int32_t id = 0;
    char text[ZU_BASEED_TEXTSIZE] = {};
    const int32_t chosen = zu_winbox_select(title, &id, text, -1, -1, 0);
    // The selection is checked against the array again, so a cancelled list, or an empty one, ends
    // as -1.
    return basicat(chosen) ? chosen : -1;
}

// Pointer and size are reset together, so a record without object code has null and 0, and a
// second call does nothing.
void basic_freeobject(zu_tbaseedbasic& b)
{
    if (b.object) zu_mem_deallocdebug(b.object, kBaseedSource, __LINE__);
    b.object = nullptr;
    b.objectsize = 0;
}

// The outside text file of a source: its location, else (without a kox
// name) the file named like the document; empty when there is none.
std::string basic_textfile(const zu_tbaseedbasic& b)
{
    if (b.location[0]) return b.location;
    // A source with a kox name and no location exists outside only as object code. The empty
    // result tells the import to skip the text part.
    if (b.koxname[0]) return "";
    return basic_name(b);
}

void basic_warning() { zu_report_printcolor("Warning, file not found!", zu_color::kRed); }

// Replaces the document the source holds (freed) by this one.
void basic_store(zu_tbaseedbasic& b, zu_ttexteditor* document)
{
    // The comparison keeps a document that is already in the record from being freed and then
    // stored again. After the call the record owns the document, and the caller must not free it.
    if (b.texteditor && b.texteditor != document) zu_winbox_texteditorfree(b.texteditor);
    b.texteditor = document;
}

}  // namespace

// The flag functions accept any index: with a bad one the setters do nothing and the getters
// return 0.
void zu_baseed_basicsetflagcompile(int32_t index) { basic_setbit(index, ZU_BASEED_BASICCOMPILE, true); }
void zu_baseed_basicresetflagcompile(int32_t index) { basic_setbit(index, ZU_BASEED_BASICCOMPILE, false); }
int32_t zu_baseed_basicgetflagcompile(int32_t index) { return basic_getbit(index, ZU_BASEED_BASICCOMPILE); }
void zu_baseed_basicsetflagrecompile(int32_t index) { basic_setbit(index, ZU_BASEED_BASICRECOMPILE, true); }
void zu_baseed_basicresetflagrecompile(int32_t index) { basic_setbit(index, ZU_BASEED_BASICRECOMPILE, false); }
int32_t zu_baseed_basicgetflagrecompile(int32_t index) { return basic_getbit(index, ZU_BASEED_BASICRECOMPILE); }
void zu_baseed_basicsetflagautosave(int32_t index) { basic_setbit(index, ZU_BASEED_BASICAUTOSAVE, true); }
void zu_baseed_basicresetflagautosave(int32_t index) { basic_setbit(index, ZU_BASEED_BASICAUTOSAVE, false); }
int32_t zu_baseed_basicgetflagautosave(int32_t index) { return basic_getbit(index, ZU_BASEED_BASICAUTOSAVE); }
int32_t zu_baseed_basicgetflagprecompiledheader(int32_t index) { return basic_getbit(index, ZU_BASEED_BASICPCH); }
void zu_baseed_basicsetflagprecompiledheader(int32_t index, int32_t on)
{
    basic_setbit(index, ZU_BASEED_BASICPCH, on != 0);
}

// Returns the record's own buffer, so the text changes with the next set call or with an edit in
// the property window. Null means a bad index, while an unset level is an empty string.
const char* zu_baseed_basicgetlevel(int32_t index)
{
    const zu_tbaseedbasic* b = basicat(index);
    return b ? b->level : nullptr;
}
void zu_baseed_basicsetlevel(int32_t index, const char* text)
{
    if (zu_tbaseedbasic* b = basicat(index)) zu_baseed_copyname(b->level, text);
}
const char* zu_baseed_basicgetkoxname(int32_t index)
{
    const zu_tbaseedbasic* b = basicat(index);
    return b ? b->koxname : nullptr;
}
void zu_baseed_basicsetkoxname(int32_t index, const char* text)
{
    if (zu_tbaseedbasic* b = basicat(index)) zu_baseed_copyname(b->koxname, text);
}
const char* zu_baseed_basicgetlocation(int32_t index)
{
    const zu_tbaseedbasic* b = basicat(index);
    return b ? b->location : nullptr;
}
void zu_baseed_basicsetlocation(int32_t index, const char* text)
{
    if (zu_tbaseedbasic* b = basicat(index)) zu_baseed_copyname(b->location, text);
}

// Either output may be null. With a bad index both are left untouched, so callers should
// initialise them first.
void zu_baseed_basicgetpos(int32_t index, int32_t* line, int32_t* column)
{
    const zu_tbaseedbasic* b = basicat(index);
    if (!b) return;
    if (line) *line = b->cursorline;
    if (column) *column = b->cursorcolumn;
}
void zu_baseed_basicsetpos(int32_t index, int32_t line, int32_t column)
{
    if (zu_tbaseedbasic* b = basicat(index)) {
        b->cursorline = line;
        b->cursorcolumn = column;
    }
}

// Lends the object code without copying it: the record still owns the block, and the address is
// stale once the object is replaced or freed.
void zu_baseed_basicgetobject(int32_t index, int32_t* size, void** address)
{
    const zu_tbaseedbasic* b = basicat(index);
    if (!b) return;
    if (size) *size = b->objectsize;
    if (address) *address = b->object;
}
// The record takes over the block as it is and later releases it through zu_mem, so it must come
// from that allocator and the caller must not free it.
void zu_baseed_basicsetobject(int32_t index, int32_t size, void* address)
{
    zu_tbaseedbasic* b = basicat(index);
    if (!b) return;
    // Passing the block already held only updates its size; freeing it here would leave the record
    // with a dead pointer.
    if (b->object && b->object != address) basic_freeobject(*b);
    b->object = size > 0 ? address : nullptr;
    // A null address forces the size to 0, so the size is positive only when there is a block
    // behind it.
    b->objectsize = size > 0 && address ? size : 0;
}
void zu_baseed_basicfreeobject(int32_t index)
{
    if (zu_tbaseedbasic* b = basicat(index)) basic_freeobject(*b);
}

// ---- list operations ----

void zu_baseed_newbasic()
{
    zu_baseed_insertbasic();
    // The new source was appended, so its index is the count minus one: going from 1 source to 2
    // opens the window for index 1.
    zu_baseed_basicproperty(ptr_tbaseed.nbbasic - 1);
}

void zu_baseed_deletebasic(int32_t index)
{
    index = basic_choose(index, "Select basic to delete");
    if (index < 0) return;
    zu_tbaseedbasic& b = ptr_tbaseed.basic[index];
    // The document and the object code hang from the record by pointer, so they are released
    // before the cell goes. After the deletion b must not be used, since it refers to a place in
    // the array.
    if (b.texteditor) zu_winbox_texteditorfree(b.texteditor);
    basic_freeobject(b);
    auto* data = reinterpret_cast<void**>(&ptr_tbaseed.basic);
    zu_array_deletecelldebug(&ptr_tbaseed.nbbasic, data, int32_t(sizeof(zu_tbaseedbasic)), index, kBaseedSource,
                             __LINE__);
}

void zu_baseed_replacebasic(int32_t index)
{
    index = basic_choose(index, "Select basic to replace");
    if (index < 0) return;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select basic", "*", name, -1, -1);
    // A cancelled selection leaves the name empty. That case, an empty file and a failed load all
    // return before the old document is touched.
    if (!name[0] || zu_file_getsize(name) == 0) return;
    zu_ttexteditor* loaded = zu_winbox_texteditorloadtxt(name);
    if (!loaded) return;
    zu_tbaseedbasic& b = ptr_tbaseed.basic[index];
    // The new text takes over the old document's name, which includes and lookups rely on. This
    // must come before basic_store, which frees the document the name is read from.
    zu_winbox_texteditorsetname(loaded, basic_name(b));
    zu_winbox_texteditorcrunch(loaded, 2);
    basic_store(b, loaded);
    b.flag |= ZU_BASEED_BASICRECOMPILE;
}

// ---- the text edit ----

namespace {

// Edits a copy, so the stored document stays intact until the user agrees to save. On saving, the
// copy becomes the record's document; otherwise it is freed.
void basic_edit(int32_t index)
{
    zu_tbaseedbasic* b = basicat(index);
    if (!b) return;
    zu_ttexteditor* copy = nullptr;
    // With autosave the outside file takes precedence over the document in the record: first the
    // location, then a file named like the source. If neither has content or the load fails, copy
    // stays null and the stored document is used.
    if (b->flag & ZU_BASEED_BASICAUTOSAVE) {
        std::string file;
        if (b->location[0] && zu_file_getsize(b->location) != 0) file = b->location;
        else if (zu_file_getsize(basic_name(*b)) != 0) file = basic_name(*b);
        if (!file.empty()) copy = zu_winbox_texteditorloadtxt(file.c_str());
    }
    if (!copy) copy = b->texteditor ? zu_winbox_texteditorcopy(b->texteditor) : zu_winbox_texteditornew();
    // The cursor has to be handed over before the editor opens. Both cursor calls take the column
    // first and then the line, the reverse of zu_baseed_basicsetpos.
    zu_winbox_texteditorsetstartupcursor(b->cursorcolumn, b->cursorline);
    // Only the copy is deciphered for editing; the document in the record keeps its present form,
    // also when the edit is discarded.
    zu_winbox_texteditordecrypt(copy, ptr_tbaseed.password);
    zu_winbox_texteditor("Basic", &copy, -1, -1, -1, -1, 0);
    // The record is looked up again after the editor returns instead of trusting the earlier
    // pointer. If the index is no longer valid, the question is skipped and the copy is freed.
    b = basicat(index);
    if (!b || zu_winbox_request("Do you want to save your modifications?", -1, -1) != 0) {
        zu_winbox_texteditorfree(copy);
        return;
    }
    // Enciphering comes before both the store and the autosave below, so the record and the
    // outside file get the text in the same form.
    zu_winbox_texteditorencrypt(copy, ptr_tbaseed.password);
    zu_winbox_texteditorcrunch(copy, 2);
    // The name is read from the old document, so it must be set before basic_store frees that one.
    // A name changed inside the editor is therefore overwritten here.
    zu_winbox_texteditorsetname(copy, basic_name(*b));
    zu_winbox_texteditorgetstartupcursor(&b->cursorcolumn, &b->cursorline);
    basic_store(*b, copy);
    b->flag |= ZU_BASEED_BASICRECOMPILE;
    if (b->flag & ZU_BASEED_BASICAUTOSAVE) {
        // Saves to the location if there is one, even when the text was loaded from the file named
        // like the source because the location had no content.
        const std::string file = b->location[0] ? b->location : basic_name(*b);
        zu_winbox_texteditorsavetxt(copy, file.c_str());
        zu_winbox_texteditorcrunch(copy, 2);
    }
}

}  // namespace

void zu_baseed_editbasic(int32_t index)
{
    index = basic_choose(index, "Select basic to edit");
    if (index >= 0) basic_edit(index);
}

// ---- the property window ----

void zu_baseed_basicproperty(int32_t index)
{
    // A caller passing -1 gets the list first. From here on the index is valid, and the window
    // works on that one record until it is closed.
    index = basic_choose(index, "Select basic to edit");
    if (index < 0) return;
    zu_tbitmap* bitmap = zu_winbox_windowcreatebitmap("Kos basic property", 300, 79, nullptr, zu_winbox_getcolor1(),
                                                      zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = bitmap ? zu_winbox_windowcreate("Kos basic property", bitmap, nullptr, 0, -1, -1) : nullptr;
    if (!w) return;
    zu_tbaseedbasic* b = &ptr_tbaseed.basic[index];
    char name[ZU_BASEED_TEXTSIZE];
    // The name belongs to the document, so the window edits a local copy, which the loop writes
    // back through texteditorsetname.
    zu_baseed_copyname(name, basic_name(*b));
    // The window edits the record's own buffers and flag word; a list change
    // cannot happen while it is open.
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, name, 0);
    zu_winbox_windowcreatecharinputressource(w, "Level", "Level", 2, 14, 64, b->level, 0);
    zu_winbox_windowcreatecharinputressource(w, "Kox name", "Kox name", 2, 26, 64, b->koxname, 0);
    zu_winbox_windowcreatecharinputressource(w, "Location", "Location", 2, 38, 64, b->location, 0);
    // The four check boxes share one flag word, each with its own bit as mask, so a click takes
    // effect in the record at once and there is no cancel.
    zu_winbox_windowcreatecheckboxressource(w, "Compile", "Compile", 2, 50, ZU_BASEED_BASICCOMPILE, 0, &b->flag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Precompiled header", "Precompiled header", 64, 50, ZU_BASEED_BASICPCH,
                                            0, &b->flag, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Recompile", "Recompile", 2, 60, ZU_BASEED_BASICRECOMPILE, 0, &b->flag,
                                            0);
    zu_winbox_windowcreatecheckboxressource(w, "Autosave", "Autosave", 2, 70, ZU_BASEED_BASICAUTOSAVE, 0, &b->flag, 0);
    zu_winbox_windowcreatebuttonressource(w, "Edit", "Edit", nullptr, 278, 54, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Import object code", "Import object code", nullptr, 64, 67, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Export object code", "Export object code", nullptr, 143, 67, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Remove object code", "Remove object code", nullptr, 222, 67, 0, 0, 0);
    zu_winbox_windowdisplay(w);
    // A result of -1 ends the loop; any other result runs through the tests below, then refreshes
    // the name and redraws.
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        b = &ptr_tbaseed.basic[index];
        if (zu_winbox_windowtestressource(w, "Name") && b->texteditor) zu_winbox_texteditorsetname(b->texteditor, name);
        // The edit may replace and free the document, so nothing taken from b->texteditor before
        // this call may be used after it.
        if (zu_winbox_windowtestressource(w, "Edit")) basic_edit(index);
        if (zu_winbox_windowtestressource(w, "Import object code")) {
            char file[ZU_BASEED_TEXTSIZE] = {};
            zu_winbox_fileselect("Load kox", "kox", file, -1, -1);
            int32_t size = 0;
            void* code = file[0] ? zu_baseed_readwhole(file, "zu_baseed_basicproperty", kBaseedSource, &size) : nullptr;
            if (code) {
                // The old object code is freed only once the new file has been read, so a
                // cancelled selection or a failed read keeps it. The record then owns the buffer
                // that was read.
                basic_freeobject(*b);
                b->object = code;
                b->objectsize = size;
            }
        }
        if (zu_winbox_windowtestressource(w, "Export object code") && b->object && b->objectsize > 0) {
            char file[ZU_BASEED_TEXTSIZE] = {};
            zu_winbox_fileselect("Save kox", "kox", file, -1, -1);
            if (file[0]) zu_baseed_writewhole(file, b->object, b->objectsize);
        }
        if (zu_winbox_windowtestressource(w, "Remove object code")) basic_freeobject(*b);
        // Reloads the buffer from the document, which is what counts. For a source without a
        // document, a typed name is cleared again here.
        zu_baseed_copyname(name, basic_name(*b));
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
}

// ---- password, encipher and decipher ----

void zu_baseed_basicsetpassword(const char* password)
{
    // A non-empty password is stored without asking; null or an empty one opens the dialog, which
    // works directly on the stored buffer. Documents are not touched here, so those already
    // enciphered keep the form the previous password gave them.
    if (password && password[0]) {
        zu_baseed_copyname(ptr_tbaseed.password, password);
        return;
    }
    zu_winbox_passwordmodify("Set basic password", ptr_tbaseed.password, -1, -1);
}

namespace {

// Runs every document through the cipher in place and crunches it afterwards. The recompile bits
// stay as they are. Without a progress window the work is done all the same.
void basic_cipherall(bool encipher)
{
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const char* text = encipher ? "Encrypting basic..." : "Decrypting basic...";
    if (w) zu_winbox_progress(w, text, 0, 0);
    const int32_t n = ptr_tbaseed.nbbasic;
    for (int32_t i = 0; i < n; ++i) {
        // Progress runs from 0 to 256. Multiplying first keeps the integer division useful: source
        // 2 of 4 gives 2 * 256 / 4 = 128, where 2 / 4 would be 0. With no sources the loop body
        // does not run, so n is not 0 here.
        if (w) zu_winbox_progress(w, text, 0, i * 256 / n);
        zu_ttexteditor* doc = ptr_tbaseed.basic[i].texteditor;
        if (encipher) zu_winbox_texteditorencrypt(doc, ptr_tbaseed.password);
        else zu_winbox_texteditordecrypt(doc, ptr_tbaseed.password);
        zu_winbox_texteditorcrunch(doc, 2);
    }
    if (w) {
        zu_winbox_progress(w, text, 0, 256);
        zu_winbox_uninstallprogress(w);
    }
}

}  // namespace

void zu_baseed_basicencryptall() { basic_cipherall(true); }
void zu_baseed_basicdecryptall() { basic_cipherall(false); }

// ---- outside files ----

void zu_baseed_basicimportone(int32_t index)
{
    zu_tbaseedbasic* b = basicat(index);
    if (!b) return;
    // Object code and text are imported independently: a missing kox file only prints the warning,
    // and the text is still tried.
    if (b->koxname[0]) {
        zu_kostools_print((std::string("Importing ") + b->koxname + "...").c_str());
        int32_t size = 0;
        void* code = zu_baseed_readwhole(b->koxname, "zu_baseed_basicimport", kBaseedSource, &size);
        if (code) {
            // Reached only after a successful read, so a missing file leaves the old object code
            // in place.
            basic_freeobject(*b);
            b->object = code;
            b->objectsize = size;
        } else {
            basic_warning();
        }
    }
    const std::string file = basic_textfile(*b);
    if (file.empty()) return;
    zu_kostools_print((std::string("Importing ") + basic_name(*b) + "...").c_str());
    zu_ttexteditor* loaded = zu_file_getsize(file.c_str()) != 0 ? zu_winbox_texteditorloadtxt(file.c_str()) : nullptr;
    if (!loaded) {
        basic_warning();
        return;
    }
    // Done while the old document still exists, because basic_store below may free the one that
    // supplies the name.
    zu_winbox_texteditorsetname(loaded, basic_name(*b));
    // Only a text that differs replaces the document and asks for a recompile. This lets each
    // build import the autosave sources without recompiling the unchanged ones.
    if (zu_winbox_texteditorcmp(loaded, b->texteditor) != 0) {
        zu_winbox_texteditorcrunch(loaded, 2);
        basic_store(*b, loaded);
        b->flag |= ZU_BASEED_BASICRECOMPILE;
    } else {
        zu_winbox_texteditorcrunch(b->texteditor, 2);
        // The record keeps its own document here, so the loaded one has no owner and is freed.
        zu_winbox_texteditorfree(loaded);
    }
}

void zu_baseed_basicexportone(int32_t index)
{
    zu_tbaseedbasic* b = basicat(index);
    if (!b) return;
    // The text is skipped only for a source with a kox name and no location, the same rule as in
    // basic_textfile. With both set, the text and the object code are written, each to its own
    // file.
    if (!(b->koxname[0] && !b->location[0])) {
        zu_kostools_print((std::string("Exporting ") + basic_name(*b) + "...").c_str());
        const std::string file = b->location[0] ? b->location : basic_name(*b);
        zu_winbox_texteditorsavetxt(b->texteditor, file.c_str());
        zu_winbox_texteditorcrunch(b->texteditor, 2);
    }
    // Object code is written only under a kox name; code compiled from text stays in the project.
    if (b->koxname[0] && b->object && b->objectsize > 0) {
        zu_kostools_print((std::string("Exporting ") + b->koxname + "...").c_str());
        zu_baseed_writewhole(b->koxname, b->object, b->objectsize);
    }
}

void zu_baseed_basicimport(int32_t index)
{
    index = basic_choose(index, "Select basic to import");
    if (index >= 0) zu_baseed_basicimportone(index);
}

void zu_baseed_basicexport(int32_t index)
{
    index = basic_choose(index, "Select basic to export");
    if (index >= 0) zu_baseed_basicexportone(index);
}

void zu_baseed_basicimportall()
{
    zu_kostools_print("");
    zu_kostools_print("Importing all basic...");
    // A source whose file is missing prints its warning and the loop goes on, so one failure does
    // not stop the rest.
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) zu_baseed_basicimportone(i);
}

void zu_baseed_basicexportall()
{
    zu_kostools_print("");
    zu_kostools_print("Exporting all basic...");
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) zu_baseed_basicexportone(i);
}
