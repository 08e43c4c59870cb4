/*
 * Gives the disc tools a common frame: command line to roots, source reading, file writing and a
 * closing list. runtool checks the source folder, starts the host, builds a Tool on three roots,
 * hands it to the tool's own function and then calls finish. Names go through inside() before a
 * file is opened, and disc files pass through write, which leaves a line in the shared map
 * `written`. finish turns that map into the list later steps read. Errors end the process through
 * fail, so a stopped tool never reaches finish and leaves its previous list as it was.
 */
#include "zu_disctool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "zu_filememory.h"
#include "zu_material3d.h"
#include "zu_toolargs.h"
#include "zu_toolkit.h"

namespace fs = std::filesystem;

namespace zu_disc {

namespace {
// The running tool's name, which begins its messages (runtool sets it).
const char* s_program = nullptr;
}  // namespace

// Exits the process instead of returning, so locals of the callers are not destroyed and nothing
// after the call runs. Callers rely on this and use their values unchecked afterwards.
void fail(const std::string& file, int line, const std::string& reason)
{
    // s_program is null until runtool has read the arguments; the message then starts with the
    // file name.
    if (s_program)
        std::fprintf(stderr, "%s: %s:%d: %s\n", s_program, file.c_str(), line, reason.c_str());
    else
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, reason.c_str());
    std::exit(kExitSource);
}

namespace {

// Creates the folder before resolving it, so links along the whole path are followed. inside()
// compares path steps against this root, and an unresolved link in it would make good names look
// as if they left the root.
fs::path absolutefolder(const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    fs::path full = fs::weakly_canonical(fs::absolute(path), ec);
    return ec ? fs::absolute(path) : full;
}

// The name resolved inside the root, or empty when it leaves it: absolute
// names, drive prefixes, backslashes, ".." steps, and links out of the root.
fs::path inside(const fs::path& root, const std::string& name)
{
    // The colon test catches drive prefixes on any platform, such as "c:x", which a path library
    // may otherwise take for a plain relative name.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        (name.size() > 1 && name[1] == ':'))
        return {};
    fs::path rel(name);
    // A ".." step is refused even when the result would stay inside, as in "a/../b".
    for (const auto& step : rel)
        if (step == "..") return {};
    std::error_code ec;
    // The weak form accepts a path whose last steps do not exist yet, which output files need;
    // links in the existing part are still resolved.
    fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) return {};
    auto r = root.begin();
    auto f = full.begin();
    // Compares step by step, not as text: with the root "/d/disc", the path "/d/disc2/x" shares
    // the prefix as a string but differs at the step "disc2".
    for (; r != root.end(); ++r, ++f)
        if (f == full.end() || *r != *f) return {};
    return full;
}

// An empty file gives "" with *ok true: copying no characters sets the fail state of the string
// stream, not that of `in`. Callers must test *ok to tell it from a file that did not open.
std::string readwhole(const fs::path& path, bool* ok)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    *ok = bool(in) || in.eof();
    if (!in.is_open()) *ok = false;
    return s.str();
}

// The source folder as an absolute path; it is never created.
fs::path absolutesource(const fs::path& path)
{
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(path), ec);
    return ec ? fs::absolute(path) : full;
}

// The source folder must be there, be a folder, be readable and hold at
// least one file; else the tool stops, naming it, before any output folder is
// made.
void checksourcefolder(const char* tool, const fs::path& path)
{
    // Does not return, so each check below may assume the earlier ones passed.
    auto refuse = [&](const char* reason) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, path.string().c_str(), reason);
        std::exit(kExitSource);
    };
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) refuse("no such source folder");
    if (!fs::is_directory(status)) refuse("the source is not a folder");
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    if (ec) refuse("cannot read the source folder");
    bool anyfile = false;
    // Walks with the error code form, so a failure ends the loop instead of throwing. The code is
    // tested before anyfile, or a broken walk would be reported as an empty folder.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            anyfile = true;
            break;
        }
    }
    if (ec) refuse("cannot read the source folder");
    if (!anyfile) refuse("the source folder holds no file");
}

}  // namespace

Tool::Tool(const char* name, const fs::path& d, const fs::path& o, const fs::path& w)
    : toolname(name), data(absolutesource(d)), disc(absolutefolder(o)), work(absolutefolder(w))
{
}

// Checks the name only, not that the file exists; readsource reports a missing one.
fs::path Tool::datapath(const std::string& name, const std::string& fromfile, int fromline) const
{
    fs::path p = inside(data, name);
    if (p.empty()) fail(fromfile, fromline, "the name \"" + name + "\" leaves the data folder");
    return p;
}

std::string Tool::readsource(const std::string& name) const
{
    bool ok = false;
    std::string text = readwhole(datapath(name), &ok);
    if (!ok) fail(name, 0, "cannot read the source");
    return text;
}

// The extension includes its dot (".txt") and its case must match. A missing folder gives an empty
// list, but an empty folder name stops the tool, as inside() refuses it.
std::vector<std::string> Tool::sources(const std::string& folder, const std::string& extension) const
{
    std::vector<std::string> names;
    fs::path root = datapath(folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return names;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != extension) continue;
        names.push_back(fs::relative(it->path(), data).generic_string());
    }
    // Directory order is unspecified; sorting keeps a tool's output the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

