/*
 * Gathers what the earlier steps listed, packs those files into one archive and writes a manifest
 * of hashes beside it. run drives the stages in order: readlists merges the lists into sorted
 * entries, hashfiles refreshes them from the disc, buildarchive packs them in a scratch folder,
 * and the result is checked before anything is written to the disc. The stages share the entry
 * vector and one error string, which run passes to fail. The host's configuration is process-wide,
 * so the disc root must be set before the archive is built.
 */
#include "zu_discpack.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "host/host.h"
#include "host/host_config.h"
#include "zu_disctool.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_toolkit.h"

namespace fs = std::filesystem;

namespace zu_discpack {

// Each name must equal the program name its tool gives runtool, since that names the list file.
// The order also decides which step's entry is kept when two list the same file.
const char* const kSteps[] = {"locgen", "fontgen", "picgen", "catgen", "cfgc", "soundgen", "forge", "moviegen"};
const int kStepCount = int(sizeof kSteps / sizeof kSteps[0]);

namespace {

constexpr const char* kArchive = "Velvora2.dat";

std::string lower(std::string s)
{
    // The cast is needed because tolower is undefined for negative char values.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool readwhole(const fs::path& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

// A disc-relative name that stays inside the disc root.
bool insideroot(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        (name.size() > 1 && name[1] == ':'))
        return false;
    for (const auto& step : fs::path(name))
        if (step == "..") return false;
    return true;
}

}  // namespace

// Fills *out only on success; on failure it is untouched and *error names the list and, for a bad
// line, its number.
bool readlists(const fs::path& work, const std::vector<std::string>& steps, std::vector<Entry>* out,
               std::string* error)
{
    std::map<std::string, Entry> byname;  // lower-case name -> entry
    for (const std::string& step : steps) {
        const fs::path list = work / (step + ".list");
        std::string text;
        std::error_code ec;
        // A step without a list contributes nothing and is not an error.
        if (!fs::exists(list, ec)) continue;
        if (!readwhole(list, &text)) {
            *error = list.string() + ": cannot read the list";
            return false;
        }
        for (const auto& [number, line] : zu_disc::lines(text)) {
            if (zu_disc::trim(line).empty()) continue;
            std::istringstream fields(line);
            Entry e;
            long long size = -1;
            fields >> e.hash >> size;
            // Takes the rest of the line, so a name may hold spaces: "0123456789abcdef 12
            // fonts/big one.txt" gives the size 12 and the name "fonts/big one.txt".
            std::getline(fields, e.name);
            e.name = zu_disc::trim(e.name);
            // A size that is not a number puts the stream in its fail state, so getline reads
            // nothing and the empty name refuses the line.
            if (e.hash.size() != 16 || size < 0 || e.name.empty()) {
                *error = list.string() + ":" + std::to_string(number) + ": not a line \"<hash> <size> <name>\"";
                return false;
            }
            if (!insideroot(e.name)) {
                *error = list.string() + ":" + std::to_string(number) + ": the name \"" + e.name +
                         "\" leaves the disc folder";
                return false;
            }
            e.size = size_t(size);
            e.step = step;
            // emplace keeps the first entry. "A.txt" and "a.txt" therefore merge under the first
            // spelling when their hashes agree, and stop the run when they differ.
            auto [at, fresh] = byname.emplace(lower(e.name), e);
            if (!fresh && at->second.hash != e.hash) {
                *error = list.string() + ":" + std::to_string(number) + ": \"" + e.name + "\" was also written by " +
                         at->second.step + " with other bytes";
                return false;
            }
        }
    }
    out->clear();
    for (auto& [key, e] : byname) out->push_back(e);
    // The map is ordered by lower-case name; this orders by the real spelling, so "Zoo" comes
    // before "apple". Archive and manifest both follow this order.
    std::sort(out->begin(), out->end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

// Replaces the listed hash and size with those of the bytes now on the disc, so the manifest
// describes what is there at packing time. The listed hash has served its purpose in readlists.
bool hashfiles(const fs::path& disc, std::vector<Entry>* entries, std::string* error)
{
    for (Entry& e : *entries) {
        std::string bytes;
        if (!readwhole(disc / e.name, &bytes)) {
            *error = "\"" + e.name + "\" (listed by " + e.step + ") is not on the disc";
            return false;
        }
        e.hash = zu_disc::Tool::hash(bytes);
        e.size = bytes.size();
    }
    return true;
}

// Expects *error empty on entry, as the later steps test it. Returns "" on failure. There is no
// early return, so the scratch archive is removed and the host's configuration restored on each
// path.
std::string buildarchive(const std::vector<Entry>& entries, const fs::path& scratch, std::string* error)
{
    // The builder writes through the file layer into the work root: a real
    // file, as a disc's archive outgrows what a memory file may take.
    std::error_code ec;
    fs::create_directories(scratch, ec);
    const host::Config before = host::config();
    host::Config config = before;
    config.workRoot = scratch.string();
    host::setConfig(config);
    std::string bytes;
    if (zu_filevirtual_createopen(kArchive) != 0) {
        *error = "the archive builder did not start";
    } else {
        for (const Entry& e : entries) {
            if (zu_filevirtual_createaddfile(e.name.c_str(), e.name.c_str()) != 0) {
                *error = "the archive builder could not add \"" + e.name + "\"";
                break;
            }
        }
        // Closes even after a failed add, and keeps the earlier message in that case.
        if (zu_filevirtual_createclose() != 0 && error->empty())
            *error = "the archive builder could not write the archive";
        if (error->empty() && !readwhole(scratch / kArchive, &bytes)) *error = "the archive was not written";
    }
    fs::remove(scratch / kArchive, ec);
    host::setConfig(before);
    return bytes;
}

std::string manifest(const std::vector<Entry>& entries, const std::string& archivehash, size_t archivesize)
{
    std::string text;
    for (const Entry& e : entries) text += e.hash + " " + std::to_string(e.size) + " " + e.name + "\n";
    text += archivehash + " " + std::to_string(archivesize) + " " + kArchive + "\n";
    return text;
}

void run(zu_disc::Tool& tool, const std::vector<std::string>& steps)
{
    std::vector<Entry> entries;
    std::string error;
    if (!readlists(tool.workroot(), steps, &entries, &error) || !hashfiles(tool.discroot(), &entries, &error))
        zu_disc::fail(tool.name(), 0, error);
    // Compared without case, as readlists merges names. Such an entry would be packed into the
    // archive and then overwritten by the writes below.
    for (const Entry& e : entries)
        if (lower(e.name) == lower(kArchive) || lower(e.name) == lower(kManifest))
            zu_disc::fail(tool.name(), 0, "\"" + e.name + "\" (listed by " + e.step + ") is discpack's own file");

    // The builder reads the files through the file layer, from the disc root.
    host::Config config = host::config();
    config.discRoot = tool.discroot().string();
    host::setConfig(config);
    const std::string archive = buildarchive(entries, tool.workroot() / "discpack", &error);
    if (archive.empty()) zu_disc::fail(tool.name(), 0, error.empty() ? "the archive is empty" : error);
    // The archive's outer chunk spans the whole file (a short write leaves its
    // size unwritten).
    const uint32_t outer = archive.size() < 8 ? 0
                                              : uint32_t(uint8_t(archive[4])) | uint32_t(uint8_t(archive[5])) << 8 |
                                                    uint32_t(uint8_t(archive[6])) << 16 |
                                                    uint32_t(uint8_t(archive[7])) << 24;
    // The size is little-endian: bytes 10 02 00 00 mean 0x210, or 528. Under 8 bytes outer is 0,
    // which cannot match because an empty archive was refused above; nor can a size beyond 32
    // bits.
    if (archive.compare(0, 4, "FVRT") != 0 || outer != archive.size())
        zu_disc::fail(tool.name(), 0, "the archive builder wrote a damaged archive");
    // Both writes are recorded, so finish lists them in discpack's own list; discpack is not in
    // kSteps, so a default run does not pack them again.
    tool.write(kArchive, archive);
    tool.write(kManifest, manifest(entries, zu_disc::Tool::hash(archive), archive.size()));
}

}  // namespace zu_discpack
