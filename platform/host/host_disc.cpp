#include "host/host_disc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "host/host_config.h"

namespace fs = std::filesystem;

namespace host {

struct DiscFile {
    int fd = -1;
    // The read-ahead block (made at the first short read) and the file bytes
    // it holds: aheadLength bytes from aheadOffset.
    std::unique_ptr<uint8_t[]> ahead;
    int64_t aheadOffset = 0;
    int64_t aheadLength = 0;
};

namespace {

std::string s_roots[3];

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Name order: without regard to ASCII case, then byte order to break ties.
bool lessName(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = lowerAscii(a[i]), y = lowerAscii(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Splits a name into its parts; false when the form is refused.
bool splitName(std::string_view name, std::vector<std::string>* parts)
{
    parts->clear();
    if (name.empty()) return true;
    if (name[0] == '/' || name[0] == '\\') return false;
    size_t i = 0;
    while (i <= name.size()) {
        size_t j = name.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = name.size();
        std::string_view part = name.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return false;
        if (parts->empty() && part.size() >= 2 && part[1] == ':' &&
            ((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= 'A' && part[0] <= 'Z')))
            return false;
        parts->emplace_back(part);
    }
    return true;
}

// True when p is root itself or lies below it (both already canonical).
bool isInside(const fs::path& root, const fs::path& p)
{
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (q == p.end() || *r != *q) return false;
    }
    return true;
}

// The entry of dir whose name matches part without regard to case: the
// first in name order; empty when none.
std::string findNoCase(const fs::path& dir, const std::string& part)
{
    std::error_code ec;
    std::string best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (equalNoCase(n, part) && (best.empty() || lessName(n, best))) best = n;
    }
    return best;
}

}  // namespace

void setRootPath(Root root, const std::string& path)
{
    if (root >= kDiscRoot && root <= kFlashRoot) s_roots[root] = path;
}

std::string rootPath(Root root)
{
    return (root >= kDiscRoot && root <= kFlashRoot) ? s_roots[root] : std::string();
}

bool discNameIsSafe(std::string_view name)
{
    std::vector<std::string> parts;
    return splitName(name, &parts);
}

bool discResolve(Root root, std::string_view name, fs::path* out)
{
    if (root < kDiscRoot || root > kFlashRoot) return false;
    std::vector<std::string> parts;
    if (!splitName(name, &parts)) return false;
    const fs::path rootDir = s_roots[root].empty() ? fs::path(".") : fs::path(s_roots[root]);
    std::error_code ec;
    fs::path cur = rootDir;
    bool present = fs::is_directory(rootDir, ec);
    for (const auto& part : parts) {
        if (present) {
            fs::path exact = cur / part;
            fs::file_type t = fs::symlink_status(exact, ec).type();
            if (t != fs::file_type::not_found && t != fs::file_type::none) {
                cur = exact;
            } else {
                std::string match = findNoCase(cur, part);
                if (!match.empty()) {
                    cur /= match;
                } else {
                    cur /= part;
                    present = false;
                    continue;
                }
            }
            // A link whose target is missing cannot be checked: refuse it.
            if (fs::is_symlink(fs::symlink_status(cur, ec)) && !fs::exists(cur, ec)) return false;
            if (!fs::is_directory(cur, ec)) present = false;
        } else {
            cur /= part;
        }
    }
    if (fs::exists(rootDir, ec)) {
        fs::path canonRoot = fs::canonical(rootDir, ec);
        if (ec) return false;
        fs::path full = fs::weakly_canonical(cur, ec);
        if (ec || !isInside(canonRoot, full)) return false;
    }
    if (out) *out = cur;
    return true;
}

DiscFile* discOpenRead(std::string_view name, int64_t* size)
{
    if (!discNameIsSafe(name)) return nullptr;
    for (Root root : {kWorkRoot, kDiscRoot}) {
        fs::path p;
        if (!discResolve(root, name, &p)) continue;
        // Non-blocking, so that a pipe or device in a root cannot stall the open.
        int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        if (size) *size = static_cast<int64_t>(st.st_size);
        auto* file = new DiscFile;
        file->fd = fd;
        return file;
    }
    return nullptr;
}

int64_t discRead(DiscFile* file, int64_t offset, void* buffer, int64_t n)
{
    if (!file || file->fd < 0 || !buffer || offset < 0 || n <= 0) return 0;
    if (n >= kDiscReadAhead) return discReadFd(file->fd, offset, buffer, n);
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < n) {
        const int64_t at = offset + done;
        if (at >= file->aheadOffset && at < file->aheadOffset + file->aheadLength) {
            const int64_t held = file->aheadOffset + file->aheadLength - at;
            const int64_t count = n - done < held ? n - done : held;
            std::memcpy(out + done, file->ahead.get() + (at - file->aheadOffset), static_cast<size_t>(count));
            done += count;
            continue;
        }
        if (!file->ahead) file->ahead.reset(new uint8_t[kDiscReadAhead]);
        const bool onward = file->aheadLength == 0 || at == file->aheadOffset + file->aheadLength;
        file->aheadLength = 0;
        const int64_t got = discReadFd(file->fd, at, file->ahead.get(), onward ? kDiscReadAhead : kDiscReadAheadJump);
        if (got < 0) return done > 0 ? done : -1;
        if (got == 0) break;  // the end of the file
        file->aheadOffset = at;
        file->aheadLength = got;
    }
    return done;
}

