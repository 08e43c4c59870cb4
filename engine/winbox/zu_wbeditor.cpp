// The window editor's design and its resource script (see zu_wbeditor.h).
#include "zu_wbeditor.h"

#include <cstring>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_version.h"
#include "zu_winbox.h"

namespace {

// Holds a window design in memory and moves it to and from a text script of keyword(value) lines.
// Reading looks for the keywords one after the other in the order in which the writer puts them
// out, so reader and writer must change together. Two tables drive both the script and the
// clean-up of resources: one gives each kind its names and default fields, the other gives each
// field its keyword. Saving puts the script and the generated C and kos code into one file, and
// loading needs only the script part. Resources live in one array owned by the design, whose
// pointer and count are updated together.
constexpr char kWbeditorSource[] = "zu_wbeditor";
// Scripts up to this size are read whole before their lines are taken.
constexpr int32_t kWbeditorWholeRead = 64 << 20;

// One row per kind of resource. A null default does double duty: it marks the field as unused,
// which zu_wbeditor_fieldused() reports and zu_wbeditor_normalize() acts on.
struct wbed_Kind {
    const char* name;
    const char* suffix;
    // The default of every field the kind uses; null where it does not.
    const char* defaults[ZU_WBEDITOR_NBFIELD];
};

// name text bitmap sizex sizey min max ptrmin ptrmax mask comp long char inertia alpha red green blue shortcut
#define N nullptr
// A row's index is the type number stored in scripts, so inserting or moving a row changes the
// meaning of files already saved. The columns follow the field indices, in the same order as
// wbed_kFieldKeywords.
const wbed_Kind wbed_kKinds[ZU_WBEDITOR_NBKIND] = {
    {"Text", "textressource", {"Name", "Text", N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Checkbox", "checkboxressource", {"Name", "Text", N, N, N, N, N, N, N, "0", "0", "&value", N, N, N, N, N, N, "0"}},
    {"Invcheckbox", "invcheckboxressource",
     {"Name", "Text", N, N, N, N, N, N, N, "0", "0", "&value", N, N, N, N, N, N, "0"}},
    {"Button", "buttonressource", {"Name", "Text", "0", "0", "0", N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Invisiblebutton", "invisiblebuttonressource",
     {"Name", N, "0", "16", "16", N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Intinput", "intinputressource", {"Name", N, N, "5", N, "0", "65535", N, N, N, N, "&value", N, N, N, N, N, N, "0"}},
    {"Charinput", "charinputressource", {"Name", N, N, "64", N, N, N, N, N, N, N, N, "name", N, N, N, N, N, "0"}},
    {"Line", "lineressource", {"Name", N, N, "64", N, N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Color", "colorressource",
     {"Name", "Text", N, N, N, N, N, N, N, N, N, N, N, N, "&alphavalue", "&redvalue", "&greenvalue", "&bluevalue",
      "0"}},
    {"Box", "boxressource", {"Name", N, N, "64", "64", N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Blackbox", "blackboxressource", {"Name", N, N, "64", "64", N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Whitebox", "whiteboxressource", {"Name", N, N, "64", "64", N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Groupbox", "groupboxressource", {"Name", N, N, "64", "64", N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Hscroller", "hscrollerressource",
     {"Name", N, N, N, N, N, N, "&valuemin", "&valuemax", N, "10 (fast)", "&value", N, "&inertia", N, N, N, N, "0"}},
    {"Vscroller", "vscrollerressource",
     {"Name", N, N, N, N, N, N, "&valuemin", "&valuemax", N, "10 (fast)", "&value", N, "&inertia", N, N, N, N, "0"}},
    {"Simplebutton", "simplebuttonressource", {"Name", N, N, "0", "0", N, N, N, N, N, N, N, N, N, N, N, N, N, "0"}},
    {"Charinputpassword", "charpasswordinputressource",
     {"Name", N, N, "64", N, N, N, N, N, N, N, N, "name", N, N, N, N, N, "0"}},
    {"Togglebutton", "togglebuttonressource",
     {"Name", "Text", N, N, N, N, N, N, N, "0", "0", "&value", N, N, N, N, N, N, "0"}},
    {"Invtogglebutton", "invtogglebuttonressource",
     {"Name", "Text", N, N, N, N, N, N, N, "0", "0", "&value", N, N, N, N, N, N, "0"}},
    {"Slider", "sliderressource", {"Name", N, N, N, N, "0", "7", N, N, N, N, "&value", N, N, N, N, N, N, "0"}},
    {"Spinner", "spinnerressource", {"Name", N, N, N, N, "0", "7", N, N, N, N, "&value", N, N, N, N, N, N, "0"}},
    {"Droplist", "droplistressource", {"Name", N, N, N, N, N, N, N, N, N, N, N, "listname", N, N, N, N, N, "0"}},
    {"Custombutton", "custombuttonressource", {"Name", N, N, N, N, N, N, N, N, N, N, "0", N, N, N, N, N, N, "0"}},
};
#undef N

// Indexed by field number. The resource reader and the script writer both walk this table from
// first to last, which keeps their order the same.
const char* const wbed_kFieldKeywords[ZU_WBEDITOR_NBFIELD] = {
    "wbeditor_resourcename",    "wbeditor_resourcetext",    "wbeditor_resourcebitmap",  "wbeditor_resourcesizex",
    "wbeditor_resourcesizey",   "wbeditor_resourcemin",     "wbeditor_resourcemax",     "wbeditor_resourceptrmin",
    "wbeditor_resourceptrmax",  "wbeditor_resourcemask",    "wbeditor_resourcecomp",    "wbeditor_resourcelong",
    "wbeditor_resourcechar",    "wbeditor_resourceinertia", "wbeditor_resourcealpha",   "wbeditor_resourcered",
    "wbeditor_resourcegreen",   "wbeditor_resourceblue",    "wbeditor_resourceshortcut",
};

// Types are taken from a script without a check, so code that indexes the kind table with a
// resource's type has to ask here first.
bool wbed_validkind(int32_t kind) { return kind >= 0 && kind < ZU_WBEDITOR_NBKIND; }

// ---- the script's lines ----

// Characters of a line, its line feed included.
constexpr size_t wbed_kLineMax = ZU_KOS_LINEMAX;

void wbed_put(int32_t handle, const std::string& line)
{
    if (!line.empty()) zu_file_write(handle, line.data(), int32_t(line.size()));
}

void wbed_numberline(int32_t handle, const char* keyword, int32_t value)
{
    char number[32];
    zu_str_inttodec(number, value);
    wbed_put(handle, std::string(keyword) + "(" + number + ")\n");
}

// keyword("value")\n with a quote of the value doubled; a value too long for
// the line is cut (never inside a doubled quote), the closing quote and
// parenthesis kept.
void wbed_textline(int32_t handle, const char* keyword, const char* value)
{
    std::string line = std::string(keyword) + "(\"";
    // The room is what the opening part and the value may fill together, so the three closing
    // characters fit even after a cut.
    const size_t room = wbed_kLineMax - 3;  // closing quote, parenthesis, line feed
    for (const char* c = value; *c; c++) {
        // A quote needs two characters. With only one left the loop stops before it, so a doubled
        // quote is written whole or not at all: a"b becomes a""b.
        const size_t need = *c == '"' ? 2 : 1;
        if (line.size() + need > room) break;
        line.append(need, *c);
    }
    line += "\")\n";
    wbed_put(handle, line);
}

std::string wbed_rule(int32_t n) { return "/* " + std::string(size_t(n), '=') + " */\n"; }

// ---- the reader ----

struct wbed_Reader {
    // Shared by both ways of reading: position and line serve the buffer and the file alike, and
    // only the choice of bytes decides between them. The buffer behind bytes belongs to the caller
    // and must stay in place while the reader is used.
    int32_t handle;
    int32_t end;
    const uint8_t* bytes = nullptr;  // the file read whole, or null to read it line by line
    int32_t position = 0;
    char line[ZU_WBEDITOR_TEXTSIZE] = {};
    char keyword[ZU_WBEDITOR_TEXTSIZE] = {};
    char value[ZU_WBEDITOR_TEXTSIZE] = {};

    // Reads lines until one with the keyword: 1 with its value in value, 0
    // at the end of the file.
    bool seek(const char* wanted)
    {
        // Goes forward only. Lines with another keyword are passed over for good, so asking for a
        // keyword that is absent uses up the rest of the file and later searches fail as well.
        while ((bytes ? zu_kos_readbufferline(bytes, end, line, &position)
                      : zu_kos_readline(handle, end, line, &position)) == 0) {
            if (zu_kos_getfield(keyword, line, 0) < 0) continue;
            if (zu_str_cmpcase(keyword, wanted) != 0) continue;
            // A keyword without an argument still counts as found, with an empty value.
            if (zu_kos_getfield(value, line, 1) < 0) value[0] = 0;
            return true;
        }
        return false;
    }
    // Converts the value of the last successful seek; the next seek overwrites it.
    int32_t number() const { return zu_str_dectoint(value); }
};

void wbed_readresources(zu_twbeditor* design, wbed_Reader& r, int32_t count, int32_t filesize)
{
    if (count <= 0) return;
    // A resource takes many bytes of script, so a count above the file's size cannot be true.
    // Refusing it here keeps a damaged number from asking for a huge array.
    if (count > filesize) {
        zu_report_printcolor("zu_winbox_windoweditor() error: resource count above the file's size!",
                             zu_color::kRed);
        return;
    }
    void* data = nullptr;
    int32_t n = 0;
    if (zu_array_createdebug(&n, &data, int32_t(sizeof(zu_twbeditorresource)), count, kWbeditorSource, __LINE__) ==
        nullptr) {
        zu_report_outofmemory("zu_winbox_windoweditor()");
        return;
    }
    // The array is attached to the design before it is filled, so the design owns it even when a
    // return below leaves early.
    design->nbresource = n;
    design->resources = static_cast<zu_twbeditorresource*>(data);
    for (int32_t i = 0; i < n; i++) {
        zu_twbeditorresource& res = design->resources[i];
        // A script that ends early stops the filling here: the cells read so far keep their values
        // and the count stays as it was allocated.
        if (!r.seek("wbeditor_resourcetype")) return;
        res.type = r.number();
        if (!r.seek("wbeditor_resourceposx")) return;
        res.posx = r.number();
        if (!r.seek("wbeditor_resourceposy")) return;
        res.posy = r.number();
        for (int32_t f = 0; f < ZU_WBEDITOR_NBFIELD; f++) {
            if (!r.seek(wbed_kFieldKeywords[f])) return;
            zu_str_copy(res.field[f], r.value);
        }
    }
}

}  // namespace

const char* zu_wbeditor_typename(int32_t kind) { return wbed_validkind(kind) ? wbed_kKinds[kind].name : ""; }

// Answers the first kind whose name matches, or -1 for an unknown or null name. The index is the
// type number that resources carry.
int32_t zu_wbeditor_typeindex(const char* name)
{
    for (int32_t k = 0; k < ZU_WBEDITOR_NBKIND; k++)
        if (name && zu_str_cmpcase(name, wbed_kKinds[k].name) == 0) return k;
    return -1;
}

const char* zu_wbeditor_creatorsuffix(int32_t kind) { return wbed_validkind(kind) ? wbed_kKinds[kind].suffix : ""; }

const char* zu_wbeditor_fieldkeyword(int32_t field)
{
    return field >= 0 && field < ZU_WBEDITOR_NBFIELD ? wbed_kFieldKeywords[field] : "";
}

// Answers 1 when the kind has a default for the field, and 0 for a kind or field out of range.
int32_t zu_wbeditor_fieldused(int32_t kind, int32_t field)
{
    if (!wbed_validkind(kind) || field < 0 || field >= ZU_WBEDITOR_NBFIELD) return 0;
    return wbed_kKinds[kind].defaults[field] != nullptr ? 1 : 0;
}

void zu_wbeditor_freeresources(zu_twbeditor* design)
{
    if (design == nullptr) return;
    void* data = design->resources;
    zu_array_freedebug(&design->nbresource, &data, kWbeditorSource, __LINE__);
    // With pointer and count both reset, the design is a valid empty one and can be filled or
    // freed again.
    design->resources = nullptr;
    design->nbresource = 0;
}

// Gives back the resources first, then sets the default size and empties the names. With an empty
// file name, the next zu_wbeditor_save() asks for a path.
void zu_wbeditor_clear(zu_twbeditor* design)
{
    if (design == nullptr) return;
    zu_wbeditor_freeresources(design);
    design->sizex = ZU_WBEDITOR_SIZEX;
    design->sizey = ZU_WBEDITOR_SIZEY;
    design->flag = 0;
    design->windowname[0] = design->ptrwindowname[0] = design->menuname[0] = design->bitmapname[0] = 0;
    design->filename[0] = 0;
}

// Appends at the end, since the insertion index is the current count. The array may move, so
// pointers to resources taken earlier must not be used afterwards; the returned cell is good until
// the next change of the array.
zu_twbeditorresource* zu_wbeditor_insertresource(zu_twbeditor* design)
{
    if (design == nullptr) return nullptr;
    void* data = design->resources;
    auto* cell = static_cast<zu_twbeditorresource*>(zu_array_insertcelldebug(
        &design->nbresource, &data, int32_t(sizeof(zu_twbeditorresource)), design->nbresource, kWbeditorSource,
        __LINE__));
    design->resources = static_cast<zu_twbeditorresource*>(data);
    return cell;
}

// An index out of range is ignored. The resources behind the deleted one move down by one index,
// so indices and pointers held elsewhere need refreshing.
void zu_wbeditor_deleteresource(zu_twbeditor* design, int32_t index)
{
    if (design == nullptr || index < 0 || index >= design->nbresource) return;
    void* data = design->resources;
    zu_array_deletecelldebug(&design->nbresource, &data, int32_t(sizeof(zu_twbeditorresource)), index,
                             kWbeditorSource, __LINE__);
    design->resources = static_cast<zu_twbeditorresource*>(data);
}

// Brings the fields in line with the resource's kind, for instance after its type has changed.
// Empty fields that the kind uses get their default, text already there is kept, and unused fields
// are emptied. A resource of unknown type is left alone.
void zu_wbeditor_normalize(zu_twbeditorresource* resource)
{
    if (resource == nullptr || !wbed_validkind(resource->type)) return;
    const wbed_Kind& kind = wbed_kKinds[resource->type];
    for (int32_t f = 0; f < ZU_WBEDITOR_NBFIELD; f++) {
        char* text = resource->field[f];
        if (kind.defaults[f] != nullptr) {
            if (text[0] == 0) zu_str_copy(text, kind.defaults[f]);
            continue;
        }
        // Kept although unused: the text of the kinds that do not name it,
        // the bitmap of the simple button.
        if (f == ZU_WBEDITOR_TEXT) continue;
        // Index 15 is the "Simplebutton" row of the kind table, so this number must follow if that
        // row moves.
        if (f == ZU_WBEDITOR_BITMAP && resource->type == 15) continue;
        text[0] = 0;
    }
}

void zu_wbeditor_normalizeall(zu_twbeditor* design)
{
    if (design == nullptr) return;
    for (int32_t i = 0; i < design->nbresource; i++) zu_wbeditor_normalize(&design->resources[i]);
}

// Compares content only: file names are left out, so the same design under two paths is equal. Two
// null pointers are equal, one null is not.
int32_t zu_wbeditor_equal(const zu_twbeditor* a, const zu_twbeditor* b)
{
    if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
    // The counts must agree before the loop below, which uses one index for both arrays.
    if (a->sizex != b->sizex || a->sizey != b->sizey || a->flag != b->flag || a->nbresource != b->nbresource)
        return 0;
    if (strcmp(a->windowname, b->windowname) || strcmp(a->ptrwindowname, b->ptrwindowname) ||
        strcmp(a->menuname, b->menuname) || strcmp(a->bitmapname, b->bitmapname))
        return 0;
    for (int32_t i = 0; i < a->nbresource; i++) {
        const zu_twbeditorresource& x = a->resources[i];
        const zu_twbeditorresource& y = b->resources[i];
        if (x.type != y.type || x.posx != y.posx || x.posy != y.posy) return 0;
        for (int32_t f = 0; f < ZU_WBEDITOR_NBFIELD; f++)
            if (strcmp(x.field[f], y.field[f])) return 0;
    }
    return 1;
}

// Answers -1 when the file cannot be opened or has no wbeditor_start line, and the design is then
// unchanged. Past that line the answer is 0 even if the script ends early; window settings it does
// not reach keep their earlier values.
int32_t zu_wbeditor_read(zu_twbeditor* design, const char* path)
{
    if (design == nullptr || path == nullptr || path[0] == 0) return -1;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(path, &size);
    if (handle < 0) return -1;
    wbed_Reader r{handle, size};
    // A script of a usual size is read whole in one go and its lines taken
    // from memory; one that cannot be is read line by line from the file.
    std::vector<uint8_t> whole;
    if (size > 0 && size <= kWbeditorWholeRead) {
        whole.resize(size_t(size));
        // A short or failed read leaves bytes null and goes back to the start of the file, so the
        // line reader begins at the first line.
        if (zu_file_read(handle, whole.data(), size) == size && zu_file_error == 0) r.bytes = whole.data();
        else zu_file_seek(handle, 0, ZU_FILE_SEEK_START);
    }
    if (!r.seek("wbeditor_start")) {
        zu_file_close(handle);
        return -1;
    }
    // From here the file is taken as a design.
    const int32_t version = r.number();
    // The old resources go only now that the file has proved to be a script; until here a failure
    // costs the user nothing.
    zu_wbeditor_freeresources(design);
    zu_str_copy(design->filename, path);
    const auto window = [&]() -> bool {
        if (!r.seek("wbeditor_sizex")) return false;
        // Both calls convert the same value, as no seek lies between them. Sizes below the minimum
        // are raised to it.
        design->sizex = r.number() < ZU_WBEDITOR_MINSIZE ? ZU_WBEDITOR_MINSIZE : r.number();
        if (!r.seek("wbeditor_sizey")) return false;
        design->sizey = r.number() < ZU_WBEDITOR_MINSIZE ? ZU_WBEDITOR_MINSIZE : r.number();
        // Scripts from before this version have no flag line. Looking for it there would run to
        // the end of the file and lose everything after it.
        if (version >= ZU_WBEDITOR_FLAGVERSION) {
            if (!r.seek("wbeditor_flag")) return false;
            design->flag = r.number();
        } else {
            design->flag = 0;
        }
        if (!r.seek("wbeditor_windowname")) return false;
        zu_str_copy(design->windowname, r.value);
        if (!r.seek("wbeditor_ptrwindowname")) return false;
        zu_str_copy(design->ptrwindowname, r.value);
        if (!r.seek("wbeditor_menuname")) return false;
        zu_str_copy(design->menuname, r.value);
        if (!r.seek("wbeditor_bitmapname")) return false;
        zu_str_copy(design->bitmapname, r.value);
        // Leaves the resource count in the reader's value, which the call below takes with
        // r.number().
        return r.seek("wbeditor_nbresource");
    };
    if (window()) wbed_readresources(design, r, r.number(), size);
    zu_file_close(handle);
    return 0;
}

// The handle stays open for the caller, which may add the generated code behind the script. The
// order of the lines is the one zu_wbeditor_read() expects.
void zu_wbeditor_writescript(const zu_twbeditor* design, int32_t handle)
{
    wbed_put(handle, wbed_rule(103) + "/* Window resource script written by the window editor; read back by its \"Load\". */\n" +
                    wbed_rule(103) + "\n");
    char version[32];
    zu_str_inttohex(version, zu_version::kNumber);
    wbed_put(handle, std::string("wbeditor_start(") + version + ")\n");
    wbed_numberline(handle, "wbeditor_sizex", design->sizex);
    wbed_numberline(handle, "wbeditor_sizey", design->sizey);
    wbed_numberline(handle, "wbeditor_flag", design->flag);
    wbed_textline(handle, "wbeditor_windowname", design->windowname);
    wbed_textline(handle, "wbeditor_ptrwindowname", design->ptrwindowname);
    wbed_textline(handle, "wbeditor_menuname", design->menuname);
    wbed_textline(handle, "wbeditor_bitmapname", design->bitmapname);
    // The count comes before the resources because the reader sizes its array from it.
    wbed_numberline(handle, "wbeditor_nbresource", design->nbresource);
    wbed_put(handle, "\n");
    for (int32_t i = 0; i < design->nbresource; i++) {
        const zu_twbeditorresource& res = design->resources[i];
        wbed_numberline(handle, "wbeditor_resourcetype", res.type);
        wbed_numberline(handle, "wbeditor_resourceposx", res.posx);
        wbed_numberline(handle, "wbeditor_resourceposy", res.posy);
        // All fields are written, including those the kind does not use, because the reader looks
        // for each keyword in turn and would otherwise run on into the next resource.
        for (int32_t f = 0; f < ZU_WBEDITOR_NBFIELD; f++) wbed_textline(handle, wbed_kFieldKeywords[f], res.field[f]);
        wbed_put(handle, "\n");
    }
    wbed_put(handle, "wbeditor_end()\n\n");
}

// The script goes first and the code after it. The design is not changed, and the answer is 0 only
// when the close succeeds.
int32_t zu_wbeditor_write(const zu_twbeditor* design, const char* path)
{
    if (design == nullptr || path == nullptr || path[0] == 0) return -1;
    const int32_t handle = zu_file_open(path, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return -1;
    zu_wbeditor_writescript(design, handle);
    zu_wbeditor_writec(design, handle);
    zu_wbeditor_writekos(design, handle);
    return zu_file_close(handle) == 0 ? 0 : -1;
}

// Same as zu_wbeditor_write() but without the resource script, for a file that holds just the
// generated code.
int32_t zu_wbeditor_writecode(const zu_twbeditor* design, const char* path)
{
    if (design == nullptr || path == nullptr || path[0] == 0) return -1;
    const int32_t handle = zu_file_open(path, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return -1;
    zu_wbeditor_writec(design, handle);
    zu_wbeditor_writekos(design, handle);
    return zu_file_close(handle) == 0 ? 0 : -1;
}

int32_t zu_wbeditor_load(zu_twbeditor* design)
{
    char path[ZU_WBEDITOR_TEXTSIZE] = {};
    zu_winbox_fileselect("Load resource", "rsc", path, -1, -1);
    // A cancelled selector leaves the path empty; the design is then untouched and the answer is
    // -1, as for a file that cannot be read.
    if (path[0] == 0) return -1;
    return zu_wbeditor_read(design, path);
}

int32_t zu_wbeditor_saveas(zu_twbeditor* design)
{
    if (design == nullptr) return -1;
    char path[ZU_WBEDITOR_TEXTSIZE] = {};
    zu_winbox_fileselect("Save resource", "rsc", path, -1, -1);
    if (path[0] == 0) return -1;
    // The chosen path becomes the design's own, so a later zu_wbeditor_save() goes there without
    // asking.
    zu_str_copy(design->filename, path);
    return zu_wbeditor_write(design, path);
}

int32_t zu_wbeditor_save(zu_twbeditor* design)
{
    if (design == nullptr) return -1;
    // Asks for a path when the design has none, and also when the file's size is reported as 0,
    // since there is then no earlier content to back up.
    if (design->filename[0] == 0 || zu_file_getsize(design->filename) == 0) return zu_wbeditor_saveas(design);
    // The backup must come before the write, which opens the same path for replacement.
    zu_file_backup(design->filename);
    return zu_wbeditor_write(design, design->filename);
}
