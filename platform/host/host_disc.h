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
// an error of the host). The drive is read in blocks of kDiscReadAhead bytes
// at multiples of kDiscReadAhead; the open file keeps the last
// kDiscBlocksKept blocks it read (and its first block, where every scan of a
// chunk file's top level starts, as long as it is open), and a read takes
// what they hold from them.
// A block that is not kept is read whole (one host read) and kept, except
// the whole blocks of a long read, which go straight to the caller's buffer.
// So short transfers cost one host call per block, as the C library's
// buffered streams do, and a load that goes back to bytes of a kept block
// (a chunk reader's scan and seeks) reads no byte of the drive twice. A file
// read through one open DiscFile is taken not to change under it.
constexpr int64_t kDiscReadAhead = 64 * 1024;
constexpr int kDiscBlocksKept = 16;
int64_t discRead(DiscFile* file, int64_t offset, void* buffer, int64_t n);
// The read loop of every host file (the disc's and the written ones): up to n
// bytes at offset from the descriptor, interrupted calls retried; the bytes
// read (fewer at the end of the file), or -1 when nothing could be read.
// With end (the file's size when it was opened) a short read that reaches
// it is taken as the end, without another call.
int64_t discReadFd(int fd, int64_t offset, void* buffer, int64_t n, int64_t end = -1);
void discClose(DiscFile* file);
// The host reads of the drive (discRead's) and the bytes they gave, since
// the last discAsyncReset.
uint64_t discDriveReads();
uint64_t discDriveBytes();

// ---- asynchronous transfers (the disc drive's DMA) ----
//
// A transfer moves length bytes from offset into buffer: the offset must be a
// multiple of 4, the length a positive multiple of 32 and the buffer 32-byte
// aligned, as the drive's DMA requires (a transfer that breaks this fails).
// The whole length always arrives: bytes past the end of the file are zero.
// It completes at the configured number of discPoll calls after its start
// (the configuration's disc-polls); then its callback runs with the result
// (the length, or -1 when it failed).

using DiscCallback = void (*)(int64_t result, void* user);
// False (and no callback) when the file or buffer is null.
bool discReadAsync(DiscFile* file, int64_t offset, void* buffer, int64_t length, DiscCallback callback,
                   void* user);
// One poll of the drive: every pending transfer moves one step; those that
// are due complete and their callbacks run.
void discPoll();
size_t discPendingTransfers();
// Test control: the next n transfers fail (result -1).
void discFailTransfers(uint32_t n);
// Transfers started since the last reset.
uint64_t discTransferCount();

// ---- drive status ----

enum class DriveState { kReady, kBusy, kNoDisc, kWrongDisc, kRetry, kFatal };
// The drive's state: the next state of the script, else ready.
DriveState discDriveStatus();
// Test control: the states that the next status queries answer, in order.
void discScriptDriveStates(const std::vector<DriveState>& states);
uint64_t discDriveQueries();

// Drops pending transfers, the drive script and the counters.
void discAsyncReset();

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
// file untouched) on any failure, with the reason in *error when given.
bool discReplaceFile(Root root, std::string_view name, const void* data, size_t size,
                     std::string* error = nullptr);

// Creates one directory (its parent must exist) or removes one empty
// directory of the root. False when the name is refused or the file system
// says no; the root itself (".", or a link back to it) is never removed.
bool discMakeDirectory(Root root, std::string_view name);
bool discRemoveDirectory(Root root, std::string_view name);

// ---- name lookups ----
//
// A part that has no exact match is looked up in a listing of its directory.
// A listing is kept and used again while the directory's status (identity,
// modification and change times) stays as it was when listed, and only when
// the directory had not changed for two seconds then, so that no change can
// hide within one step of the file system's clock: every answer is the one a
// fresh listing would give.

// Directory listings read since the reset.
uint64_t discListingsRead();
// Test control: the wall clock in seconds that decides whether a listing is
// old enough to keep (null: the real one).
void discSetListingClock(int64_t (*seconds)());

// ---- watching what a read would give ----
//
// A watch holds what decides the bytes discOpenRead(name) gives for the
// names added to it: in the work root and in the disc root, the root and
// each directory on the name's way, up to the file itself or the first part
// that is not there (which its directory's status covers), each with its
// status (identity, kind, size, modification and change times) when it was
// added. Any change of a
// directory's entries moves its times, any write to a file moves the file's,
// and a file put in place of another is another inode with times of its own:
// while every status stays as it was, every name opens the same bytes. As
// with the listings, an entry that changed less than two seconds before it
// is added is not watched (a change within one step of the file system's
// clock would leave its times as they were).
struct DiscWatchEntry {
    std::string path;
    bool root = false;  // a root, whose status is taken through its links
    bool present = false;
    uint64_t dev = 0;
    uint64_t ino = 0;
    uint32_t mode = 0;
    int64_t size = 0;
    int64_t mtimeSec = 0, mtimeNsec = 0;
    int64_t ctimeSec = 0, ctimeNsec = 0;
};
struct DiscWatch {
    std::string workRoot;
    std::string discRoot;
    std::vector<DiscWatchEntry> entries;
};
// Adds the name's entries to the watch (a path already watched is not added
// again); *found (when given) tells whether discOpenRead would find a regular
// file there. False when the name cannot be watched: a refused name, a
// symbolic link on its way, or an entry changed too recently; the watch must
// then not be relied on.
bool discWatchAdd(std::string_view name, DiscWatch* watch, bool* found = nullptr);
// True when the roots are those the watch was made with and every entry has
// the status it was added with.
bool discWatchSame(const DiscWatch& watch);

// Back to the roots of the configuration (and no listings kept).
void discReset();

}  // namespace host
