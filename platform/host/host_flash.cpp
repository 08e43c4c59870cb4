/*
 * Keeps files in two host directories and answers with the console's flash result codes. An
 * operation that takes a name turns it into a host path through resolve and then makes plain file
 * calls; an opened file carries its own descriptor and position. Used space is not tracked but
 * recounted by usage from the directories, so files put there by other means count too. Capacity,
 * call counts and faults sit in s_flash. An operation counts its call first and then takes an
 * armed fault, which ends the call before the store is touched, except in flashClose.
 */
#include "host/host_flash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/host_disc.h"
#include "host/host_os.h"

namespace fs = std::filesystem;

namespace host {

// The position is kept here rather than in the descriptor, since reads and writes use pread and
// pwrite with explicit offsets. written tells flashClose whether a sync is needed.
struct FlashFile {
    int fd = -1;
    uint32_t access = 0;
    uint64_t position = 0;
    bool written = false;
};

namespace {

constexpr size_t kOps = static_cast<size_t>(FlashOp::kCount);

// The value is an answer code when the slot sits in FlashState::result and a byte limit when it
// sits in shortTransfer.
struct Injection {
    bool armed = false;
    bool always = false;
    int32_t value = 0;
};

struct FlashState {
    uint32_t capacityBlocks = kFlashDefaultBlocks;
    uint32_t capacityEntries = kFlashDefaultEntries;
    Injection result[kOps];
    Injection shortTransfer[kOps];
    uint64_t calls[kOps] = {};
    uint32_t lastRequest[kOps] = {};
    FlashCheckCall lastCheck;
};
FlashState s_flash;

size_t index(FlashOp op) { return static_cast<size_t>(op); }

// Counts the call and takes an armed injection (consumed unless always).
bool take(Injection& i, int32_t* value)
{
    // An unarmed slot leaves *value as it was; flashClose relies on this by presetting its result.
    if (!i.armed) return false;
    *value = i.value;
    if (!i.always) i.armed = false;
    return true;
}

bool injected(FlashOp op, int32_t* result)
{
    ++s_flash.calls[index(op)];
    return take(s_flash.result[index(op)], result);
}

const char* dirName(FlashDir dir) { return dir == FlashDir::kHome ? "home" : "tmp"; }

// The host path of name in dir; false when the name is refused.
bool resolve(FlashDir dir, std::string_view name, fs::path* out)
{
    if (!flashNameIsValid(name)) return false;
    return discResolve(kFlashRoot, std::string(dirName(dir)) + "/" + std::string(name), out);
}

// Rounds up: 0 bytes use 0 blocks, 1 byte and 16384 bytes use 1, 16385 bytes use 2.
uint64_t blocksOf(uint64_t bytes) { return (bytes + kFlashBlockSize - 1) / kFlashBlockSize; }

// Blocks and entries used by the files of both directories.
void usage(uint64_t* blocks, uint64_t* entries)
{
    *blocks = 0;
    *entries = 0;
    for (FlashDir dir : {FlashDir::kHome, FlashDir::kTemp}) {
        fs::path p;
        if (!discResolve(kFlashRoot, dirName(dir), &p)) continue;
        std::error_code ec;
        // A directory that does not exist sets ec, so the loop body is not entered and it counts
        // as empty.
        for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code sec;
            if (!it->is_regular_file(sec) || sec) continue;
            ++*entries;
            *blocks += blocksOf(it->file_size(sec));
        }
    }
}

// kFlashOk when p is a stored file, else what an operation on it answers.
int32_t storedFile(const fs::path& p)
{
    std::error_code ec;
    // The link itself is examined, not its target, so a symbolic link answers kFlashAccess instead
    // of passing as a file.
    const fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found || st.type() == fs::file_type::none) return kFlashNoExists;
    return fs::is_regular_file(st) ? kFlashOk : kFlashAccess;
}