void Tool::write(const std::string& discname, const std::string& bytes)
{
    fs::path p = inside(disc, discname);
    if (p.empty()) fail(toolname, 0, "the disc name \"" + discname + "\" leaves the disc folder");
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    bool same = false;
    if (fs::exists(p, ec)) {
        bool ok = false;
        std::string old = readwhole(p, &ok);
        // An old file that cannot be read counts as different and is replaced.
        same = ok && old == bytes;
    }
    if (!same && !zu_tool::writereplacing(p, bytes)) fail(toolname, 0, "cannot write \"" + discname + "\"");
    std::string rel = fs::relative(p, disc).generic_string();
    // Recorded even when the file was left untouched, since the list must name the tool's full
    // output. The key comes from the resolved path, so "a//b" and "a/b" share one record and a
    // second write replaces the first.
    written[rel] = hash(bytes) + " " + std::to_string(bytes.size()) + " " + rel;
}

void Tool::writeengine(const std::string& discname, const std::function<void(const char* memoryname)>& save)
{
    const char* name = discname.c_str();
    zu_filememory_directcreate(name);
    save(name);
    // The bytes are copied out before the memory file is uninstalled, and it is uninstalled before
    // the empty test, which may end the process.
    std::string bytes = zu_tool::memoryfile(name);
    zu_filememory_uninstall(name);
    if (bytes.empty()) fail(toolname, 0, "the engine's writer made nothing for \"" + discname + "\"");
    write(discname, bytes);
}

void usegametexturecache()
{
    // Indexed by stored kind: 1, 3, 4 and 7 are kept. If the number of kinds grows, the new
    // entries are 0 until set here.
    static const int32_t kKept[ZU_MATERIAL3D_NBSTOREDKIND] = {0, 1, 0, 1, 1, 0, 0, 1};
    zu_material3d_setcachedtexturedirectory(kTextureCacheFolder);
    zu_material3d_setcachedtexturedirectorymipmap(0);
    for (int32_t k = 0; k < ZU_MATERIAL3D_NBSTOREDKIND; ++k) zu_material3d_setcachedtexturedirectorymask(k, kKept[k]);
}

void Tool::writetexture(const std::string& base, zu_tbitmap* bitmap)
{
    usegametexturecache();
    writeengine(std::string(kTextureCacheFolder) + "/" + base + ".txc",
                [bitmap](const char* memoryname) { zu_material3d_generatetxc(bitmap, memoryname); });
}

// Unlike write, adds nothing to `written`, so the file never appears in the tool's list.
void Tool::writework(const std::string& name, const std::string& bytes)
{
    fs::path p = inside(work, name);
    if (p.empty()) fail(toolname, 0, "the work name \"" + name + "\" leaves the work folder");
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    bool ok = false;
    // ok is tested as well because an unreadable file also reads as "", which would equal empty
    // bytes.
    if (fs::exists(p, ec) && readwhole(p, &ok) == bytes && ok) return;
    if (!zu_tool::writereplacing(p, bytes)) fail(toolname, 0, "cannot write \"" + name + "\"");
}

std::string Tool::hash(const std::string& bytes)
{
    uint64_t h = 14695981039346656037ull;
    // The unsigned type matters: a signed 0xff would be sign-extended and flip the upper bits of h
    // too. The product wraps at 64 bits, as the hash requires.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    // Leading zeros are kept because readlists refuses a hash that is not 16 characters long; the
    // 17th byte is the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

void Tool::finish()
{
    std::string list;
    for (const auto& [name, line] : written) list += line + "\n";
    writework(toolname + ".list", list);
}

int runtool(int argc, const char* const* argv, const char* program, const char* what,
            const std::vector<ToolOptionInfo>& options,
            const std::function<void(Tool&, const std::vector<std::pair<std::string, std::string>>&)>& run)
{
    zu_tool::ToolUsage usage{program, "DATA_DIR DISC_DIR WORK_DIR", what, 3};
    for (const ToolOptionInfo& o : options) usage.options.push_back({o.name, o.value, o.what});
    zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, usage);
    s_program = program;
    // Must precede the Tool below, whose constructor creates the output folders.
    checksourcefolder(program, args.arguments[0]);
    zu_tool::starthost();
    Tool tool(program, args.arguments[0], args.arguments[1], args.arguments[2]);
    run(tool, args.options);
    tool.finish();
    return 0;
}

// The text "a\r\n\nb" gives (1,"a"), (2,""), (3,"b"): blank lines inside are kept so numbers match
// the source. A final newline adds no extra line, and empty text gives none.
std::vector<std::pair<int, std::string>> lines(const std::string& text)
{
    std::vector<std::pair<int, std::string>> out;
    int number = 1;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (end < text.size() || !line.empty()) out.emplace_back(number, line);
        number++;
        start = end + 1;
    }
    return out;
}

// Strips spaces and tabs only; a string of nothing else becomes empty.
std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace zu_disc
