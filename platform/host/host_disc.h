// Host disc service: the three file roots and the files inside them.
//
//   disc root   read-only game data
//   work root   files the engine writes; read before the disc root
//   flash root  save data
//
// Every name resolves inside its root. A name is relative to the root; its
// parts are separated by '/' or '\'. Refused: an absolute name (leading '/' or
// '\'), a drive prefix ("c:"), a ".." part, and anything that leads out of the
// root through a symbolic link. "." parts and repeated separators are skipped.
// Each part matches without regard to ASCII case: an exact match wins, else
// the first entry in name order that matches.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum Root : int { kDiscRoot = 0, kWorkRoot = 1, kFlashRoot = 2 };

void setRootPath(Root root, const std::string& path);
std::string rootPath(Root root);

// True when the name has none of the refused forms (no file system access).
bool discNameIsSafe(std::string_view name);

// Resolves a name inside a root. False when the name is refused (its form,
// or a symbolic link leading out of the root). On success *out holds the host
// path; parts that do not exist are kept as written, so the path may name
// something that is not there yet.
bool discResolve(Root root, std::string_view name, std::filesystem::path* out);

// ---- reading ----

struct DiscFile;  // an open file, owned by the caller until discClose

// Opens a regular file for reading: the work root first, then the disc root.
// Null when the name is refused or no such file exists. *size gets the size.
DiscFile* discOpenRead(std::string_view name, int64_t* size);
// Reads up to n bytes at offset; the bytes read (0 at or past the end, -1 on
// an error of the host).
int64_t discRead(DiscFile* file, int64_t offset, void* buffer, int64_t n);
void discClose(DiscFile* file);

// ---- listing ----

enum class EntryKind { kFile, kDirectory };

// Names of the entries of one kind in a directory of the work root and of the
// disc root together (a name in both counts once), sorted by name without
// regard to ASCII case. Empty when the directory is refused or missing.
// The empty name is the root itself.
std::vector<std::string> discList(std::string_view directory, EntryKind kind);

// True when the name is a directory in the work root or the disc root.
bool discIsDirectory(std::string_view name);

// ---- writing ----

// Writes a whole file so that it replaces any previous one atomically: the
// data goes to a temporary name in the same folder, is flushed, and is renamed
// into place. Missing folders below the root are created. False (and the old
// file untouched) on any failure.
bool discReplaceFile(Root root, std::string_view name, const void* data, size_t size);

// Back to the roots of the configuration.
void discReset();

}  // namespace host