uint64_t fileSize(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace

bool flashNameIsValid(std::string_view name)
{
    if (name.empty() || name.size() > kFlashNameMax || name == "." || name == "..") return false;
    for (char c : name) {
        // Bytes above 0x7F are refused whether char is signed or not: they are negative and fail
        // the first test, or exceed 0x7E.
        if (c < 0x20 || c > 0x7E || c == '/' || c == '\\') return false;
    }
    return true;
}

int32_t flashHome()
{
    int32_t r;
    if (injected(FlashOp::kHome, &r)) return r;
    for (FlashDir dir : {FlashDir::kHome, FlashDir::kTemp}) {
        fs::path p;
        if (!discResolve(kFlashRoot, dirName(dir), &p)) return kFlashAccess;
        std::error_code ec;
        fs::create_directories(p, ec);
        if (ec || !fs::is_directory(p, ec)) return kFlashUnknown;
    }
    return kFlashOk;
}

int32_t flashOpen(FlashDir dir, std::string_view name, uint32_t access, FlashFile** out)
{
    if (out) *out = nullptr;
    int32_t r;
    if (injected(FlashOp::kOpen, &r)) return r;
    if (!out || (access & kFlashReadWrite) == 0 || (access & ~uint32_t(kFlashReadWrite)) != 0) return kFlashInvalid;
    fs::path p;
    if (!resolve(dir, name, &p)) return kFlashInvalid;
    // O_NOFOLLOW refuses a link as the last component, and O_NONBLOCK keeps the open from waiting
    // on a pipe; the fstat below then turns away whatever is not a regular file.
    const int flags = (access == kFlashRead ? O_RDONLY : access == kFlashWrite ? O_WRONLY : O_RDWR) | O_CLOEXEC |
                      O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(p.c_str(), flags);
    if (fd < 0) return errno == ENOENT ? kFlashNoExists : kFlashAccess;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kFlashNoExists;
    }
    *out = new FlashFile{fd, access, 0, false};
    return kFlashOk;
}

int32_t flashCreate(FlashDir dir, std::string_view name)
{
    int32_t r;
    if (injected(FlashOp::kCreate, &r)) return r;
    fs::path p;
    if (!resolve(dir, name, &p)) return kFlashInvalid;
    std::error_code ec;
    // Tested before the space, so a name already present answers kFlashExists even in a full
    // store. A dangling link counts as present.
    if (fs::symlink_status(p, ec).type() != fs::file_type::not_found) return kFlashExists;
    uint64_t blocks, entries;
    usage(&blocks, &entries);
    if (entries >= s_flash.capacityEntries) return kFlashMaxFiles;
    fs::create_directories(p.parent_path(), ec);
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return errno == EEXIST ? kFlashExists : kFlashAccess;
    ::close(fd);
    return kFlashOk;
}

