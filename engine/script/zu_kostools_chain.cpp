// Script tool chain: state, bindings of every module, loading and compiling
// by name, gathering sources, headers, compiled files, links, packs, data
// listings and the console progress lines. See zu_kostools.h.
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "zu_field.h"
#include "zu_hostmemory.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_kostools_ghz.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_modulesimports.h"
#include "zu_packfile.h"
#include "zu_plugin.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_syslog.h"

namespace {

// Gathering goes at most this many files deep.
constexpr int32_t kMaxDepth = 32;
// Bytes read from one line at most.
constexpr int32_t kLineBytes = 511;

// Where the lines of a gathered text come from: runs of lines of one file,
// in text order, and the number of lines gathered so far.
struct Origins {
    // Each run holds the text line where it starts, the matching line in its own file and a bare
    // pointer to that file's name. Lines that follow on are worked out by counting from the start.
    std::vector<zu_tkossourceorigin> runs;
    // The runs point into these strings, so the container must keep its elements in place while it
    // grows. A deque does at its ends; a vector would move short strings and leave the pointers
    // dangling.
    std::deque<std::string> files;  // the names as written, one per file gathered
    int32_t lines = 0;

    // One more line of the text: line n of the file named last in files.
    void note(int32_t n)
    {
        // Counted before use, so text lines are numbered from 1. The total has to match the number
        // of LF-ended lines in the gathered text.
        ++lines;
        const char* file = files.back().c_str();
        if (!runs.empty()) {
            const zu_tkossourceorigin& last = runs.back();
            // The run goes on while the file entry is the same and the line numbers advance
            // together. The names are compared by pointer, so a new entry with the same spelling
            // starts a new run.
            if (last.file == file && last.line + (lines - last.documentline) == n) return;
        }
        runs.push_back({lines, n, file});
    }
    bool severalfiles() const
    {
        // This compares pointers too. One file gathered twice has two entries and counts as
        // several, which is needed because its line numbers start again.
        for (const zu_tkossourceorigin& run : runs)
            if (run.file != runs.front().file) return true;
        return false;
    }
    // The runs' storage goes too: in a program whose allocation goes to the
    // engine's heaps, it must not outlive the compile that made it.
    void clear()
    {
        // Clearing the vector would keep its capacity; swapping with an empty temporary releases
        // it.
        std::vector<zu_tkossourceorigin>().swap(runs);
        files.clear();
        lines = 0;
    }
};

// source and origins describe the same text: zu_kostools_includekos extends both and the compiling
// functions clear both. Changing one alone would shift the reported lines.
struct Record {
    // Bit 0 is the one tested here: when set, the standard header is not loaded ahead of the
    // gathered source.
    uint32_t flag = 0;
    int32_t errors = 0;
    std::string source;  // the gathered source text
    Origins origins;     // where its lines come from
    int32_t consolecounter = 0;
    // The files being gathered, outermost first (lower case); the list's
    // room outlives a driver's life: outside the heaps.
    zu_hostvector<std::string> gathering;
};
// The record itself, in spite of its name, and not a pointer to one.
Record ptr_tkostools;

// zu_kostools_ginstall walks this list from first to last, so the position of a name is the order
// in which its bindings are installed.
const char* const kOrder[] = {
    "zu_kestrune", "zu_array", "zu_bitmap", "zu_crunch", "zu_crypt", "zu_driver", "zu_dsp", "zu_math",
    "zu_eng3d", "zu_fifo", "zu_file", "zu_filechunck", "zu_filememory", "zu_filevirtual", "zu_network",
    "zu_base", "zu_actor", "zu_physic", "zu_automat", "zu_model", "zu_player", "zu_localizer",
    "zu_projectile", "zu_eventbox", "zu_light", "zu_particle", "zu_liquid", "zu_videostream",
    "zu_animatedsprite", "zu_weapon", "zu_baseed", "zu_groundgenerator", "zu_kos", "zu_help",
    "zu_joystick", "zu_keyboard", "zu_field", "zu_list", "zu_voxem", "zu_grapheditor", "zu_material3d",
    "zu_lowmem", "zu_mem", "zu_memarray", "zu_memsecure", "zu_scratchbuffer", "zu_mouse", "zu_obj3d",
    "zu_octree", "zu_packfile", "zu_path", "zu_pathfind", "zu_screen", "zu_fog", "zu_shadow3d",
    "zu_sound", "zu_soundmixer", "zu_scn3d", "zu_geom", "zu_str", "zu_unicode", "zu_sys", "zu_profile",
    "zu_render", "zu_virtualmem", "zu_font", "zu_winbox", "zu_world3d", "zu_skin", "zu_xarray",
    "zu_hashtable", "zu_treenode", "zu_importer3d", "zu_converter3d", "zu_plugin",
};
// Adding or removing a name means changing this count as well, and the one quoted in the header.
static_assert(sizeof(kOrder) / sizeof(kOrder[0]) == 75);

// Null gives an empty string. The cast matters because std::tolower is undefined for negative
// values, which a plain char above 127 can be.
std::string kostools_chain_lower(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Null and "" compare as equal, since both become an empty string.
bool same(const char* a, const char* b) { return kostools_chain_lower(a) == kostools_chain_lower(b); }

std::string kostools_chain_quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

// The one place that raises the error count. It prints through the report directly, so these lines
// do not advance the counter of zu_kostools_print.
void error(const std::string& text)
{
    zu_report_printcolor(text.c_str(), zu_color::kRed);
    ++ptr_tkostools.errors;
}

// The red warnings show the console at once; they are not counted as errors.
void warning(const char* text)
{
    zu_report_printcolor(text, zu_color::kRed);
    zu_report_showconsole();
}

// While a text gathered from several files compiles, the compiler counts
// its lines in their own files and names the file in its reports.
class Traced {
public:
    // The compiler is handed a pointer into origins.runs, so origins must stay alive and unchanged
    // for as long as this object exists. A text from a single file needs no mapping, because its
    // own line numbers already match.
    explicit Traced(const Origins& origins)
    {
        if (origins.severalfiles()) kossetsourceorigins(origins.runs.data(), int32_t(origins.runs.size()));
    }
    // Runs on every way out of the scope, even when the constructor set nothing. Two of these
    // objects must not overlap, as the first to end would drop the other's mapping.
    ~Traced() { kossetsourceorigins(nullptr, 0); }
    Traced(const Traced&) = delete;
    Traced& operator=(const Traced&) = delete;
};

// The whole file (empty when missing or empty).
bool readfile(const char* name, std::string& out)
{
    out.clear();
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return false;
    out.resize(size_t(size));
    const int32_t got = zu_file_read(handle, out.data(), size);
    zu_file_close(handle);
    // A short read counts as a failure and the part already read is dropped, so callers do not
    // compile or pack half a file.
    if (got != size) {
        out.clear();
        return false;
    }
    return true;
}

// A text document of the lines of text (LF ends each); null without the
// registered text documents.
zu_ttexteditor* document(const std::string& text)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    if (!documents) return nullptr;
    zu_ttexteditor* d = documents->create();
    if (!d) return nullptr;
    size_t start = 0;
    // A final LF does not add an empty line: "a\nb\n" gives two lines, because start then equals
    // the size. A last line without LF is still taken, up to the end of the text.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.size() > size_t(kLineBytes)) line.resize(size_t(kLineBytes));
        // The count before the insertion is both the index to append at and the value checked
        // afterwards: if it has not grown, the line was not stored.
        const int32_t lines = documents->getnbline(d);
        documents->insertline(d, line.c_str(), 0, -1, lines);
        if (documents->getnbline(d) == lines) {
            // No room for the source: it is refused, not compiled in part.
            documents->free(d);
            error("Error: Out of memory");
            return nullptr;
        }
        start = end + 1;
    }
    return d;
}

