#include "host/host_disc.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "host/host_config.h"

namespace fs = std::filesystem;

namespace host {

// A block of the file kept with the open file: length bytes from offset (a
// multiple of kDiscReadAhead; fewer bytes only at the end of the file).
struct DiscBlock {
    int64_t offset = -1;
    int64_t length = 0;
    uint64_t used = 0;  // the file's use count when it was last read from
    std::unique_ptr<uint8_t[]> bytes;
};

struct DiscFile {
    int fd = -1;
    int64_t size = -1;  // the size at the open
    DiscBlock blocks[kDiscBlocksKept];
    uint64_t uses = 0;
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

// A directory's entries as listed (name and kind, "." and ".." left out)
// with the directory's identity and times when it was listed. A listing is
// kept and used again while the directory keeps that identity and those
// times: every change of its entries moves its modification time. It is kept
// only when the directory had not changed for kDiscListingSettle when it was
// listed, so that a change within one step of the file system's clock (which
// leaves the times as they were) can never follow a kept listing unseen.
struct DiscListing {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    std::vector<std::pair<std::string, unsigned char>> entries;
};
constexpr int64_t kDiscListingSettle = 2;  // seconds
constexpr size_t kDiscListingsKept = 256;
std::unordered_map<std::string, DiscListing> s_disc_listings;
DiscListing s_disc_listingscratch;  // a listing too fresh to keep
uint64_t s_disc_listingsread = 0;
int64_t (*s_disc_listingclock)() = nullptr;

int64_t disc_wallseconds()
{
    if (s_disc_listingclock) return s_disc_listingclock();
    struct timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t(t.tv_sec);
}

bool disc_sametime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The kept listing of the directory dir, whose status st has just been
// taken, when the directory has not changed since; else null.
const DiscListing* disc_keptlisting(const std::string& dir, const struct stat& st)
{
    auto it = s_disc_listings.find(dir);
    if (it != s_disc_listings.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
        disc_sametime(it->second.mtime, st.st_mtim) && disc_sametime(it->second.ctime, st.st_ctim))
        return &it->second;
    return nullptr;
}

// The listing of the directory dir, whose status st has just been taken;
// null when it cannot be listed.
const DiscListing* disc_listing(const std::string& dir, const struct stat& st)
{
    if (const DiscListing* kept = disc_keptlisting(dir, st)) return kept;
    auto it = s_disc_listings.find(dir);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return nullptr;
    ++s_disc_listingsread;
    DiscListing l;
    l.dev = st.st_dev;
    l.ino = st.st_ino;
    l.mtime = st.st_mtim;
    l.ctime = st.st_ctim;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        l.entries.emplace_back(e->d_name, e->d_type);
    }
    ::closedir(d);
    const int64_t changed = std::max(int64_t(st.st_mtim.tv_sec), int64_t(st.st_ctim.tv_sec));
    if (disc_wallseconds() - changed < kDiscListingSettle) {
        s_disc_listingscratch = std::move(l);
        return &s_disc_listingscratch;
    }
    if (it != s_disc_listings.end()) {
        it->second = std::move(l);
        return &it->second;
    }
    if (s_disc_listings.size() >= kDiscListingsKept) s_disc_listings.clear();
    return &(s_disc_listings[dir] = std::move(l));
}

// The entry of a listing whose name matches part without regard to case:
// the first in name order; null when none.
const std::pair<std::string, unsigned char>* disc_findnocase(const DiscListing& l, const std::string& part)
{
    const std::pair<std::string, unsigned char>* best = nullptr;
    for (const auto& e : l.entries)
        if (equalNoCase(e.first, part) && (!best || lessName(e.first, best->first))) best = &e;
    return best;
}

// The walk of a name's parts inside a root. *out gets the host path (parts
// that do not exist kept as written); *found tells whether that path names
// an existing entry. False when the name leads out of the root through a
// link, or through a link that cannot be checked.
bool disc_walk(Root root, const std::vector<std::string>& parts, fs::path* out, bool* found)
{
    const std::string rootDir = s_roots[root].empty() ? std::string(".") : s_roots[root];
    std::string cur = rootDir;
    fs::path result(rootDir);
    struct stat st {};
    const bool rootPresent = ::stat(rootDir.c_str(), &st) == 0;
    bool present = rootPresent && S_ISDIR(st.st_mode);
    bool sawLink = false;
    bool exists = rootPresent;
    for (const auto& part : parts) {
        exists = false;
        if (!present) {
            cur += '/';
            cur += part;
            result /= part;
            continue;
        }
        // The entry from a kept listing of the directory; else from its own
        // status, and only when the exact name is missing from a listing.
        const DiscListing* l = disc_keptlisting(cur, st);
        unsigned char kind = DT_UNKNOWN;
        bool have = false;
        std::string name = part;
        const std::pair<std::string, unsigned char>* hit = nullptr;
        struct stat ls {};
        bool lstated = false;
        if (l) {
            for (const auto& e : l->entries)
                if (e.first == part) {
                    hit = &e;
                    break;
                }
        } else {
            if (::lstat((cur + '/' + part).c_str(), &ls) == 0) {
                have = true;
                lstated = true;
                kind = S_ISLNK(ls.st_mode) ? DT_LNK : S_ISDIR(ls.st_mode) ? DT_DIR : DT_REG;
            } else {
                l = disc_listing(cur, st);
            }
        }
        if (!have && !hit && l) hit = disc_findnocase(*l, part);
        if (hit) {
            name = hit->first;
            kind = hit->second;
            have = true;
        }
        cur += '/';
        cur += name;
        result /= name;
        if (!have) {
            present = false;
            continue;
        }
        if (kind == DT_UNKNOWN) {
            if (::lstat(cur.c_str(), &ls) != 0) {
                present = false;
                continue;
            }
            lstated = true;
            kind = S_ISLNK(ls.st_mode) ? DT_LNK : S_ISDIR(ls.st_mode) ? DT_DIR : DT_REG;
        }
        exists = true;
        if (kind == DT_LNK) {
            // A link whose target is missing cannot be checked: refuse it.
            sawLink = true;
            if (::stat(cur.c_str(), &st) != 0) return false;
            present = S_ISDIR(st.st_mode);
        } else if (kind == DT_DIR) {
            // The directory's status, which its listing is checked against.
            if (lstated) st = ls;
            present = lstated || (::stat(cur.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        } else {
            present = false;
        }
    }
    // Without a link on the way the path lies inside the root as written.
    if (rootPresent && sawLink) {
        std::error_code ec;
        fs::path canonRoot = fs::canonical(rootDir, ec);
        if (ec) return false;
        fs::path full = fs::weakly_canonical(cur, ec);
        if (ec || !isInside(canonRoot, full)) return false;
    }
    if (out) *out = std::move(result);
    if (found) *found = exists;
    return true;
}

// Opens the exact name inside the root when no part of the way is a link
// (the kernel refuses links here): what the walk finds then, without the
// walk. -1 when the name must be walked.
bool s_disc_noexact = false;  // the kernel cannot refuse links in an open
int disc_openexact(Root root, const std::vector<std::string>& parts)
{
    if (s_disc_noexact || parts.empty()) return -1;
    std::string path = s_roots[root].empty() ? std::string(".") : s_roots[root];
    for (const auto& part : parts) {
        path += '/';
        path += part;
    }
    struct open_how how {};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) s_disc_noexact = true;
    return fd < 0 ? -1 : int(fd);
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
    return disc_walk(root, parts, out, nullptr);
}

DiscFile* discOpenRead(std::string_view name, int64_t* size)
{
    std::vector<std::string> parts;
    if (!splitName(name, &parts)) return nullptr;
    for (Root root : {kWorkRoot, kDiscRoot}) {
        int fd = disc_openexact(root, parts);
        if (fd < 0) {
            fs::path p;
            bool found = false;
            if (!disc_walk(root, parts, &p, &found) || !found) continue;
            // Non-blocking, so that a pipe or device in a root cannot stall the open.
            fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        if (size) *size = static_cast<int64_t>(st.st_size);
        auto* file = new DiscFile;
        file->fd = fd;
        file->size = static_cast<int64_t>(st.st_size);
        return file;
    }
    return nullptr;
}

namespace {
uint64_t s_disc_drivereads = 0;
uint64_t s_disc_drivebytes = 0;

// One read of the drive, counted.
int64_t disc_driveread(DiscFile* file, int64_t offset, uint8_t* out, int64_t n)
{
    const int64_t got = discReadFd(file->fd, offset, out, n, file->size);
    ++s_disc_drivereads;
    if (got > 0) s_disc_drivebytes += uint64_t(got);
    return got;
}

DiscBlock* disc_keptblock(DiscFile* file, int64_t offset)
{
    for (DiscBlock& b : file->blocks)
        if (b.offset == offset) return &b;
    return nullptr;
}
}  // namespace

int64_t discRead(DiscFile* file, int64_t offset, void* buffer, int64_t n)
{
    if (!file || file->fd < 0 || !buffer || offset < 0 || n <= 0) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < n) {
        const int64_t at = offset + done;
        const int64_t base = at - at % kDiscReadAhead;
        if (DiscBlock* b = disc_keptblock(file, base)) {
            b->used = ++file->uses;
            if (at >= b->offset + b->length) break;  // the end of the file
            const int64_t held = b->offset + b->length - at;
            const int64_t count = n - done < held ? n - done : held;
            std::memcpy(out + done, b->bytes.get() + (at - b->offset), static_cast<size_t>(count));
            done += count;
            if (b->length < kDiscReadAhead) break;  // the end of the file
            continue;
        }
        if (at == base && n - done >= kDiscReadAhead) {
            // Whole blocks that are not kept go straight to the caller, in
            // one host read for the run of them.
            int64_t run = kDiscReadAhead;
            while (n - done - run >= kDiscReadAhead && !disc_keptblock(file, base + run)) run += kDiscReadAhead;
            const int64_t got = disc_driveread(file, at, out + done, run);
            if (got < 0) return done > 0 ? done : -1;
            done += got;
            if (got < run) break;  // the end of the file
            continue;
        }
        // The block is read whole into the least recently used place. The
        // file's first block stays: every scan of the file's top level
        // starts there again.
        DiscBlock* slot = nullptr;
        for (DiscBlock& b : file->blocks)
            if (b.offset != 0 && (!slot || b.used < slot->used)) slot = &b;
        if (!slot->bytes) slot->bytes.reset(new uint8_t[kDiscReadAhead]);
        slot->offset = -1;
        const int64_t got = disc_driveread(file, base, slot->bytes.get(), kDiscReadAhead);
        if (got < 0) return done > 0 ? done : -1;
        slot->offset = base;
        slot->length = got;
    }
    return done;
}

uint64_t discDriveReads() { return s_disc_drivereads; }
uint64_t discDriveBytes() { return s_disc_drivebytes; }

int64_t discReadFd(int fd, int64_t offset, void* buffer, int64_t n, int64_t end)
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
        // A short read that reaches the size the file had at its open is its
        // end: asking again would only give nothing.
        if (end >= 0 && done < n && offset + done >= end) break;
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

namespace {

// The status of one watched path: the root through its links, anything
// inside the root as it is (a link is not watched).
bool disc_watchstatus(const std::string& path, bool isRoot, DiscWatchEntry* e, bool* link)
{
    struct stat st {};
    *link = false;
    e->path = path;
    e->root = isRoot;
    e->present = (isRoot ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0;
    if (!e->present) return errno == ENOENT || errno == ENOTDIR;
    if (S_ISLNK(st.st_mode)) *link = true;
    e->dev = uint64_t(st.st_dev);
    e->ino = uint64_t(st.st_ino);
    e->mode = uint32_t(st.st_mode);
    e->size = int64_t(st.st_size);
    e->mtimeSec = int64_t(st.st_mtim.tv_sec);
    e->mtimeNsec = int64_t(st.st_mtim.tv_nsec);
    e->ctimeSec = int64_t(st.st_ctim.tv_sec);
    e->ctimeNsec = int64_t(st.st_ctim.tv_nsec);
    return true;
}

bool disc_watchequal(const DiscWatchEntry& a, const DiscWatchEntry& b)
{
    return a.present == b.present && (!a.present || (a.dev == b.dev && a.ino == b.ino && a.mode == b.mode &&
                                                     a.size == b.size && a.mtimeSec == b.mtimeSec &&
                                                     a.mtimeNsec == b.mtimeNsec && a.ctimeSec == b.ctimeSec &&
                                                     a.ctimeNsec == b.ctimeNsec));
}

}  // namespace

bool discWatchAdd(std::string_view name, DiscWatch* watch, bool* found)
{
    std::vector<std::string> parts;
    if (found) *found = false;
    if (!watch || !splitName(name, &parts)) return false;
    bool regular = false;
    if (watch->entries.empty()) {
        watch->workRoot = s_roots[kWorkRoot];
        watch->discRoot = s_roots[kDiscRoot];
    } else if (watch->workRoot != s_roots[kWorkRoot] || watch->discRoot != s_roots[kDiscRoot]) {
        return false;
    }
    const int64_t now = disc_wallseconds();
    for (Root root : {kWorkRoot, kDiscRoot}) {
        fs::path resolved;
        bool exists = false;
        if (!disc_walk(root, parts, &resolved, &exists)) return false;
        // The resolved path's parts as the directories name them.
        const std::string rootDir = s_roots[root].empty() ? std::string(".") : s_roots[root];
        std::vector<std::string> names;
        for (const auto& p : resolved) names.push_back(p.string());
        if (names.size() < parts.size()) return false;
        names.erase(names.begin(), names.end() - std::ptrdiff_t(parts.size()));
        std::string cur = rootDir;
        for (size_t i = 0; i <= names.size(); ++i) {
            if (i > 0) cur += '/' + names[i - 1];
            DiscWatchEntry e;
            bool link = false;
            if (!disc_watchstatus(cur, i == 0, &e, &link) || link) return false;
            // A part missing from a watched directory stays missing while the
            // directory's entries stay as they were: its status adds nothing.
            if (!e.present && i > 0) break;
            if (e.present && now - std::max(e.mtimeSec, e.ctimeSec) < kDiscListingSettle) return false;
            const auto known = std::find_if(watch->entries.begin(), watch->entries.end(),
                                            [&](const DiscWatchEntry& w) { return w.path == e.path; });
            if (known == watch->entries.end()) watch->entries.push_back(e);
            else if (!disc_watchequal(*known, e)) return false;
            if (i == names.size() && e.present && S_ISREG(e.mode)) regular = true;
            if (!e.present || !S_ISDIR(e.mode)) break;
        }
    }
    if (found) *found = regular;
    return true;
}

bool discWatchSame(const DiscWatch& watch)
{
    if (watch.workRoot != s_roots[kWorkRoot] || watch.discRoot != s_roots[kDiscRoot]) return false;
    for (const DiscWatchEntry& w : watch.entries) {
        DiscWatchEntry now;
        bool link = false;
        if (!disc_watchstatus(w.path, w.root, &now, &link) || link || !disc_watchequal(w, now)) return false;
    }
    return true;
}

uint64_t discListingsRead() { return s_disc_listingsread; }
void discSetListingClock(int64_t (*seconds)()) { s_disc_listingclock = seconds; }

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

void discAsyncReset()
{
    s_async = AsyncState{};
    s_disc_drivereads = 0;
    s_disc_drivebytes = 0;
}

void discReset()
{
    s_disc_listings.clear();
    s_disc_listingsread = 0;
    s_disc_listingclock = nullptr;
    s_roots[kDiscRoot] = config().discRoot;
    s_roots[kWorkRoot] = config().workRoot;
    s_roots[kFlashRoot] = config().flashRoot;
}

}  // namespace host