int32_t flashRead(FlashFile* file, void* buffer, uint32_t n)
{
    ++s_flash.calls[index(FlashOp::kRead)];
    // The request is recorded before it is clamped or shortened, and also when an injected result
    // ends the call.
    s_flash.lastRequest[index(FlashOp::kRead)] = n;
    int32_t r;
    if (take(s_flash.result[index(FlashOp::kRead)], &r)) return r;
    if (!file || file->fd < 0 || !(file->access & kFlashRead) || (!buffer && n > 0)) return kFlashInvalid;
    if (n > uint32_t(INT32_MAX)) n = uint32_t(INT32_MAX);
    int32_t limit;
    // Reached only by a valid request, so a refused call leaves the limit armed. A one-time limit
    // is used up even when it is not below n: a limit of 100 on a read of 40 changes nothing and
    // is gone.
    if (take(s_flash.shortTransfer[index(FlashOp::kRead)], &limit) && uint32_t(limit) < n) n = uint32_t(limit);
    uint32_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < n) {
        ssize_t got = ::pread(file->fd, out + done, n - done, static_cast<off_t>(file->position + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? int32_t(done) : kFlashEccCrit;
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    file->position += done;
    return static_cast<int32_t>(done);
}

int32_t flashWrite(FlashFile* file, const void* buffer, uint32_t n)
{
    ++s_flash.calls[index(FlashOp::kWrite)];
    s_flash.lastRequest[index(FlashOp::kWrite)] = n;
    int32_t r;
    if (take(s_flash.result[index(FlashOp::kWrite)], &r)) return r;
    if (!file || file->fd < 0 || !(file->access & kFlashWrite) || (!buffer && n > 0)) return kFlashInvalid;
    if (n > uint32_t(INT32_MAX)) n = uint32_t(INT32_MAX);
    int32_t limit;
    if (take(s_flash.shortTransfer[index(FlashOp::kWrite)], &limit) && uint32_t(limit) < n) n = uint32_t(limit);
    // The blocks the file grows by must be free.
    const uint64_t size = fileSize(file->fd);
    // Writing inside the file leaves its size, so only the part past the end can cost blocks. With
    // size 16000, position 16000 and n 1000, grown is 17000 and the file goes from 1 block to 2.
    const uint64_t grown = std::max(size, file->position + n);
    uint64_t blocks, entries;
    usage(&blocks, &entries);
    // The used total already includes this file's present blocks, so they are taken off again. The
    // first test lets a write that needs no new block through even when the capacity was set below
    // what is in use.
    if (blocksOf(grown) > blocksOf(size) && blocks + blocksOf(grown) - blocksOf(size) > s_flash.capacityBlocks)
        return kFlashMaxBlocks;
    uint32_t done = 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (done < n) {
        ssize_t put = ::pwrite(file->fd, in + done, n - done, static_cast<off_t>(file->position + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<uint32_t>(put);
    }
    file->position += done;
    if (done > 0) file->written = true;
    // A host failure shows only when nothing was written; after a partial write the count is
    // answered and the position has moved by just that.
    return done > 0 || n == 0 ? static_cast<int32_t>(done) : kFlashEccCrit;
}

int32_t flashLength(FlashFile* file, uint32_t* length)
{
    int32_t r;
    if (injected(FlashOp::kLength, &r)) return r;
    if (!file || file->fd < 0 || !length) return kFlashInvalid;
    const uint64_t size = fileSize(file->fd);
    *length = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    return kFlashOk;
}

int32_t flashClose(FlashFile* file)
{
    int32_t r = kFlashOk;
    // A forced result replaces the answer only: the descriptor is still closed and the record
    // freed, so the handle must not be used again.
    const bool forced = injected(FlashOp::kClose, &r);
    if (!file) return forced ? r : kFlashInvalid;
    if (file->fd >= 0) {
        if (file->written && ::fsync(file->fd) != 0 && !forced) r = kFlashEccCrit;
        if (::close(file->fd) != 0 && !forced) r = kFlashEccCrit;
    }
    delete file;
    return r;
}

int32_t flashDelete(FlashDir dir, std::string_view name)
{
    int32_t r;
    if (injected(FlashOp::kDelete, &r)) return r;
    fs::path p;
    if (!resolve(dir, name, &p)) return kFlashInvalid;
    if ((r = storedFile(p)) != kFlashOk) return r;
    return ::unlink(p.c_str()) == 0 ? kFlashOk : kFlashAccess;
}

int32_t flashMove(FlashDir from, std::string_view name, FlashDir to)
{
    int32_t r;
    if (injected(FlashOp::kMove, &r)) return r;
    fs::path src, dst;
    if (!resolve(from, name, &src) || !resolve(to, name, &dst)) return kFlashInvalid;
    if ((r = storedFile(src)) != kFlashOk) return r;
    if (src == dst) return kFlashOk;
    std::error_code ec;
    fs::create_directories(dst.parent_path(), ec);
    return ::rename(src.c_str(), dst.c_str()) == 0 ? kFlashOk : kFlashAccess;
}

int32_t flashCheck(uint32_t blocks, uint32_t files, uint32_t* answer)
{
    // Recorded ahead of the injection, so flashLastCheck shows the question even when its answer
    // was forced.
    s_flash.lastCheck = FlashCheckCall{blocks, files};
    if (answer) *answer = 0;
    int32_t r;
    if (injected(FlashOp::kCheck, &r)) return r;
    if (!answer) return kFlashInvalid;
    uint64_t usedBlocks, usedEntries;
    usage(&usedBlocks, &usedEntries);
    // Use can exceed a capacity lowered by flashSetCapacity; the test keeps the unsigned
    // subtraction from wrapping to a huge free count.
    const uint64_t freeBlocks = usedBlocks >= s_flash.capacityBlocks ? 0 : s_flash.capacityBlocks - usedBlocks;
    const uint64_t freeEntries = usedEntries >= s_flash.capacityEntries ? 0 : s_flash.capacityEntries - usedEntries;
    if (blocks > freeBlocks) *answer |= kFlashShortBlocks;
    if (files > freeEntries) *answer |= kFlashShortFiles;
    return kFlashOk;
}

void flashInitBanner(uint8_t* header, uint32_t flags, const char16_t* title, const char16_t* subtitle)
{
    if (!header) return;
    std::memset(header, 0, kFlashBannerHeaderSize);
    for (int i = 0; i < 4; ++i) header[i] = static_cast<uint8_t>(flags >> (8 * i));
    // Works on the zeroed header, so shorter text is padded and null text stays blank. A title of
    // 32 units fills bytes 32 to 95 with no terminating zero, right up to the subtitle.
    auto putText = [&](size_t at, const char16_t* text) {
        if (!text) return;
        for (size_t i = 0; i < kFlashBannerTextUnits && text[i] != 0; ++i) {
            header[at + 2 * i] = static_cast<uint8_t>(text[i]);
            header[at + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
        }
    };
    putText(kFlashBannerTitleOffset, title);
    putText(kFlashBannerSubtitleOffset, subtitle);
}

void flashReturnToDataManager() { halt(kHaltDataManager, "return to the data manager"); }

void flashSetCapacity(uint32_t blocks, uint32_t entries)
{
    s_flash.capacityBlocks = blocks;
    s_flash.capacityEntries = entries;
}

uint32_t flashUsedBlocks()
{
    uint64_t b, e;
    usage(&b, &e);
    return static_cast<uint32_t>(b);
}

uint32_t flashUsedEntries()
{
    uint64_t b, e;
    usage(&b, &e);
    return static_cast<uint32_t>(e);
}

void flashInject(FlashOp op, int32_t result, bool always)
{
    // kCount is the array length, not an operation, and would index past the end.
    if (op >= FlashOp::kCount) return;
    s_flash.result[index(op)] = Injection{true, always, result};
}

void flashShortTransfer(FlashOp op, uint32_t bytes, bool always)
{
    if (op != FlashOp::kRead && op != FlashOp::kWrite) return;
    const int32_t limit = bytes > uint32_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(bytes);
    s_flash.shortTransfer[index(op)] = Injection{true, always, limit};
}

// Disarms faults only; capacity, call counts and the last check stay, unlike flashReset.
void flashClearFaults()
{
    for (auto& i : s_flash.result) i = Injection{};
    for (auto& i : s_flash.shortTransfer) i = Injection{};
}

uint64_t flashCalls(FlashOp op) { return op < FlashOp::kCount ? s_flash.calls[index(op)] : 0; }
uint32_t flashLastRequest(FlashOp op) { return op < FlashOp::kCount ? s_flash.lastRequest[index(op)] : 0; }
FlashCheckCall flashLastCheck() { return s_flash.lastCheck; }

fs::path flashHostPath(FlashDir dir, std::string_view name)
{
    fs::path p;
    std::error_code ec;
    if (!resolve(dir, name, &p) || !fs::is_regular_file(p, ec)) return {};
    return p;
}

std::vector<std::string> flashList(FlashDir dir)
{
    std::vector<std::string> names;
    fs::path p;
    if (!discResolve(kFlashRoot, dirName(dir), &p)) return names;
    std::error_code ec;
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (it->is_regular_file(sec) && !sec) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Open files are not part of this state, so handles stay valid and still need flashClose.
void flashReset() { s_flash = FlashState{}; }

}  // namespace host