// Every class of the first link group holding the class gets the bindings.
void ginstalllink(zu_tkos* klass)
{
    // A class without a link group reports no links, and then it gets the bindings itself.
    const int32_t n = zu_kos_getnblink(klass);
    if (n <= 0) {
        zu_kostools_ginstall(klass);
        return;
    }
    for (int32_t m = 0; m < n; ++m) zu_kostools_ginstall(zu_kos_getlink(klass, m));
}

// Compiles a text with the standard header: the class or null.
zu_tkos* compiletext(const std::string& text, const Origins& origins)
{
    // The standard header goes in before the source is precompiled, so that the source can use
    // what it declares, and before the line mapping is set, which covers the gathered text alone.
    zu_kostools_loadstandardprecompiledheader();
    zu_ttexteditor* d = document(text);
    if (!d) return nullptr;
    const Traced traced(origins);
    // The result is not looked at here; the class answered by zu_kos_finishprecompilation, or
    // null, decides whether the compilation worked.
    zu_kos_precompile(d);
    zu_tkos* klass = zu_kos_finishprecompilation();
    if (klass) ginstalllink(klass);
    return klass;
}

// The lines of a gathered file, read with the tool chain's own line rules;
// origins learns where each line comes from.
bool gather(const char* name, std::string& text, Origins& origins);

