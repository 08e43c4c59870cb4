// What the disc's authoring tools share (locgen, fontgen, picgen, catgen,
// cfgc, soundgen, the forge's game data, moviegen, discpack, datacheck).
//
// Every disc tool is run as
//     <tool> [options] DATA_DIR DISC_DIR WORK_DIR
// DATA_DIR is the repository's data/ folder (the text sources), DISC_DIR the
// disc root being authored (<build>/disc), WORK_DIR the build's scratch folder
// for the tools (<build>/discwork): lists of names one tool hands to a later
// one, and each tool's list of what it wrote.
//
// - A DATA_DIR that is missing, not a folder, unreadable or without any file
//   stops the tool before it makes any folder: "<tool>: <folder>: <reason>"
//   on the error output, exit code 1.
// - A bad source stops the tool: "<tool>: <file>:<line>: <reason>" on the
//   error output, exit code 1 (kExitSource), nothing more written.
// - Names read from sources resolve inside their root: an absolute name, a
//   drive prefix, a ".." step or a symbolic link that leads out of the root
//   is refused (as a source error).
// - Every file is written beside its final name and renamed into place, so a
//   stopped tool leaves the older file whole.
// - A tool that ends well writes WORK_DIR/<tool>.list: each file it wrote,
//   one line each, "<hash> <size> <disc-relative name>", sorted by name. discpack reads these lists (and
//   only these) to build the archive and the manifest of hashes; the build
//   uses each list as the tool's stamp.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct zu_tbitmap;

namespace zu_disc {

constexpr int kExitSource = 1;
// The manifest of hashes discpack writes in the disc root and datacheck
// checks the archive against.
constexpr const char* kManifest = "manifest.txt";

// The folder of the renderer's cached textures on the disc.
constexpr const char* kTextureCacheFolder = "textures_wii";

// Sets the renderer's texture cache as the game sets it: the folder above,
// the largest size only (no mip levels), and the kinds it keeps (the opaque
// compressed, 16-bit, 12-bit and 32-bit ones).
void usegametexturecache();

// Stops the tool on a bad source.
[[noreturn]] void fail(const std::string& file, int line, const std::string& reason);

class Tool {
public:
    // The three roots, made absolute; the output roots are created (the data
    // root never is).
    Tool(const char* name, const std::filesystem::path& data, const std::filesystem::path& disc,
         const std::filesystem::path& work);

    const std::string& name() const { return toolname; }
    const std::filesystem::path& dataroot() const { return data; }
    const std::filesystem::path& discroot() const { return disc; }
    const std::filesystem::path& workroot() const { return work; }

    // A source name (relative to DATA_DIR, '/' separated) resolved inside it;
    // a name that leaves the root stops the tool, naming the referring file
    // and line.
    std::filesystem::path datapath(const std::string& name, const std::string& fromfile = "<arguments>",
                                   int fromline = 0) const;
    // Reads a source file whole (the tool stops when it cannot).
    std::string readsource(const std::string& name) const;
    // The source files under a data folder with the extension, sorted, as
    // names relative to DATA_DIR.
    std::vector<std::string> sources(const std::string& folder, const std::string& extension) const;

    // Writes a disc file (a disc-relative name; refused when it leaves the
    // root) by replacement and records it for the list. An identical file
    // already in place is left untouched (its time too).
    void write(const std::string& discname, const std::string& bytes);
    // Runs an engine writer on a named memory file and writes what it made:
    // `save` gets the memory file's name. Stops the tool when the writer
    // makes nothing.
    void writeengine(const std::string& discname, const std::function<void(const char* memoryname)>& save);
    // Writes the renderer's cached texture of a level bitmap,
    // "textures_wii/<base>.txc", under the game's cache settings
    // (usegametexturecache).
    void writetexture(const std::string& base, zu_tbitmap* bitmap);
    // A file in WORK_DIR (a hand-over list for later tools), not on the disc.
    void writework(const std::string& name, const std::string& bytes);

    // Writes WORK_DIR/<tool>.list; call once at the end. The list is
    // rewritten only when it changes, so the tools after this one run again
    // only when a file it wrote changed.
    void finish();

    // The hash the lists and the manifest give a file: FNV-1a, 64 bits, as
    // 16 lower-case hex digits.
    static std::string hash(const std::string& bytes);

private:
    std::string toolname;
    std::filesystem::path data, disc, work;
    std::map<std::string, std::string> written;  // name -> its list line
};

// The runner shared by every disc tool's main: reads the command line
// (zu_toolargs: --help, exit code 2), starts the host headless and calls
// `run`, then finishes the tool. Options the tool takes are passed through.
struct ToolOptionInfo {
    const char* name;
    const char* value;
    const char* what;
};
int runtool(int argc, const char* const* argv, const char* program, const char* what,
            const std::vector<ToolOptionInfo>& options,
            const std::function<void(Tool& tool, const std::vector<std::pair<std::string, std::string>>& options)>& run);

// Source text helpers every tool's reader uses.
// Splits text into lines (LF or CRLF), numbered from 1.
std::vector<std::pair<int, std::string>> lines(const std::string& text);
std::string trim(const std::string& s);

}  // namespace zu_disc
