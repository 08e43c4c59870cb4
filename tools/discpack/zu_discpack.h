// discpack: the archive "Velvora2.dat" in the disc root, holding every file
// the earlier disc tools wrote (their lists WORK_DIR/<step>.list), and the
// manifest "manifest.txt": one line "<hash> <size> <name>" per file, sorted
// by name, the archive itself last. Both are the same bytes on every run over
// the same files; the loose tree stays beside them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "zu_disctool.h"

namespace zu_discpack {

constexpr const char* kManifest = zu_disc::kManifest;

// The steps whose lists discpack reads, in running order.
extern const char* const kSteps[];
extern const int kStepCount;

struct Entry {
    std::string name;  // disc-relative
    std::string hash;
    size_t size = 0;
    std::string step;  // the step whose list named it
};

// The files the lists of the steps name (steps without a list are skipped),
// sorted by name, each once. False with the reason in *error when a list line
// is damaged or two steps wrote one name (compared without case) with
// different bytes.
bool readlists(const std::filesystem::path& work, const std::vector<std::string>& steps, std::vector<Entry>* out,
               std::string* error);

// Hashes the files as they are in the disc root now (a list is what its
// tool wrote; the bytes on the disc are what the archive takes). False when
// a file is missing.
bool hashfiles(const std::filesystem::path& disc, std::vector<Entry>* entries, std::string* error);

// The archive of the entries, built with the engine's archive builder in the
// scratch folder (the host's work root for the time of the build) and
// answered as bytes. The host's disc root must be the disc folder (the
// builder reads the files through the file layer).
std::string buildarchive(const std::vector<Entry>& entries, const std::filesystem::path& scratch,
                         std::string* error);

// The manifest's text: the entries, then the archive.
std::string manifest(const std::vector<Entry>& entries, const std::string& archivehash, size_t archivesize);

// The whole step on a tool: lists, archive and manifest written to the disc.
void run(zu_disc::Tool& tool, const std::vector<std::string>& steps);

}  // namespace zu_discpack