void gatherinclude(const char* name, std::string& text, Origins& origins)
{
    zu_kostools_print(("Including:" + kostools_chain_quoted(name) + "...").c_str());
    // A name that loads as a precompiled header goes straight to the compiler and adds no text.
    // Otherwise it is gathered as source.
    if (zu_kostools_loadheader(name)) return;
    std::string included;
    // Gathered into a string of its own, because gather clears its output first and would wipe the
    // including file's text. A file refused for a cycle or for depth also comes back empty, so its
    // error is followed by the warning below.
    gather(name, included, origins);
    if (included.empty()) {
        warning("Warning, include file not found!");
        return;
    }
    text += included;
}

// Tries four sources in turn and stops at the first that answers: the built-in name, the plug-ins'
// callbacks, a precompiled header, then a source file.
void gatherimport(const char* module, std::string& text, Origins& origins)
{
    zu_kostools_print((std::string("Importing: ") + module).c_str());
    if (same(module, "kestrunezu")) {
        zu_kostools_loadstandardprecompiledheader();
        return;
    }
    // Import callbacks of the plug-ins, in list order, until one takes it.
    const int32_t n = zu_plugin_callbackgetnbfunction();
    for (int32_t i = 0; i < n; ++i) {
        char callback[ZU_KOS_TEXTSIZE] = "";
        void* function = nullptr;
        zu_tplugincallback* handle = zu_plugin_callbackgetindexedfunction(i, callback, &function);
        if (!handle || !same(callback, "zu_externplugin_gimportprecompiledheadercb")) continue;
        // The module name is passed as parameter 0 and must be set before the call. A non-zero
        // result means the plug-in took the import, and nothing is added to the text.
        zu_plugin_callbacksetvoidparameter(0, const_cast<char*>(module));
        if (zu_plugin_callbackrunintfunction(handle) != 0) return;
    }
    std::string path = module;
    if (path.size() > 512) path.resize(512);
    // Dots separate folders, so "tools.math" is looked up as "tools/math". No extension is added,
    // and the same path serves for the header and for the source.
    for (char& c : path)
        if (c == '.') c = '/';
    if (zu_kostools_loadheader(path.c_str())) return;
    std::string imported;
    gather(path.c_str(), imported, origins);
    if (imported.empty()) {
        warning("Warning, import module not found!");
        return;
    }
    text += imported;
}

