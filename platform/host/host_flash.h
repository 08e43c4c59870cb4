// Host flash store: the console's flash memory where the title keeps its
// save data.
//
// The store lives under the flash root (host_disc.h) in two directories: the
// title's home directory "home" and the temporary directory "tmp", where a
// file is prepared before it is moved into the home directory. Calls answer
// the flash result codes below (0 or a negative code); reads and writes
// answer the bytes moved or a negative code.
//
// Refused: a file name that is not one strict component: empty, longer than
// kFlashNameMax characters, "." or "..", a separator ('/' or '\'), or a
// character outside printable ASCII (kFlashInvalid). Names match an existing
// file without regard to ASCII case; a symbolic link out of the flash root
// is refused like any other name outside it.
//
// Space: the store has a capacity in 16,384-byte blocks and in entries (one
// per file); a file uses ceiling (size / block) blocks. Creating a file when
// no entry is free gives kFlashMaxFiles; a write that would grow the files
// past the free blocks writes nothing and gives kFlashMaxBlocks. The check
// answers in bits which of the two is short (only the title's share exists
// here: the system-share bits are never set by the store).
//
// A move into the home directory replaces a file of that name in one rename,
// so the home directory holds either the old file or the complete new one.
//
// Test controls: the capacity, an injected result per operation (the next
// call only, or every call), short reads and writes, call counts, the last
// space check asked and the host path of a stored file. flashReset() drops
// them all (stored files stay on the flash root).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum FlashResult : int32_t {
    kFlashOk = 0,
    kFlashAccess = -1,          // access denied
    kFlashAllocFailed = -2,
    kFlashBusy = -3,
    kFlashCorrupt = -4,         // the file system is damaged (fatal for the driver)
    kFlashEccCrit = -5,
    kFlashExists = -6,
    kFlashInvalid = -8,         // refused name or argument
    kFlashMaxBlocks = -9,       // no free blocks
    kFlashMaxFiles = -11,       // no free entries
    kFlashNoExists = -12,       // no such file
    kFlashAuthentication = -15,
    kFlashUnknown = -64,        // unexpected failure (fatal for the driver)
};

constexpr uint32_t kFlashBlockSize = 16384;
constexpr size_t kFlashNameMax = 12;
constexpr uint32_t kFlashDefaultBlocks = 2048;
constexpr uint32_t kFlashDefaultEntries = 64;

// Answer bits of flashCheck.
constexpr uint32_t kFlashShortBlocks = 1u << 0;
constexpr uint32_t kFlashShortFiles = 1u << 1;
constexpr uint32_t kFlashShortSystemBlocks = 1u << 2;
constexpr uint32_t kFlashShortSystemFiles = 1u << 3;

enum class FlashDir { kHome, kTemp };
enum FlashAccess : uint32_t { kFlashRead = 1, kFlashWrite = 2, kFlashReadWrite = 3 };
enum class FlashOp { kHome, kOpen, kCreate, kRead, kWrite, kLength, kClose, kDelete, kMove, kCheck, kCount };

bool flashNameIsValid(std::string_view name);

// Makes sure the home and temporary directories exist.
int32_t flashHome();

struct FlashFile;  // an open file, owned by the caller until flashClose

// Opens an existing file; the position starts at 0.
int32_t flashOpen(FlashDir dir, std::string_view name, uint32_t access, FlashFile** out);
// Creates an empty file (kFlashExists when one is there).
int32_t flashCreate(FlashDir dir, std::string_view name);
// Reads up to n bytes at the position and moves it; fewer at the end.
int32_t flashRead(FlashFile* file, void* buffer, uint32_t n);
// Writes n bytes at the position and moves it (a file opened for writing).
int32_t flashWrite(FlashFile* file, const void* buffer, uint32_t n);
int32_t flashLength(FlashFile* file, uint32_t* length);
// Closes the file (written data reaches the flash); the handle is gone
// whatever the result.
int32_t flashClose(FlashFile* file);
int32_t flashDelete(FlashDir dir, std::string_view name);
// Moves a file into another directory under the same name.
int32_t flashMove(FlashDir from, std::string_view name, FlashDir to);
// Whether blocks more blocks and files more entries would fit: *answer gets
// the kFlashShort* bits (0: they fit).
int32_t flashCheck(uint32_t blocks, uint32_t files, uint32_t* answer);

// ---- save banner header ----
// 160 bytes, every number little-endian:
//   0 flags (32-bit), 4 zero, 8 icon speeds (16-bit, 2 bits per icon: icon i
//   in bits 2i and 2i+1), 10 zero, 32 title and 96 subtitle (UTF-16, at most
//   32 units each, zero-padded).
constexpr size_t kFlashBannerHeaderSize = 160;
constexpr size_t kFlashBannerSpeedOffset = 8;
constexpr size_t kFlashBannerTitleOffset = 32;
constexpr size_t kFlashBannerSubtitleOffset = 96;
constexpr size_t kFlashBannerTextUnits = 32;
// Fills a header; a text is read up to its terminating zero and never past
// 32 units; a null text is empty.
void flashInitBanner(uint8_t* header, uint32_t flags, const char16_t* title, const char16_t* subtitle);

// Leaves the program for the console's save-data manager: through the halt
// hook with kHaltDataManager; never returns.
[[noreturn]] void flashReturnToDataManager();

// ---- test controls ----

void flashSetCapacity(uint32_t blocks, uint32_t entries);
uint32_t flashUsedBlocks();
uint32_t flashUsedEntries();
// The next call of op (or every call) does nothing and answers result.
void flashInject(FlashOp op, int32_t result, bool always = false);
// The next read or write (or every one) moves at most bytes bytes.
void flashShortTransfer(FlashOp op, uint32_t bytes, bool always = false);
void flashClearFaults();
uint64_t flashCalls(FlashOp op);
// The byte count asked by the last read or write.
uint32_t flashLastRequest(FlashOp op);
struct FlashCheckCall {
    uint32_t blocks = 0;
    uint32_t files = 0;
};
FlashCheckCall flashLastCheck();
// Host path of a stored file (empty when the name is refused or missing).
std::filesystem::path flashHostPath(FlashDir dir, std::string_view name);
// Names of the files of a directory, sorted.
std::vector<std::string> flashList(FlashDir dir);

void flashReset();

}  // namespace host
