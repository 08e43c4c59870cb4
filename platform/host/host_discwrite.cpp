/*
 * Gives the engine writable files in the work root that become visible only when they are closed.
 * Opening creates a temporary file beside the target, filled with the bytes a reader of the name
 * sees now unless an empty start is asked for. Writes and read-backs go to that temporary, and
 * closing flushes it and renames it over the target, while discarding deletes it. One set of fault
 * counters, shared by every open file, lets a test make chosen writes fail.
 */
#include "host/host_discwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/host_disc.h"

namespace fs = std::filesystem;

namespace host {

struct DiscWriteFile {
    int fd = -1;
    fs::path temp;
    fs::path target;
    // Stays set once a write fails, so later good writes cannot bring the file back.
    bool failed = false;  // a write failed: the close discards the file
};

namespace {

std::atomic<unsigned> s_tempCounter{0};

// The write faults of the test control.
struct WriteFaults {
    uint32_t after = 0;   // good writes before the faults start
    uint32_t count = 0;   // writes that fail then
    uint64_t failed = 0;  // writes failed so far
    uint64_t writes = 0;  // writes asked
};
WriteFaults s_faults;

// True when this write is one the test control makes fail.
bool faultNext()
{
    // With after 2 and count 1, writes one and two pass, the third fails and the fourth passes
    // again.
    ++s_faults.writes;
    if (s_faults.count == 0) return false;
    if (s_faults.after > 0) {
        --s_faults.after;
        return false;
    }
    // A count of UINT32_MAX is never used up: writes keep failing until the settings are changed
    // or reset.
    if (s_faults.count != UINT32_MAX) --s_faults.count;
    ++s_faults.failed;
    return true;
}

bool writeAll(int fd, int64_t offset, const uint8_t* data, int64_t n)
{
    int64_t done = 0;
    while (done < n) {
        ssize_t w = ::pwrite(fd, data + done, static_cast<size_t>(n - done), offset + done);
        if (w < 0 && errno == EINTR) continue;
        // A short write goes round the loop again from the bytes already done; a result of 0
        // counts as failure, since retrying it might never end.
        if (w <= 0) return false;
        done += w;
    }
    return true;
}

// Copies what a reader of name sees now into fd; the bytes copied, -1 on error.
int64_t copyCurrent(std::string_view name, int fd)
{
    int64_t size = 0;
    DiscFile* in = discOpenRead(name, &size);
    // A name that opens in neither root is a new file, so it starts with 0 bytes rather than
    // failing.
    if (!in) return 0;
    uint8_t block[65536];
    int64_t at = 0;
    while (at < size) {
        int64_t got = discRead(in, at, block, sizeof block);
        if (got <= 0) break;
        if (!writeAll(fd, at, block, got)) {
            discClose(in);
            return -1;
        }
        at += got;
    }
    discClose(in);
    return at;
}

}  // namespace

DiscWriteFile* discOpenWrite(std::string_view name, int64_t* size, bool empty)
{
    fs::path target;
    if (name.empty() || !discResolve(kWorkRoot, name, &target)) return nullptr;
    std::error_code ec;
    fs::path folder = target.parent_path();
    fs::create_directories(folder, ec);
    if (ec) return nullptr;
    // Creating folders may have changed what the name leads to: check again.
    if (!discResolve(kWorkRoot, name, &target)) return nullptr;
    if (fs::is_directory(target, ec)) return nullptr;
    // The temporary shares the target's folder so that the rename stays within one file system.
    // For save.dat, process 412 and counter 3 it is ".save.dat.w412_3"; the counter keeps two
    // opens of one name apart.
    fs::path temp = folder / ("." + target.filename().string() + ".w" + std::to_string(::getpid()) + "_" +
                              std::to_string(++s_tempCounter));
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return nullptr;
    int64_t existing = empty ? 0 : copyCurrent(name, fd);
    if (existing < 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    if (size) *size = existing;
    return new DiscWriteFile{fd, temp, target};
}

int64_t discWriteAt(DiscWriteFile* file, int64_t offset, const void* buffer, int64_t n)
{
    // Refused arguments return 0 before the fault counters are touched, and do not mark the file
    // as failed.
    if (!file || file->fd < 0 || !buffer || offset < 0 || n <= 0) return 0;
    if (faultNext() || !writeAll(file->fd, offset, static_cast<const uint8_t*>(buffer), n)) {
        file->failed = true;
        return -1;
    }
    return n;
}

int64_t discWriteFileRead(DiscWriteFile* file, int64_t offset, void* buffer, int64_t n)
{
    if (!file || file->fd < 0 || !buffer || offset < 0 || n <= 0) return 0;
    // Reads the temporary, so it sees this handle's own writes, which discOpenRead does not give
    // before the close.
    return discReadFd(file->fd, offset, buffer, n);
}

bool discWriteClose(DiscWriteFile* file)
{
    if (!file) return false;
    // The flush comes before the rename, so the target name never leads to data that has not been
    // flushed.
    bool ok = !file->failed && file->fd >= 0 && ::fsync(file->fd) == 0;
    if (file->fd >= 0 && ::close(file->fd) != 0) ok = false;
    if (ok && ::rename(file->temp.c_str(), file->target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(file->temp.c_str());
    // The handle is gone whatever the result, so the caller must not use or discard it after a
    // false.
    delete file;
    return ok;
}

void discWriteDiscard(DiscWriteFile* file)
{
    if (!file) return;
    if (file->fd >= 0) ::close(file->fd);
    ::unlink(file->temp.c_str());
    delete file;
}

void discFailWrites(uint32_t after, uint32_t count)
{
    s_faults.after = after;
    s_faults.count = count;
}

uint64_t discFailedWrites() { return s_faults.failed; }
uint64_t discWrites() { return s_faults.writes; }

void discWriteReset() { s_faults = WriteFaults{}; }

bool discDelete(std::string_view name)
{
    fs::path target;
    if (name.empty() || !discResolve(kWorkRoot, name, &target)) return false;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(target, ec);
    if (fs::is_directory(st)) return false;
    // Nothing in the work root is no failure: the name may still exist on the disc root and need
    // hiding.
    if (fs::exists(st) && !fs::remove(target, ec)) return false;
    fs::path onDisc;
    if (discResolve(kDiscRoot, name, &onDisc) && fs::is_regular_file(onDisc, ec)) {
        // The disc root is read-only: an empty file in the work root hides it.
        return discReplaceFile(kWorkRoot, name, nullptr, 0);
    }
    return true;
}

}  // namespace host