// Reads one file into text and calls itself, through gatherinclude and gatherimport, wherever a
// line names another file. The nested text lands right after the line that asked for it.
bool gather(const char* name, std::string& text, Origins& origins)
{
    text.clear();
    // A missing or empty file is no error: nothing is gathered.
    std::string file;
    if (!name || !readfile(name, file)) return false;
    Record& r = ptr_tkostools;
    // The key is the name as written, in lower case, and not a resolved path. Two spellings of one
    // path give two keys, and a cycle through them ends at the depth limit instead.
    const std::string key = kostools_chain_lower(name);
    // Only files still open are refused. A file included twice in a row is finished the first
    // time, so it is gathered twice.
    for (const std::string& open : r.gathering)
        if (open == key) {
            error("Error: file already being gathered: " + kostools_chain_quoted(name));
            return false;
        }
    // The outermost file counts too: with 32 files open, a 33rd is refused.
    if (int32_t(r.gathering.size()) >= kMaxDepth) {
        error("Error: includes nested too deep: " + kostools_chain_quoted(name));
        return false;
    }
    // From here to the pop_back below there is no early return. A new one would have to remove the
    // entry, or the file would stay refused until zu_kostools_install clears the list.
    r.gathering.push_back(key);
    // The lines come from the copy in memory, read with the line rules of
    // zu_kostools_readline (LF ends a line, CR is dropped, 511 bytes at most).
    const size_t end = file.size();
    size_t position = 0;
    // Counts lines of this file alone, while origins.lines counts those of the whole text, nested
    // files included.
    int32_t number = 0;
    char line[ZU_KOS_TEXTSIZE];
    char field[ZU_KOS_TEXTSIZE];
    char argument[ZU_KOS_TEXTSIZE];
    while (position < end) {
        int32_t length = 0;
        for (int32_t read = 0; read < kLineBytes && position < end; ++read) {
            const char byte = file[position++];
            if (byte == '\n') break;
            if (byte == '\r') continue;
            line[length++] = byte;
        }
        line[length] = 0;
        // The include or import line itself stays in the text, so each line read takes up one text
        // line and the numbering holds.
        text += line;
        text += '\n';
        // The name is taken again after each nested file.
        if (number == 0 || origins.files.back() != name) origins.files.emplace_back(name);
        // Noted before any nested file is gathered, so the include line comes ahead of the lines
        // it brings in.
        origins.note(++number);
        field[0] = 0;
        zu_kos_getfield(field, line, 0);
        const bool include = same(field, "include");
        const bool import = same(field, "import");
        // The first word decides, without regard to case; other lines need nothing more.
        if (!include && !import) continue;
        argument[0] = 0;
        zu_kos_getfield(argument, line, 1);
        if (include)
            gatherinclude(argument, text, origins);
        else
            gatherimport(argument, text, origins);
    }
    r.gathering.pop_back();
    return !text.empty();
}

// The copy has a closing zero that the reported size leaves out. Null stands for an empty text as
// well as for a failed allocation.
char* kostools_chain_copytext(const std::string& text)
{
    if (text.empty()) return nullptr;
    char* buffer = static_cast<char*>(zu_mem_allocdebug(uint32_t(text.size() + 1), "zu_kostools", __LINE__));
    if (!buffer) return nullptr;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    return buffer;
}

// The gathered source as a temporary memory file: its name.
std::string sourcefile(const std::string& text)
{
    // The name stays installed as a memory file until the caller uninstalls it, as
    // zu_kostools_compilekos does after compiling.
    char name[ZU_KOS_TEXTSIZE] = "";
    zu_sys_getfiletmp(name);
    zu_filememory_directinstall(name, text.data(), int32_t(text.size()));
    return name;
}

// Writes the class by replacement: the old file stays when it fails.
bool saveclass(zu_tkos* klass, const char* name)
{
    int32_t handle = -1;
    if (zu_file_open(name, &handle, ZU_FILE_REPLACE) < 0 || handle < 0) return false;
    const int32_t closed = zu_kos_savechunck(klass, handle);
    zu_file_close(handle);
    // The size is asked for after the close, since closing is what puts the new file under its
    // name.
    return closed >= 0 && zu_file_getsize(name) > 0;
}

// Writes the high four bits first: byte 47 is 2 * 16 + 15 and gives "0x2f".
void hex(std::string& out, uint8_t byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "0x";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

bool writefile(const char* name, const std::string& text)
{
    int32_t handle = -1;
    if (zu_file_open(name, &handle, ZU_FILE_REPLACE) < 0 || handle < 0) return false;
    const int32_t n = int32_t(text.size());
    // An empty text skips the write and still counts as success, leaving an empty file.
    const bool good = n == 0 || zu_file_write(handle, text.data(), n) == n;
    zu_file_close(handle);
    return good;
}

int32_t kostools_chain_pack(const char* destination, const char* source, const char* password, int32_t cipher)
{
    std::string data;
    if (!source || !destination || !readfile(source, data)) return -1;
    zu_kostools_print(
        ("Packing:" + kostools_chain_quoted(source) + " to " + kostools_chain_quoted(destination) + "...").c_str());
    // Debug mode overrides the configured packing method.
    const int32_t method = zu_sys_getdebugmode() ? 2 : zu_sys_getpack();
    if (zu_packfile_save(destination, source, data.data(), method, int32_t(data.size()), password, cipher) != 0) {
        error("Error when packing: " + kostools_chain_quoted(destination));
        return -1;
    }
    return 0;
}

}  // namespace