int64_t discReadFd(int fd, int64_t offset, void* buffer, int64_t n)
{
    int64_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < n) {
        ssize_t r = ::pread(fd, out + done, static_cast<size_t>(n - done), offset + done);
        if (r < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        if (r == 0) break;
        done += r;
    }
    return done;
}

void discClose(DiscFile* file)
{
    if (!file) return;
    if (file->fd >= 0) ::close(file->fd);
    delete file;
}

std::vector<std::string> discList(std::string_view directory, EntryKind kind)
{
    std::vector<std::string> names;
    for (Root root : {kWorkRoot, kDiscRoot}) {
        fs::path dir;
        if (!discResolve(root, directory, &dir)) continue;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code sec;
            fs::file_status st = it->status(sec);
            bool want = kind == EntryKind::kFile ? fs::is_regular_file(st) : fs::is_directory(st);
            if (sec || !want) continue;
            std::string n = it->path().filename().string();
            bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& m) { return equalNoCase(m, n); });
            if (!seen) names.push_back(std::move(n));
        }
    }
    std::sort(names.begin(), names.end(), lessName);
    return names;
}

bool discIsDirectory(std::string_view name)
{
    for (Root root : {kWorkRoot, kDiscRoot}) {
        fs::path p;
        std::error_code ec;
        if (discResolve(root, name, &p) && fs::is_directory(p, ec)) return true;
    }
    return false;
}

bool discMakeDirectory(Root root, std::string_view name)
{
    fs::path p;
    std::error_code ec;
    if (name.empty() || !discResolve(root, name, &p)) return false;
    return fs::create_directory(p, ec) && !ec;
}

bool discRemoveDirectory(Root root, std::string_view name)
{
    fs::path p, top;
    std::error_code ec;
    if (name.empty() || !discResolve(root, name, &p) || !fs::is_directory(p, ec)) return false;
    // The root itself ("." or a link that leads back to it) is never removed.
    if (!discResolve(root, "", &top) || fs::equivalent(p, top, ec)) return false;
    return fs::remove(p, ec) && !ec;
}

