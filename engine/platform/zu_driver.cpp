// The driver over the host layer.
//
// Memory comes from the heap over the host's first arena (or the C heap, as
// the host configuration says); files and listings from the host disc (work
// root before disc root); time from the host clock; debug output goes to the
// host debug sink. Video, audio, remotes, the 3D back end, flash storage and
// the extension options arrive with the console back end: until then their
// operations below are stand-ins with the final interface and the results of
// a console that has nothing to offer (marked STAND-IN).
#include "zu_driver.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_discwrite.h"
#include "host/host_os.h"
#include "zu_mem.h"

// A file opened for reading stands on a host disc file; one opened for
// writing on a host write file (the work root, replaced at close).
struct zu_tdriverfile {
    host::DiscFile* file;
    host::DiscWriteFile* writefile;
    int32_t position;
    int32_t size;
};

namespace {

constexpr int32_t kMinFrameMs = 7;
constexpr int32_t kMaxFrameMs = 2000;
constexpr int32_t kStartFrameMs = 14;

// The driver's one global record.
struct zu_tcppdriverglobal {
    zu_texternplugin* externplugin = nullptr;
    // Frame timer: stamps of this and the previous frame, and the delta.
    uint32_t stampthis = 0;
    uint32_t stampprevious = 0;
    int32_t framedelta = kStartFrameMs;
    int32_t keyboard = 0;
    // The one pending asynchronous read.
    zu_tdriverfile* asyncfile = nullptr;
    void* asyncdestination = nullptr;
    int32_t asynccount = 0;
    // Current directory below the roots, one entry per part.
    std::vector<std::string> currentdirectory;
    // The one open listing (files or directories) and the next entry.
    std::vector<std::string> listing;
    size_t listingnext = 0;
    int32_t soundenabled = 0;
    // STAND-IN save storage: in memory, until the flash service exists.
    std::map<std::string, std::vector<uint8_t>> memorycard;
};
zu_tcppdriverglobal ptr_tdriver;

void copyText(char* buffer, const char* text)
{
    if (!buffer) return;
    size_t n = std::strlen(text);
    if (n > size_t(ZU_DRIVER_TEXTSIZE - 1)) n = ZU_DRIVER_TEXTSIZE - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// Frame delta against the previous stamp, with the wrap and stall corrections.
int32_t frameDelta(uint32_t now)
{
    int64_t delta = int64_t(now) - int64_t(ptr_tdriver.stampprevious);
    if (delta < 0) return ptr_tdriver.framedelta;
    if (delta > kMaxFrameMs) return kMaxFrameMs;
    return static_cast<int32_t>(delta);
}

// Advances the frame timer and stretches a short frame to the minimum period.
void updateTimer()
{
    ptr_tdriver.stampprevious = ptr_tdriver.stampthis;
    ptr_tdriver.stampthis = host::clockMs();
    int32_t delta = frameDelta(ptr_tdriver.stampthis);
    while (delta < kMinFrameMs) {
        host::sleepMs(1);
        ptr_tdriver.stampthis = host::clockMs();
        delta = frameDelta(ptr_tdriver.stampthis);
    }
    ptr_tdriver.framedelta = delta;
}

std::string joinParts(const std::vector<std::string>& parts)
{
    std::string s;
    for (const auto& p : parts) {
        if (!s.empty()) s += '/';
        s += p;
    }
    return s;
}

// The host name of a driver name: the current directory, then the name.
// False when the name itself is refused.
bool hostName(const char* name, std::string* out)
{
    if (!name || !host::discNameIsSafe(name)) return false;
    std::string dir = joinParts(ptr_tdriver.currentdirectory);
    *out = dir.empty() ? std::string(name) : dir + "/" + name;
    return true;
}

void startListing(host::EntryKind kind)
{
    ptr_tdriver.listing = host::discList(joinParts(ptr_tdriver.currentdirectory), kind);
    ptr_tdriver.listingnext = 0;
}

void nextListing(char* name)
{
    if (ptr_tdriver.listingnext < ptr_tdriver.listing.size())
        copyText(name, ptr_tdriver.listing[ptr_tdriver.listingnext++].c_str());
    else
        copyText(name, "");
}

void closeListing()
{
    ptr_tdriver.listing.clear();
    ptr_tdriver.listingnext = 0;
}

// Bytes of the file's remaining size that a read of count may take.
int32_t clampCount(const zu_tdriverfile* f, int32_t count)
{
    int64_t left = int64_t(f->size) - f->position;
    if (left < 0) left = 0;
    return count > left ? static_cast<int32_t>(left) : count;
}

// Reads n bytes at the position and advances it by what arrived.
void readAtPosition(zu_tdriverfile* f, void* buffer, int32_t n)
{
    if (n <= 0) return;
    int64_t got = f->writefile ? host::discWriteFileRead(f->writefile, f->position, buffer, n)
                               : host::discRead(f->file, f->position, buffer, n);
    if (got > 0) f->position += static_cast<int32_t>(got);
}

void* heapAlloc(uint32_t size)
{
    if (host::config().driverHeapFromArena) {
        if (host::Heap* heap = host::arenaHeap(host::kArena1)) return heap->alloc(size);
    }
    return std::malloc(size);
}

}  // namespace

// ---- life cycle and identity ----

// EARLY FORM until the console back end exists: resets the driver state and
// makes the plug-in table (its entry points are filled once the script
// machine exists). The heap manager and the command line are not handed over
// yet.
zu_texternplugin* zu_driver_start(const char* commandline, uint32_t firstheapsize, void* backendparameter)
{
    (void)commandline;
    (void)firstheapsize;
    (void)backendparameter;
    zu_driver_reset();
    return static_cast<zu_texternplugin*>(zu_mem_clearallocdebug(sizeof(zu_texternplugin), "zu_driver", __LINE__));
}

// EARLY FORM: frees the table and ends the program through the halt hook.
void zu_driver_stop(zu_texternplugin* table)
{
    if (table) zu_mem_deallocdebug(table, "zu_driver", __LINE__);
    if (ptr_tdriver.externplugin == table) ptr_tdriver.externplugin = nullptr;
    host::halt(host::kHaltStop, "zu_cppdriver");
}

zu_texternplugin* zu_driver_getexternplugin() { return ptr_tdriver.externplugin; }
void zu_driver_setexternplugin(zu_texternplugin* table) { ptr_tdriver.externplugin = table; }
int32_t zu_driver_getmachinetype() { return 10; }
const char* zu_driver_getmachinename() { return "ppc_wii_revolution"; }
void zu_driver_gethardwareserial(char* buffer) { copyText(buffer, ""); }

void zu_driver_getdate(int32_t* date, int32_t* time)
{
    if (date) *date = 0;
    if (time) *time = 0;
}

int32_t zu_driver_isconsolemode() { return 0; }
void zu_driver_getexecutablefilename(char* buffer) { copyText(buffer, ""); }
float zu_driver_getznearlimit() { return 16.0f; }
float zu_driver_getzfarlimit() { return 8388607.0f; }

// ---- screen, input and console ----

// STAND-IN until video output exists: no screen; a flush only times the frame.
void zu_driver_screensetmode(int32_t) {}
void zu_driver_screensetdefaultmode() {}
int32_t zu_driver_screengetsizex() { return 0; }
int32_t zu_driver_screengetsizey() { return 0; }
void zu_driver_screenflush2d() { updateTimer(); }
void zu_driver_screenflush3d() { updateTimer(); }

// The pointer buttons are cleared here once the pointer module exists.
void zu_driver_readinput() { updateTimer(); }

void zu_driver_installkeyboard() { ptr_tdriver.keyboard = 1; }
void zu_driver_uninstallkeyboard() { ptr_tdriver.keyboard = 0; }

void zu_driver_printconsol(const char* text)
{
    host::debugWrite(text ? text : "");
    host::debugWrite("\n");
}

void zu_driver_inputconsol(const char*, char* buffer) { copyText(buffer, ""); }
void zu_driver_messagebox(const char* text) { zu_driver_printconsol(text); }
int32_t zu_driver_inkey() { return 0; }

// ---- time, arithmetic and memory ----

int32_t zu_driver_getfasttimer() { return static_cast<int32_t>(host::clockTicks() & 0x7FFFFFFFu); }
int32_t zu_driver_gettimer() { return ptr_tdriver.framedelta; }

void zu_driver_sleep(int32_t ms)
{
    if (ms > 0) host::sleepMs(static_cast<uint32_t>(ms));
}

float zu_driver_sqrt(float x)
{
    if (!(x > 0.0f)) return 0.0f;
    return std::bit_cast<float>((std::bit_cast<uint32_t>(x) >> 1) + 0x1FC00000u);
}

void* zu_driver_memalloc(uint32_t size)
{
    if (size == 0) return nullptr;
    return heapAlloc(size);
}

void zu_driver_memdealloc(void* address)
{
    if (!address) return;
    if (host::arenaContains(host::kArena1, address))
        host::arenaHeap(host::kArena1)->free(address);
    else
        std::free(address);
}

void* zu_driver_memrealloc(void* address, uint32_t size)
{
    if (size == 0) {
        zu_driver_memdealloc(address);
        return nullptr;
    }
    if (!address) return zu_driver_memalloc(size);
    if (!host::arenaContains(host::kArena1, address)) return std::realloc(address, size);
    host::Heap* heap = host::arenaHeap(host::kArena1);
    if (heap->resizeInPlace(address, size)) return address;
    void* block = heapAlloc(size);
    if (!block) return nullptr;  // the old block stays as it was
    uint64_t old = heap->blockSize(address);
    std::memcpy(block, address, old < size ? old : size);
    heap->free(address);
    return block;
}

// ---- files, directories, volumes and save data ----

namespace {
void convertName(char* name, bool dropDoubledSlashes)
{
    if (!name) return;
    size_t out = 0;
    for (size_t in = 0; name[in] != '\0' && in < size_t(ZU_DRIVER_TEXTSIZE - 1); ++in) {
        char c = name[in];
        bool madeSlash = c == '\\';
        if (madeSlash) c = '/';
        if (c == '/' && (madeSlash || dropDoubledSlashes) && out > 0 && name[out - 1] == '/') continue;
        name[out++] = c;
    }
    name[out] = '\0';
}
}  // namespace

void zu_driver_convertnametofilesystem(char* name) { convertName(name, false); }
void zu_driver_convertnamefromfilesystem(char* name) { convertName(name, true); }

zu_tdriverfile* zu_driver_fileopen(const char* name, int32_t mode, int32_t* size)
{
    // Mode 0 opens for writing in the work root, keeping the existing
    // contents; mode 2 opens for writing a file that starts empty and
    // replaces the old one at close; any other mode opens for reading.
    std::string path;
    if (!hostName(name, &path)) return nullptr;
    int64_t length = 0;
    host::DiscFile* file = nullptr;
    host::DiscWriteFile* writefile = nullptr;
    if (mode == 0 || mode == 2) writefile = host::discOpenWrite(path, &length, mode == 2);
    else file = host::discOpenRead(path, &length);
    if (!file && !writefile) return nullptr;
    auto drop = [&]() {
        if (file) host::discClose(file);
        if (writefile) host::discWriteClose(writefile);
    };
    if (length > INT32_MAX) {  // beyond what a driver file can address
        drop();
        return nullptr;
    }
    auto* f = static_cast<zu_tdriverfile*>(zu_mem_clearallocdebug(sizeof(zu_tdriverfile), "zu_driver", __LINE__));
    if (!f) {
        drop();
        return nullptr;
    }
    f->file = file;
    f->writefile = writefile;
    f->position = 0;
    f->size = static_cast<int32_t>(length);
    if (size) *size = f->size;
    return f;
}

int32_t zu_driver_fileread(zu_tdriverfile* file, void* buffer, int32_t count)
{
    if (!file || !buffer || count <= 0) return 0;
    zu_driver_fileasyncstop();
    readAtPosition(file, buffer, clampCount(file, count));
    return count;
}

int32_t zu_driver_fileisasyncready()
{
    zu_tdriverfile* f = ptr_tdriver.asyncfile;
    if (!f) return 1;
    // The host completes the transfer here, at the first poll.
    readAtPosition(f, ptr_tdriver.asyncdestination, ptr_tdriver.asynccount);
    ptr_tdriver.asyncfile = nullptr;
    ptr_tdriver.asyncdestination = nullptr;
    ptr_tdriver.asynccount = 0;
    return 1;
}

void zu_driver_filereadasync(zu_tdriverfile* file, void* buffer, int32_t count)
{
    if (!file || !buffer || count <= 0) return;
    zu_driver_fileasyncstop();
    int32_t n = clampCount(file, count);
    if (n <= 0) return;
    ptr_tdriver.asyncfile = file;
    ptr_tdriver.asyncdestination = buffer;
    ptr_tdriver.asynccount = n;
}

int32_t zu_driver_fileasyncstop()
{
    int32_t ready;
    while ((ready = zu_driver_fileisasyncready()) == 0) {
    }
    return ready;
}

int32_t zu_driver_filewrite(zu_tdriverfile* file, const void* buffer, int32_t count)
{
    if (!file || !file->writefile || !buffer || count <= 0) return 0;
    zu_driver_fileasyncstop();
    if (int64_t(file->position) + count > INT32_MAX) return 0;
    int64_t done = host::discWriteAt(file->writefile, file->position, buffer, count);
    if (done <= 0) return 0;
    file->position += static_cast<int32_t>(done);
    if (file->position > file->size) file->size = file->position;
    return static_cast<int32_t>(done);
}

int32_t zu_driver_fileseek(zu_tdriverfile* file, int32_t offset, int32_t whence)
{
    if (!file) return -1;
    int64_t pos;
    switch (whence) {
        case 0: pos = offset; break;
        case 1: pos = int64_t(file->position) + offset; break;
        case 2: pos = int64_t(file->size) + offset; break;
        default: return -1;
    }
    if (pos < 0) pos = 0;
    if (pos > file->size) pos = file->size;
    file->position = static_cast<int32_t>(pos);
    return 0;
}

int32_t zu_driver_filetell(zu_tdriverfile* file) { return file ? file->position : 0; }

void zu_driver_fileclose(zu_tdriverfile* file)
{
    if (!file) return;
    if (ptr_tdriver.asyncfile == file) zu_driver_fileasyncstop();
    if (file->file) host::discClose(file->file);
    // A written file replaces the old one only now, in one rename.
    if (file->writefile) host::discWriteClose(file->writefile);
    zu_mem_deallocdebug(file, "zu_driver", __LINE__);
}

int32_t zu_driver_filekill(const char* name)
{
    std::string path;
    if (!hostName(name, &path) || path.empty()) return -1;
    zu_driver_fileasyncstop();
    return host::discDelete(path) ? 0 : -1;
}

void zu_driver_getfirstfile(char* name)
{
    startListing(host::EntryKind::kFile);
    nextListing(name);
}

void zu_driver_getnextfile(char* name) { nextListing(name); }
void zu_driver_closegetfile() { closeListing(); }

void zu_driver_getfirstdirectory(char* name)
{
    startListing(host::EntryKind::kDirectory);
    nextListing(name);
}

void zu_driver_getnextdirectory(char* name) { nextListing(name); }
void zu_driver_closegetdirectory() { closeListing(); }
void zu_driver_getfirstvolume(char* name) { copyText(name, ""); }
void zu_driver_getnextvolume(char* name) { copyText(name, ""); }
void zu_driver_closegetvolume() {}
void zu_driver_getcurrentdirectory(char* name) { copyText(name, "/"); }

int32_t zu_driver_setcurrentdirectory(const char* name)
{
    if (!name) return -1;
    // A leading separator starts from the top of the roots; ".." goes up one
    // level and never above the top.
    std::vector<std::string> parts;
    const char* p = name;
    if (*p == '/' || *p == '\\') {
        while (*p == '/' || *p == '\\') ++p;
    } else {
        parts = ptr_tdriver.currentdirectory;
    }
    std::string rest = p;
    size_t i = 0;
    while (i <= rest.size()) {
        size_t j = rest.find_first_of("/\\", i);
        if (j == std::string::npos) j = rest.size();
        std::string part = rest.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return -1;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string joined = joinParts(parts);
    if (!joined.empty() && (!host::discNameIsSafe(joined) || !host::discIsDirectory(joined))) return -1;
    ptr_tdriver.currentdirectory = std::move(parts);
    return 0;
}

int32_t zu_driver_setrootdirectory() { return zu_driver_setcurrentdirectory("/"); }
int32_t zu_driver_setparentdirectory() { return zu_driver_setcurrentdirectory(".."); }
void zu_driver_createdirectory(const char*) {}
void zu_driver_deletedirectory(const char*) {}
void zu_driver_getcurrentvolume(char* name) { copyText(name, ""); }
int32_t zu_driver_setcurrentvolume(const char*) { return 0; }

int32_t zu_driver_memorycardload(const char* name, void** buffer, int32_t* length)
{
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    if (!name || !buffer || !length) return 2;
    auto it = ptr_tdriver.memorycard.find(name);
    if (it == ptr_tdriver.memorycard.end() || it->second.empty()) return 1;
    void* p = zu_mem_allocdebug(static_cast<uint32_t>(it->second.size()), "zu_driver", __LINE__);
    if (!p) return 2;
    std::memcpy(p, it->second.data(), it->second.size());
    *buffer = p;
    *length = static_cast<int32_t>(it->second.size());
    return 0;
}

int32_t zu_driver_memorycardsave(const char* name, const void* buffer, int32_t length)
{
    if (!buffer || length < 1) return 1;
    if (!name) return 5;
    auto* b = static_cast<const uint8_t*>(buffer);
    ptr_tdriver.memorycard[name] = std::vector<uint8_t>(b, b + length);
    return 0;
}

// ---- libraries, processes and threads ----
// No extern library is opened and no program is run.

void* zu_driver_openlibrary(const char*) { return nullptr; }
void* zu_driver_getlibrary(void*, const char*) { return nullptr; }
void zu_driver_closelibrary(void*) {}
int32_t zu_driver_execute(const char*, const char*) { return 0; }
int32_t zu_driver_run(const char*, const char*) { return 0; }
void zu_driver_exception() { host::halt(host::kHaltException, "zu_driver_exception"); }
void zu_driver_exit() { host::halt(host::kHaltExit, "zu_driver_exit"); }

int32_t zu_driver_threadcreate(void (*function)(void*), void* argument)
{
    if (function) function(argument);
    return 0;
}

// ---- sound voices ----
// STAND-IN until host audio exists: the voice table can be started and reset,
// but no voice can be had, so every voice stays free.

int32_t zu_driver_issoundenabled() { return ptr_tdriver.soundenabled; }

int32_t zu_driver_soundinit()
{
    if (ptr_tdriver.soundenabled) return -1;
    ptr_tdriver.soundenabled = 1;
    return 0;
}

void zu_driver_soundreset() { ptr_tdriver.soundenabled = 0; }
int32_t zu_driver_soundplay(zu_tsound*, int32_t, int32_t, int32_t, int32_t) { return -1; }
void zu_driver_soundstop(int32_t) {}
void zu_driver_soundupdate(int32_t, int32_t, int32_t, int32_t) {}
void zu_driver_soundpause(int32_t) {}
void zu_driver_soundresume(int32_t) {}
void zu_driver_soundmixer() {}
int32_t zu_driver_soundgetstate(int32_t) { return 0; }
int32_t zu_driver_soundgetpos(int32_t) { return 0; }
int32_t zu_driver_soundgetvolume(int32_t) { return 0; }
int32_t zu_driver_soundgetpitch(int32_t) { return 0; }
int32_t zu_driver_soundgetpanning(int32_t) { return 0; }
int32_t zu_driver_soundinitdoublebuffer(void*, int32_t, int32_t, int32_t, int32_t, int32_t) { return -1; }
int32_t zu_driver_soundwritedoublebuffer(void*, int32_t, int32_t) { return -1; }
void zu_driver_soundresetdoublebuffer() {}

// ---- network ----

void zu_driver_networkinstall() {}
void zu_driver_networkuninstall() {}
int32_t zu_driver_networkisenabled() { return 0; }
void* zu_driver_networkserverconnect(const char*) { return nullptr; }
void* zu_driver_networkclientconnect(const char*) { return nullptr; }
void zu_driver_networkdisconnect(void*) {}
int32_t zu_driver_networkread(void*, void*, int32_t) { return 0; }
int32_t zu_driver_networkwrite(void*, const void*, int32_t) { return 0; }
int32_t zu_driver_networkgetstatus(void*) { return 0; }

// ---- block primitives ----

int32_t zu_driver_dspfill(void*, int32_t, int32_t) { return 0; }
int32_t zu_driver_dspmove(const void*, void*, int32_t) { return 0; }

// ---- 3D back end ----
// STAND-IN until the host graphics processor exists: nothing is drawn,
// nothing is kept.

void zu_driver_render3dinstall() {}
void zu_driver_render3duninstall() {}
int32_t zu_driver_render3dstart() { return 0; }
void zu_driver_render3dstop() {}
void zu_driver_render3dshader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
void zu_driver_render3dbegin(int32_t) {}
void zu_driver_render3dvertex(float, float, float, float, float, float, float, float) {}
void zu_driver_render3dend() {}
void zu_driver_render3dclearscreen() {}
void zu_driver_render3dsetstaticcamera(int32_t, int32_t, int32_t, float, float, float) {}
void zu_driver_render3daddstaticlight(int32_t, int32_t, int32_t, float, float, float, float) {}
void* zu_driver_render3dloadstaticgeom(zu_tscn3d*) { return nullptr; }
void zu_driver_render3dunloadstaticgeom(void*) {}
void zu_driver_render3ddrawstaticgeom(void*) {}
void* zu_driver_render3dloaddynamicgeom(zu_tscn3d*) { return nullptr; }
void zu_driver_render3dunloaddynamicgeom(void*) {}
void zu_driver_render3ddrawdynamicgeom(void*) {}
void zu_driver_render3dloadmaterial(int32_t, zu_tmaterial3d*) {}
void zu_driver_render3dunloadmaterial(int32_t, zu_tmaterial3d*) {}
int32_t zu_driver_render3dgettexturesize(zu_tmaterial3d*) { return 0; }
void zu_driver_render3dscreencapture(uint16_t*, int32_t, int32_t) {}
int32_t zu_driver_render3dupdatematerial(zu_tmaterial3d*, const uint16_t*, int32_t, int32_t) { return 0; }
void zu_driver_render3dscreentomaterial(zu_tmaterial3d*) {}

// ---- extension options ----
// STAND-IN until the console back end exists: the capability ids 1 to 10
// answer 1; every other id is unknown.

void zu_driver_extrun(int32_t) {}
int32_t zu_driver_extgetint(int32_t id) { return (id >= 1 && id <= 10) ? 1 : 0; }
float zu_driver_extgetfloat(int32_t) { return 0.0f; }
void* zu_driver_extgetvoid(int32_t) { return nullptr; }
void zu_driver_extsetint(int32_t, int32_t) {}
void zu_driver_extsetfloat(int32_t, float) {}
void zu_driver_extsetvoid(int32_t, void*) {}

void zu_driver_reset()
{
    ptr_tdriver = zu_tcppdriverglobal{};
    ptr_tdriver.stampthis = host::clockMs();
    ptr_tdriver.stampprevious = ptr_tdriver.stampthis;
}