// ---- state ------------------------------------------------------------------------------

void zu_kostools_install()
{
    ptr_tkostools.flag = 0;
    ptr_tkostools.errors = 0;
    ptr_tkostools.source.clear();
    ptr_tkostools.source.shrink_to_fit();
    ptr_tkostools.origins.clear();
    ptr_tkostools.consolecounter = 0;
    // Drops the names but keeps the list's room. Any name left in it would make gather refuse that
    // file.
    ptr_tkostools.gathering.clear();
}

// The flag, the error count, the console counter and the list of open files stay as they are;
// zu_kostools_install clears those too.
void zu_kostools_uninstall()
{
    ptr_tkostools.source.clear();
    ptr_tkostools.source.shrink_to_fit();
    ptr_tkostools.origins.clear();
}

void zu_kostools_reset() { zu_kostools_install(); }

// With bit 0 set, zu_kostools_precompilegph leaves out the standard header, and
// zu_kostools_compilekos compiles through a temporary file without that header or the bindings.
void zu_kostools_setflag(int32_t flag)
{
    ptr_tkostools.flag = uint32_t(flag);
    ptr_tkostools.errors = 0;
}

int32_t zu_kostools_getnberrorfound() { return ptr_tkostools.errors; }
int32_t zu_kostools_getconsolelinecounter() { return ptr_tkostools.consolecounter; }
// Back to 0 after zu_kostools_compilekos or zu_kostools_precompilegph, which use up the source
// whether they succeed or fail.
int32_t zu_kostools_getsourcesize() { return int32_t(ptr_tkostools.source.size()); }

// ---- bindings of every module -----------------------------------------------------------

int32_t zu_kostools_getnbmoduleorder() { return int32_t(sizeof(kOrder) / sizeof(kOrder[0])); }

const char* zu_kostools_getmoduleorder(int32_t index)
{
    if (index < 0 || index >= zu_kostools_getnbmoduleorder()) return nullptr;
    return kOrder[index];
}

void zu_kostools_ginstall(zu_tkos* klass)
{
    // Null has to be stopped here, because further down a null target means the native callback
    // list.
    if (!klass) return;
    // Address 1 is a marker and must not be dereferenced; it is turned into null before anything
    // else sees it.
    zu_tkos* target = klass == reinterpret_cast<zu_tkos*>(1) ? nullptr : klass;
    // Without a provider in the import table, just the tool chain's own bindings are installed.
    if (const auto ginstall = zu_modulesimports_get()->ginstall)
        for (const char* module : kOrder) ginstall(module, target);
    zu_kostools_ginstallown(target);
}

void zu_kostools_registerplugincallback() { zu_kostools_ginstall(reinterpret_cast<zu_tkos*>(1)); }

// ---- loading and compiling by name ------------------------------------------------------

zu_tkos* zu_kostools_compile(const char* name)
{
    std::string text;
    // Local, so compiling by name leaves the record's gathered source alone. It outlives the
    // compilation, which the line mapping depends on.
    Origins origins;
    if (!gather(name, text, origins)) return nullptr;
    return compiletext(text, origins);
}

zu_tkos* zu_kostools_loadkos(const char* name)
{
    if (!name) return nullptr;
    char extension[ZU_KOS_TEXTSIZE] = "";
    zu_str_getfileextension(extension, name);
    // Any other extension, or none, is taken for a compiled file and goes to the loader.
    if (!same(extension, "kos")) {
        zu_tkos* klass = zu_kos_load(name);
        // Here the bindings go into the returned class; the compiling path covers the whole link
        // group.
        if (klass) zu_kostools_ginstall(klass);
        return klass;
    }
    return zu_kostools_compile(name);
}