bool discReplaceFile(Root root, std::string_view name, const void* data, size_t size, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    auto failErrno = [&](const std::string& what, int code) {
        return fail(what + ": " + std::strerror(code));
    };
    fs::path target;
    if (name.empty() || !discResolve(root, name, &target))
        return fail("the name \"" + std::string(name) + "\" does not lie inside its root");
    if (size > 0 && !data) return fail("no data");
    std::error_code ec;
    fs::path folder = target.parent_path();
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot make the folder " + folder.string() + ": " + ec.message());
    // Creating folders may have changed what the name leads to: check again.
    if (!discResolve(root, name, &target))
        return fail("the name \"" + std::string(name) + "\" does not lie inside its root");
    fs::path temp = folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return failErrno("cannot create " + temp.string(), errno);
    int code = 0;
    auto* in = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (code == 0 && done < size) {
        ssize_t w = ::write(fd, in + done, size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) code = errno;
        else if (w == 0) code = EIO;
        else done += static_cast<size_t>(w);
    }
    if (code == 0 && ::fsync(fd) != 0) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        return failErrno("cannot write " + temp.string(), code);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        code = errno;
        ::unlink(temp.c_str());
        return failErrno("cannot rename the new file to " + target.string(), code);
    }
    return true;
}

// ---- asynchronous transfers ----

namespace {
struct Transfer {
    DiscFile* file;
    int64_t offset;
    uint8_t* buffer;
    int64_t length;
    DiscCallback callback;
    void* user;
    uint32_t pollsLeft;
    bool fail;
};
struct AsyncState {
    std::vector<Transfer> pending;
    uint32_t failNext = 0;
    uint64_t started = 0;
    std::vector<Transfer> spare;  // the completion list's storage, kept between polls
    std::vector<DriveState> script;
    size_t scriptNext = 0;
    uint64_t queries = 0;
};
AsyncState s_async;

int64_t performTransfer(const Transfer& t)
{
    if (t.fail) return -1;
    if (t.offset < 0 || (t.offset & 3) != 0 || t.length <= 0 || (t.length & 31) != 0 ||
        (reinterpret_cast<uintptr_t>(t.buffer) & 31) != 0)
        return -1;
    int64_t got = discRead(t.file, t.offset, t.buffer, t.length);
    if (got < 0) return -1;
    std::fill(t.buffer + got, t.buffer + t.length, uint8_t(0));
    return t.length;
}
}  // namespace

bool discReadAsync(DiscFile* file, int64_t offset, void* buffer, int64_t length, DiscCallback callback, void* user)
{
    if (!file || !buffer) return false;
    ++s_async.started;
    bool fail = false;
    if (s_async.failNext > 0) {
        --s_async.failNext;
        fail = true;
    }
    uint32_t polls = config().discPolls < 1 ? 1 : config().discPolls;
    s_async.pending.push_back(Transfer{file, offset, static_cast<uint8_t*>(buffer), length, callback, user, polls, fail});
    return true;
}

void discPoll()
{
    if (s_async.pending.empty()) return;
    // Callbacks may start new transfers (or poll): complete from a snapshot,
    // kept in storage of an earlier poll.
    std::vector<Transfer> due = std::move(s_async.spare);
    due.clear();
    for (auto it = s_async.pending.begin(); it != s_async.pending.end();) {
        if (--it->pollsLeft == 0) {
            due.push_back(*it);
            it = s_async.pending.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& t : due) {
        int64_t result = performTransfer(t);
        if (t.callback) t.callback(result, t.user);
    }
    due.clear();
    if (due.capacity() > s_async.spare.capacity()) s_async.spare = std::move(due);
}

size_t discPendingTransfers() { return s_async.pending.size(); }
void discFailTransfers(uint32_t n) { s_async.failNext = n; }
uint64_t discTransferCount() { return s_async.started; }

DriveState discDriveStatus()
{
    ++s_async.queries;
    if (s_async.scriptNext < s_async.script.size()) return s_async.script[s_async.scriptNext++];
    return DriveState::kReady;
}

void discScriptDriveStates(const std::vector<DriveState>& states)
{
    s_async.script = states;
    s_async.scriptNext = 0;
}

uint64_t discDriveQueries() { return s_async.queries; }

void discAsyncReset() { s_async = AsyncState{}; }

void discReset()
{
    s_roots[kDiscRoot] = config().discRoot;
    s_roots[kWorkRoot] = config().workRoot;
    s_roots[kFlashRoot] = config().flashRoot;
}

}  // namespace host