// ---- reading sources ----------------------------------------------------------------------

int32_t zu_kostools_readline(int32_t handle, int32_t end, char* buffer, int32_t* position)
{
    if (!buffer || !position) return -1;
    buffer[0] = 0;
    // At the end the position stays put, so further calls keep answering -1.
    if (*position >= end) return -1;
    int32_t p = *position;
    // Seeks on every call, so the caller's position counts and not where the handle was left.
    zu_file_seek(handle, p, ZU_FILE_SEEK_START);
    int32_t length = 0;
    // The limit counts bytes read, CR included. "ab\r\ncd" gives "ab" with the position at 4, then
    // "cd" at 6, then -1. A 600-byte line comes back in two calls, as 511 and 89 bytes.
    for (int32_t read = 0; read < kLineBytes && p < end; ++read) {
        uint8_t byte = 0;
        if (zu_file_read(handle, &byte, 1) != 1) {
            *position = p + 1;
            // A read error drops the part of the line read so far.
            buffer[0] = 0;
            return -1;
        }
        ++p;
        if (byte == 10) break;
        if (byte == 13) continue;
        buffer[length++] = char(byte);
    }
    buffer[length] = 0;
    *position = p;
    return 0;
}

char* zu_kostools_readkos(const char* name, int32_t* size, char** buffer)
{
    if (size) *size = 0;
    if (buffer) *buffer = nullptr;
    std::string text;
    Origins origins;
    // The result is not needed: a failed gathering leaves the text empty, and the copy is then
    // null.
    gather(name, text, origins);
    char* copy = kostools_chain_copytext(text);
    if (!copy) return nullptr;
    if (size) *size = int32_t(text.size());
    if (buffer) *buffer = copy;
    return copy;
}

void zu_kostools_includekos(const char* name)
{
    zu_kostools_print(("Including:" + kostools_chain_quoted(name) + "...").c_str());
    std::string text;
    // The record's origins carry on counting from the earlier calls, in step with the source that
    // this text is appended to.
    gather(name, text, ptr_tkostools.origins);
    ptr_tkostools.source += text;
}

// ---- headers -----------------------------------------------------------------------------

// Every header load of the tool chain goes through here.
int32_t zu_kostools_loadheader(const char* name) { return name ? zu_kos_loadprecompiledheader(name) : 0; }

namespace {
int32_t saveheader(const char* name) { return zu_kos_saveprecompiledheader(name); }
}  // namespace

void zu_kostools_loadstandardprecompiledheader()
{
    if (zu_kostools_ghzsize <= 0) return;
    char name[ZU_KOS_TEXTSIZE] = "";
    // One temporary name serves twice: first for the packed bytes, then for the unpacked header,
    // which is why it is uninstalled in between.
    zu_sys_getfiletmp(name);
    zu_filememory_directinstall(name, zu_kostools_ghz, zu_kostools_ghzsize);
    void* data = nullptr;
    int size = 0;
    zu_packfile_load(name, nullptr, &data, &size, "");
    zu_filememory_uninstall(name);
    // When unpacking gives nothing, the function ends quietly and compilation goes on without the
    // standard header.
    if (!data) return;
    zu_filememory_directinstall(name, data, size);
    zu_mem_deallocdebug(data, "zu_kostools", __LINE__);
    zu_kostools_loadheader(name);
    zu_filememory_uninstall(name);
}

int32_t zu_kostools_includegph(const char* name)
{
    zu_kostools_print(("Including:" + kostools_chain_quoted(name) + "...").c_str());
    // A missing or empty file answers 0 without counting an error; a file that is there but does
    // not load counts one.
    if (!name || zu_file_getsize(name) <= 0) return 0;
    if (const int32_t result = zu_kostools_loadheader(name)) return result;
    error("Error when loading precompiled header:" + kostools_chain_quoted(name));
    return 0;
}

void zu_kostools_precompilegph(const char* name)
{
    Record& r = ptr_tkostools;
    if (r.source.empty()) {
        error("Warning: Nothing to precompile.");
        return;
    }
    zu_kostools_print((std::string("Precompiling ") + (name ? name : "") + "...").c_str());
    if (!(r.flag & 1)) zu_kostools_loadstandardprecompiledheader();
    {
        // The inner block ends the line mapping before r.origins is cleared below, while its runs
        // still exist.
        const Traced traced(r.origins);
        zu_ttexteditor* d = document(r.source);
        // A failure does not end the sequence: saving and finishing are still tried, so one bad
        // source can add several errors.
        if (!d || !zu_kos_precompile(d)) error("Error found when precompiling.");
        // The header is saved before zu_kos_finishprecompilation closes the precompilation. The
        // class that call answers is not wanted here and is freed at once.
        if (!name || !saveheader(name)) error("Error found when saving precompiled header.");
        zu_tkos* klass = zu_kos_finishprecompilation();
        if (!klass)
            error("Error found when finishing precompilation.");
        else
            zu_kos_freelink(klass);
    }
    r.source.clear();
    r.source.shrink_to_fit();
    r.origins.clear();
}

// ---- compiled files ------------------------------------------------------------------------

void zu_kostools_compilekos(const char* name)
{
    Record& r = ptr_tkostools;
    if (r.source.empty()) {
        error("Warning: Nothing to compile.");
        return;
    }
    zu_kostools_print("Compiling...");
    zu_tkos* klass = nullptr;
    if (!(r.flag & 1)) {
        klass = compiletext(r.source, r.origins);
    } else {
        // The compiler takes a file name on this path, so the gathered text is offered as a memory
        // file and removed after the compilation.
        const std::string file = sourcefile(r.source);
        {
            const Traced traced(r.origins);
            klass = zu_kos_compile(file.c_str());
        }
        zu_filememory_uninstall(file.c_str());
    }
    if (klass) {
        zu_kostools_print(("Saving executable:" + kostools_chain_quoted(name) + "...").c_str());
        if (!name || !saveclass(klass, name)) error("Error when saving executable:" + kostools_chain_quoted(name));
        // The class is freed whether or not it could be saved; it was needed only for writing the
        // file.
        zu_kos_freelink(klass);
    } else {
        error("Error found when compiling.");
    }
    // Cleared after a failure as well, so another attempt has to gather its files again.
    r.source.clear();
    r.source.shrink_to_fit();
    r.origins.clear();
}

void zu_kostools_linkkox(const char* destination, const char* source)
{
    zu_kostools_print(
        ("Linking:" + kostools_chain_quoted(destination) + " with " + kostools_chain_quoted(source) + "...").c_str());
    std::string data;
    if (!destination || !source || !readfile(source, data)) {
        zu_kostools_print("Warning, file not found!");
        return;
    }
    std::string old;
    // A missing destination leaves old empty, so the first link is a plain copy. Linking 40 bytes
    // to a 100-byte file writes 140, and linking the same source again appends it again.
    readfile(destination, old);
    // The destination is written whole by replacement: its old bytes, then the source.
    if (!writefile(destination, old + data)) error("Error when linking:" + kostools_chain_quoted(destination));
}

void zu_kostools_printkoxmemory(const char* name)
{
    zu_kostools_print("Calculating kox memory...");
    // Both measures are taken before the load: the used memory for the growth, the class count to
    // tell which classes the load added.
    const uint32_t before = zu_lowmem_getused();
    const int32_t classes = zu_kos_getnbclass();
    zu_kostools_print("Loading kox...");
    if (!zu_kos_load(name)) error("Error when loading kox:" + kostools_chain_quoted(name));
    // Taken in 64 bits so that a drop in used memory comes out negative instead of wrapping, and
    // before the classes are freed, which would hide the growth.
    const int64_t growth = int64_t(zu_lowmem_getused()) - int64_t(before);
    // Goes from the last class down, so freeing one does not shift those still to be freed. With 5
    // classes before and 8 after, it frees 7, 6 and 5.
    for (int32_t c = zu_kos_getnbclass() - 1; c >= classes; --c) {
        zu_tkos* klass = zu_kos_getindexedclass(c);
        zu_kostools_print((std::string("Freeing class ") + zu_kos_getclassname(klass) + "...").c_str());
        zu_kos_free(klass);
    }
    zu_kostools_printint("Kox total memory size", int32_t(growth));
}

// ---- packs -------------------------------------------------------------------------------

int32_t zu_kostools_packkoz(const char* destination, const char* source)
{
    return kostools_chain_pack(destination, source, "", 0);
}

int32_t zu_kostools_packkoc(const char* destination, const char* source, const char* password, int32_t cipher)
{
    // Without a password of its own the pack takes the loader's setting.
    if (!password || !password[0]) password = kospackpassword();
    return kostools_chain_pack(destination, source, password, cipher);
}

// ---- data listings -----------------------------------------------------------------------

void zu_kostools_convertbintoc(const char* source, const char* destination, const char* name)
{
    zu_kostools_print(("Converting:" + kostools_chain_quoted(source) + " to " + kostools_chain_quoted(destination) +
                       " named " + kostools_chain_quoted(name) + "...")
                          .c_str());
    std::string data;
    readfile(source, data);
    std::string out = std::string("zu_uint8 ") + (name ? name : "") + "[]=\n{\n";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 64 == 0) out += "  ";
        hex(out, uint8_t(data[i]));
        // The last byte is tested first, so a file of exactly 64 bytes ends without a comma. With
        // 65 bytes, the first line ends in a comma and the second holds one byte.
        if (i + 1 == data.size())
            out += "\n";
        else if (i % 64 == 63)
            out += ",\n";
        else
            out += ",";
    }
    out += "};\n";
    if (!destination || !writefile(destination, out))
        error("Error when converting:" + kostools_chain_quoted(destination));
}

void zu_kostools_convertbintokos(const char* source, const char* destination, const char* name)
{
    zu_kostools_print(("Converting:" + kostools_chain_quoted(source) + " to " + kostools_chain_quoted(destination) +
                       " named " + kostools_chain_quoted(name) + "...")
                          .c_str());
    std::string data;
    readfile(source, data);
    std::string out = std::string("labeldatabyte ") + (name ? name : "") + "\n";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 32 == 0) out += "databyte ";
        hex(out, uint8_t(data[i]));
        // Each line is a databyte statement of its own, so no comma ends a line. 33 bytes give one
        // line of 32 and one of 1.
        out += (i % 32 == 31 || i + 1 == data.size()) ? "\n" : ",";
    }
    if (!destination || !writefile(destination, out))
        error("Error when converting:" + kostools_chain_quoted(destination));
}

// ---- console ------------------------------------------------------------------------------

void zu_kostools_print(const char* text)
{
    zu_report_print(text ? text : "");
    // The counter runs from 0 to 7 between calls; the eighth line sets it back to 0 and shows the
    // console.
    if (++ptr_tkostools.consolecounter >= 8) {
        ptr_tkostools.consolecounter = 0;
        zu_report_showconsole();
    }
}

void zu_kostools_printint(const char* text, int32_t value)
{
    char line[ZU_KOS_TEXTSIZE * 2];
    zu_str_copy(line, "");
    // At most ZU_KOS_TEXTSIZE - 1 characters of the text are taken, which leaves the second half
    // of the buffer for the colon and the number.
    std::strncat(line, text ? text : "", ZU_KOS_TEXTSIZE - 1);
    zu_str_append(line, ":");
    zu_str_appenddec(line, value);
    zu_kostools_print(line);
}

void zu_kostools_printfloat(const char* text, float value)
{
    char number[64] = "";
    zu_str_floattodec(number, value);
    zu_kostools_print((std::string(text ? text : "") + ":" + number).c_str());
}

void zu_kostools_printvoid(const char* text, const void* value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Keeps the low 32 bits, so a wider pointer loses its upper half in the listing.
    const uint32_t v = uint32_t(reinterpret_cast<uintptr_t>(value));
    std::string line = std::string(text ? text : "") + ":0x";
    // Goes from the top four bits down and prints eight digits, leading zeros included: 0x1A2B
    // appears as 0x00001A2B.
    for (int shift = 28; shift >= 0; shift -= 4) line += digits[(v >> shift) & 15];
    zu_kostools_print(line.c_str());
}
