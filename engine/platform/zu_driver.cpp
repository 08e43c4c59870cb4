// The driver interface. Most operations forward to the console back end
// (ktx3_wii); the rest are the fixed results of a console that does not offer
// them. Audio voices, the 3D back end, flash storage and the extension
// options are stand-ins with the final interface until their modules exist
// (marked STAND-IN).
#include "zu_driver.h"

#include <algorithm>
#include <bit>
#include <climits>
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
#include "ktx3_wii.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_plugin.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kSource = "zu_driver";
// Bounds the report: at most this many blocks are listed, though the count printed first covers
// them all.
constexpr int32_t kLeakDumpBlocks = 32;
constexpr uint32_t kLeakDumpBytes = 1024;
constexpr int32_t kLeakDumpLine = 80;

// Short access to the one driver state, which holds the current directory, the listing, the file
// of the running transfer and the service table.
zu_tcppdriverglobal& g() { return ptr_tcppdriverglobal; }

// STAND-IN save storage and voice flag: in memory until their modules exist.
struct DriverStandIns {
    // Keyed by the save's name. Each entry is a full copy of the caller's bytes, so the caller may
    // free its buffer after saving.
    std::map<std::string, std::vector<uint8_t>> memorycard;
    int32_t soundenabled = 0;
};
DriverStandIns s_standin;

// buffer must hold ZU_DRIVER_TEXTSIZE bytes, and longer text is cut to fit with its terminator. A
// null buffer is ignored, but text must not be null.
void copyText(char* buffer, const char* text)
{
    if (!buffer) return;
    size_t n = std::strlen(text);
    if (n > size_t(ZU_DRIVER_TEXTSIZE - 1)) n = ZU_DRIVER_TEXTSIZE - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// {"a", "b"} gives "a/b". An empty list gives an empty string, which stands for the top of the
// roots, with no leading slash.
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
    // Only the name is tested here, because the directory part was checked by
    // zu_driver_setcurrentdirectory before it was stored.
    if (!name || !host::discNameIsSafe(name)) return false;
    std::string dir = joinParts(g().currentdirectory);
    *out = dir.empty() ? std::string(name) : dir + "/" + name;
    return true;
}

// Takes the whole listing at once, so a later change of the current directory does not affect the
// names still to come. Files and directories share this one listing and its cursor: starting
// either kind ends a walk of the other.
void startListing(host::EntryKind kind)
{
    g().listing = host::discList(joinParts(g().currentdirectory), kind);
    g().listingnext = 0;
}

// Hands out one name and moves on. An empty name marks the end and is repeated on further calls,
// also after the listing was closed.
void nextListing(char* name)
{
    if (g().listingnext < g().listing.size())
        copyText(name, g().listing[g().listingnext++].c_str());
    else
        copyText(name, "");
}

void closeListing()
{
    g().listing.clear();
    g().listingnext = 0;
}

// The first bytes of a leaked block: 80 bytes per pair of lines, the hex
// digits, then the characters (printable ASCII as it is, anything else '?').
void dumpBlock(const uint8_t* data, uint32_t size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string hex, text;
    for (uint32_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
        hex += ' ';
        // Each byte takes three columns in both lines, so every character stands under its digits:
        // 0x41 prints "41 " above " A ".
        text += ' ';
        text += (b >= 0x20 && b <= 0x7E) ? char(b) : '?';
        text += ' ';
        if ((i + 1) % kLeakDumpLine == 0) {
            zu_driver_printconsol(hex.c_str());
            zu_driver_printconsol(text.c_str());
            hex.clear();
            text.clear();
        }
    }
    // Prints the rest when size is not a multiple of 80; an exact multiple was already printed and
    // cleared inside the loop.
    if (!hex.empty()) {
        zu_driver_printconsol(hex.c_str());
        zu_driver_printconsol(text.c_str());
    }
}

std::string blockFile(int32_t n)
{
    char file[ZU_DRIVER_TEXTSIZE] = {};
    // The contents of file are not used when the lookup fails, so the report shows an empty file
    // name for that block.
    if (zu_lowmem_getfile(file, n) != 0) file[0] = '\0';
    return file;
}

// Lists the blocks that are still allocated.
void leakReport()
{
    // Must run while the heap's block records still exist, which is why zu_driver_stop calls it
    // before zu_lowmem_reset.
    const int32_t count = zu_lowmem_getnbusedblock();
    if (count <= 0) return;
    zu_driver_printconsol(("Memory block still allocated found: " + std::to_string(count)).c_str());
    const int32_t shown = count < kLeakDumpBlocks ? count : kLeakDumpBlocks;
    zu_driver_printconsol("Dumping blocks...");
    for (int32_t n = 0; n < shown; ++n) {
        const uint32_t size = zu_lowmem_getblocksize(n);
        zu_driver_printconsol(("Id:" + std::to_string(zu_lowmem_getblockid(n)) + " File:" + blockFile(n) +
                               " Line:" + std::to_string(zu_lowmem_getline(n)))
                                  .c_str());
        zu_driver_printconsol(("Size:" + std::to_string(size)).c_str());
        zu_driver_printconsol("Binary dump:");
        // The data part only, and never more than the first kilobyte of it.
        uint32_t data = size > zu_memlayout::kBlockHeaderSize ? size - zu_memlayout::kBlockHeaderSize : 0;
        // A full kilobyte prints as twelve pairs of lines with 80 bytes each and a last pair with
        // 64. A block no larger than its header has no data to dump.
        if (data > kLeakDumpBytes) data = kLeakDumpBytes;
        const auto* p = static_cast<const uint8_t*>(zu_lowmem_getblock(n));
        if (p) dumpBlock(p, data);
    }
    // The closing summary names block 0 only, as a first place to look. Debug mode decides whether
    // it goes to the message box or to the window console.
    const std::string summary = "Memory block still allocated found: " + std::to_string(count) +
                                " id:" + std::to_string(zu_lowmem_getblockid(0)) + " File:" + blockFile(0) +
                                " Line:" + std::to_string(zu_lowmem_getline(0));
    if (zu_sys_getdebugmode() != 0) zu_driver_messagebox(summary.c_str());
    else zu_winbox_printconsol(summary.c_str());
}

}  // namespace

// ---- life cycle and identity ----

zu_texternplugin* zu_driver_start(const char* commandline, uint32_t firstheapsize, void* backendparameter)
{
    // The order matters: the driver and registry states are set up first, then the heap, and only
    // then can the service table be allocated from it. The back end starts last. The caller keeps
    // the returned table and gives it to zu_driver_stop, which frees it.
    zu_driver_install();
    zu_plugin_install();
    zu_lowmem_init(firstheapsize);
    zu_sys_setcommandline(commandline ? commandline : "");
    auto* table = static_cast<zu_texternplugin*>(zu_mem_allocdebug(sizeof(zu_texternplugin), kSource, __LINE__));
    // A failed allocation is tolerated here, as zu_plugin_filltable ignores a null table; the
    // function then returns null although the driver was started.
    zu_plugin_filltable(table, nullptr);
    zu_driver_startdriver(backendparameter);
    return table;
}

void zu_driver_stop(zu_texternplugin* table)
{
    // Undoes the start from the top down: the back end stops before the memory it may use goes
    // away.
    zu_driver_stopdriver();
    if (table) zu_mem_deallocdebug(table, kSource, __LINE__);
    // Forgets the table once it is freed, since zu_plugin_updatereaders writes through this
    // pointer whenever it is set.
    if (g().externplugin == table) g().externplugin = nullptr;
    // Has to come before zu_mem_uninstall, because the callback cells and their names are given
    // back to the engine allocator.
    zu_plugin_uninstall();
    zu_mem_uninstall();
    // By now the table and the callbacks are freed, so they do not show up as leaks. What remains
    // is listed before the reset below discards the records.
    leakReport();
    zu_lowmem_reset();
    zu_driver_uninstall();
}

zu_texternplugin* zu_driver_getexternplugin() { return g().externplugin; }
void zu_driver_setexternplugin(zu_texternplugin* table) { g().externplugin = table; }
int32_t zu_driver_getmachinetype() { return 10; }
const char* zu_driver_getmachinename() { return "ppc_wii_revolution"; }
// An empty text is the whole answer, but the buffer is still written, so the caller never reads
// old contents.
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

// The engine's 16-bit screen buffer for the current mode, from the MEM1
// engine heap (the argument is not read).
void zu_driver_screensetmode(int32_t)
{
    // The primary heap is switched for the length of this function and put back at the end.
    // Without that, later allocations of the engine would also land in the MEM1 heap.
    zu_tlowmemheap* previous = zu_lowmem_getprimaryheap();
    if (void* mem1 = zu_cppdriver::getmem1heap()) zu_lowmem_setprimaryheap(mem1);
    if (void* old = zu_screen_getbuffer()) {
        zu_mem::dealloc(old);
        // The pointer is cleared at once: if the new size is refused below, the screen has no
        // buffer and not a freed one.
        zu_screen_setbuffer(nullptr);
    }
    // Two bytes per pixel, so 800 by 600 needs 960000 bytes. The product is formed in 64 bits so
    // that large sizes are caught by the range test and do not wrap.
    const int64_t bytes = int64_t(zu_screen_getsizex()) * zu_screen_getsizey() * 2;
    if (bytes > 0 && bytes <= INT32_MAX) zu_screen_setbuffer(zu_mem::clearalloc(static_cast<uint32_t>(bytes)));
    if (previous) zu_lowmem_setprimaryheap(previous);
}

void zu_driver_screensetdefaultmode() { zu_screen_setmode(800, 600, 16, -1, ""); }
int32_t zu_driver_screengetsizex() { return zu_screen_getsizex(); }
int32_t zu_driver_screengetsizey() { return zu_screen_getsizey(); }
void zu_driver_screenflush2d() { zu_cppdriver::screenflush2d(); }
void zu_driver_screenflush3d() { zu_cppdriver::screenflush3d(); }

// The pointer buttons are cleared here once the pointer module exists.
void zu_driver_readinput() { zu_cppdriver::updatetimer(); }

void zu_driver_installkeyboard() { g().keyboard = 1; }
void zu_driver_uninstallkeyboard() { g().keyboard = 0; }

void zu_driver_printconsol(const char* text)
{
    host::debugWrite(text ? text : "");
    host::debugWrite("\n");
}

// Does not wait for input: the prompt is ignored and the answer is empty at once.
void zu_driver_inputconsol(const char*, char* buffer) { copyText(buffer, ""); }
// There is no dialog to confirm, so the text goes to the console and the call returns immediately.
void zu_driver_messagebox(const char* text) { zu_driver_printconsol(text); }
int32_t zu_driver_inkey() { return 0; }

// ---- time, arithmetic and memory ----

int32_t zu_driver_getfasttimer() { return static_cast<int32_t>(host::clockTicks() & 0x7FFFFFFFu); }
// Reads the stored frame time and not the clock, so repeated calls agree until the driver state is
// updated.
int32_t zu_driver_gettimer() { return g().framedelta; }

void zu_driver_sleep(int32_t ms)
{
    // A negative time is dropped here, because the cast would turn -1 into about 49 days.
    if (ms > 0) host::sleepMs(static_cast<uint32_t>(ms));
}

float zu_driver_sqrt(float x)
{
    // Written as a negated comparison so that NaN also gives 0, along with zero and negative
    // values.
    if (!(x > 0.0f)) return 0.0f;
    // An approximation from the bits: halving them halves the exponent, and the constant restores
    // its bias. 4.0f is 0x40800000, which becomes 0x40000000, exactly 2. 2.0f gives 1.5 where the
    // true root is about 1.414. Code that depends on these results would change with an exact
    // root.
    return std::bit_cast<float>((std::bit_cast<uint32_t>(x) >> 1) + 0x1FC00000u);
}

void* zu_driver_memalloc(uint32_t size) { return zu_cppdriver::memalloc(size); }
void zu_driver_memdealloc(void* address) { zu_cppdriver::memdealloc(address); }
void* zu_driver_memrealloc(void* address, uint32_t size) { return zu_cppdriver::memrealloc(address, size); }

// ---- files, directories, volumes and save data ----

namespace {
// Rewrites the name in place, which works because out never passes in. At most ZU_DRIVER_TEXTSIZE
// - 1 characters are read and the rest is cut off.
void convertName(char* name, bool dropDoubledSlashes)
{
    if (!name) return;
    size_t out = 0;
    for (size_t in = 0; name[in] != '\0' && in < size_t(ZU_DRIVER_TEXTSIZE - 1); ++in) {
        char c = name[in];
        bool madeSlash = c == '\\';
        if (madeSlash) c = '/';
        // A slash made from a backslash is dropped after another slash, so two backslashes in a
        // row become one "/". A doubled forward slash is dropped only when the flag asks for it;
        // without the flag "a//b" stays as it is.
        if (c == '/' && (madeSlash || dropDoubledSlashes) && out > 0 && name[out - 1] == '/') continue;
        name[out++] = c;
    }
    name[out] = '\0';
}
}  // namespace

void zu_driver_convertnametofilesystem(char* name) { convertName(name, false); }
void zu_driver_convertnamefromfilesystem(char* name) { zu_cppdriver::convertnamefromfilesystem(name); }

zu_tdriverfile* zu_driver_fileopen(const char* name, int32_t mode, int32_t* size)
{
    // Mode 0 opens for writing in the work root, keeping the existing
    // contents; mode 2 opens for writing a file that starts empty and
    // replaces the old one at close; any other mode opens for reading.
    zu_cppdriver::checkresetshutdown();
    zu_cppdriver::checkdvderror();
    std::string path;
    if (!hostName(name, &path)) return nullptr;
    int64_t length = 0;
    host::DiscFile* file = nullptr;
    host::DiscWriteFile* writefile = nullptr;
    // Exactly one of the two handles is asked for, and the one that stays null tells the later
    // operations which kind of file this is.
    if (mode == 0 || mode == 2) writefile = host::discOpenWrite(path, &length, mode == 2);
    else file = host::discOpenRead(path, &length);
    if (!file && !writefile) return nullptr;
    // Until the zu_tdriverfile exists nothing else owns the host handle, so each early return
    // below has to close it.
    auto drop = [&]() {
        if (file) host::discClose(file);
        if (writefile) host::discWriteClose(writefile);
    };
    if (length > INT32_MAX) {  // beyond what a driver file can address
        drop();
        return nullptr;
    }
    auto* f = static_cast<zu_tdriverfile*>(zu_mem_clearallocdebug(sizeof(zu_tdriverfile), kSource, __LINE__));
    if (!f) {
        drop();
        return nullptr;
    }
    f->file = file;
    f->writefile = writefile;
    // The position starts at the beginning in every mode. To add to the contents that mode 0
    // keeps, the caller first seeks to the end (whence 2).
    f->position = 0;
    f->size = static_cast<int32_t>(length);
    if (size) *size = f->size;
    return f;
}

int32_t zu_driver_fileread(zu_tdriverfile* file, void* buffer, int32_t count)
{
    if (!file || !buffer) return 0;
    // A blocking read is an asynchronous one waited for at once, so both kinds share the same path
    // and the same single wait.
    zu_cppdriver::filereadasync(file, buffer, count);
    zu_driver_fileasyncstop();
    return count;
}

int32_t zu_driver_fileisasyncready() { return zu_cppdriver::fileisasyncready(); }

// Returns with the transfer possibly still running, so the buffer must stay valid until
// zu_driver_fileisasyncready answers non-zero or zu_driver_fileasyncstop returns.
void zu_driver_filereadasync(zu_tdriverfile* file, void* buffer, int32_t count)
{
    zu_cppdriver::filereadasync(file, buffer, count);
}

int32_t zu_driver_fileasyncstop()
{
    int32_t ready;
    // Spins without sleeping until the back end answers non-zero, and that answer is the result.
    // The question names no file, so the wait is for whatever transfer is pending. Each poll is a
    // call into the back end.
    while ((ready = zu_driver_fileisasyncready()) == 0) {
    }
    return ready;
}

int32_t zu_driver_filewrite(zu_tdriverfile* file, const void* buffer, int32_t count)
{
    // A file opened for reading has no writefile, so writing to it gives 0.
    if (!file || !file->writefile || !buffer || count <= 0) return 0;
    // A transfer still running must finish before the position is used and moved below.
    zu_driver_fileasyncstop();
    // Position and size are 32-bit, so a write that would end beyond INT32_MAX is refused whole,
    // before anything reaches the host.
    if (int64_t(file->position) + count > INT32_MAX) return 0;
    int64_t done = host::discWriteAt(file->writefile, file->position, buffer, count);
    if (done <= 0) return 0;
    // Advances by what was written, which may be less than count. The size grows only past the old
    // end: with size 100, 20 bytes at position 10 leave it at 100, and 20 bytes at 90 make it 110.
    file->position += static_cast<int32_t>(done);
    if (file->position > file->size) file->size = file->position;
    return static_cast<int32_t>(done);
}

int32_t zu_driver_fileseek(zu_tdriverfile* file, int32_t offset, int32_t whence)
{
    if (!file) return -1;
    // 64 bits, so that adding an offset to a position near the limit cannot overflow before the
    // clamping.
    int64_t pos;
    switch (whence) {
        case 0: pos = offset; break;
        case 1: pos = int64_t(file->position) + offset; break;
        case 2: pos = int64_t(file->size) + offset; break;
        default: return -1;
    }
    if (pos < 0) pos = 0;
    // Positions outside the file are moved to its nearest end and still answer 0. With size 100,
    // offset -30 from the end gives 70 and offset 10 from the end gives 100, so a seek never
    // leaves a gap before the next write.
    if (pos > file->size) pos = file->size;
    file->position = static_cast<int32_t>(pos);
    return 0;
}

int32_t zu_driver_filetell(zu_tdriverfile* file) { return file ? file->position : 0; }

void zu_driver_fileclose(zu_tdriverfile* file)
{
    if (!file) return;
    // A transfer into this file's destination must land before the handle goes.
    if (g().asyncfile == file) zu_driver_fileasyncstop();
    if (file->file) host::discClose(file->file);
    // A written file replaces the old one only now, in one rename.
    if (file->writefile) host::discWriteClose(file->writefile);
    zu_mem_deallocdebug(file, kSource, __LINE__);
}

int32_t zu_driver_filekill(const char* name)
{
    std::string path;
    // An empty path would mean the top of the roots, so it is refused.
    if (!hostName(name, &path) || path.empty()) return -1;
    // A running transfer might be reading the file about to be deleted.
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
// An empty name is the end marker of the listings above, so a caller walking the volumes stops at
// once.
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
        // A relative name starts from a copy. The stored directory is replaced only at the end, so
        // every failure leaves it as it was.
        parts = g().currentdirectory;
    }
    std::string rest = p;
    size_t i = 0;
    // The bound includes rest.size() so that the last part, which has no separator after it, is
    // handled too. From "a/b", the name "../c/" removes b, adds c and skips the empty part after
    // the last slash, giving "a/c".
    while (i <= rest.size()) {
        size_t j = rest.find_first_of("/\\", i);
        if (j == std::string::npos) j = rest.size();
        std::string part = rest.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going above the top fails the whole call, even if later parts of the name would lead
            // down again.
            if (parts.empty()) return -1;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string joined = joinParts(parts);
    // An empty result is the top of the roots and is accepted without asking the host. Any other
    // directory must exist now, which lets the file functions put it in front of a name unchecked.
    if (!joined.empty() && (!host::discNameIsSafe(joined) || !host::discIsDirectory(joined))) return -1;
    g().currentdirectory = std::move(parts);
    return 0;
}

int32_t zu_driver_setrootdirectory() { return zu_driver_setcurrentdirectory("/"); }
// Answers -1 and changes nothing when the current directory is already the top.
int32_t zu_driver_setparentdirectory() { return zu_driver_setcurrentdirectory(".."); }
void zu_driver_createdirectory(const char*) {}
void zu_driver_deletedirectory(const char*) {}
void zu_driver_getcurrentvolume(char* name) { copyText(name, ""); }
int32_t zu_driver_setcurrentvolume(const char*) { return 0; }

int32_t zu_driver_memorycardload(const char* name, void** buffer, int32_t* length)
{
    // The outputs are cleared before anything can fail, so a caller that ignores the result sees
    // no data and not old values.
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    if (!name || !buffer || !length) return 2;
    auto it = s_standin.memorycard.find(name);
    // An empty save counts as missing. Results are 0 for success, 1 for no save, and 2 for bad
    // arguments or no memory.
    if (it == s_standin.memorycard.end() || it->second.empty()) return 1;
    // The caller receives its own copy from the engine allocator and has to free it; the stored
    // save is not shared.
    void* p = zu_mem_allocdebug(static_cast<uint32_t>(it->second.size()), kSource, __LINE__);
    if (!p) return 2;
    std::memcpy(p, it->second.data(), it->second.size());
    *buffer = p;
    *length = static_cast<int32_t>(it->second.size());
    return 0;
}

int32_t zu_driver_memorycardsave(const char* name, const void* buffer, int32_t length)
{
    // Refusing an empty save here agrees with the load, which reads an empty entry as missing.
    if (!buffer || length < 1) return 1;
    if (!name) return 5;
    auto* b = static_cast<const uint8_t*>(buffer);
    // Replaces an earlier save of the same name completely, also when the new one is shorter.
    s_standin.memorycard[name] = std::vector<uint8_t>(b, b + length);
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
    // The function runs to its end on the caller's thread before this returns. One that waits for
    // something the caller does afterwards would never finish.
    if (function) function(argument);
    return 0;
}

// ---- sound voices ----
// STAND-IN until host audio exists: the voice table can be started and reset,
// but no voice can be had, so every voice stays free.

int32_t zu_driver_issoundenabled() { return s_standin.soundenabled; }

int32_t zu_driver_soundinit()
{
    // A second start without zu_driver_soundreset in between is refused with -1 and leaves the
    // flag set.
    if (s_standin.soundenabled) return -1;
    s_standin.soundenabled = 1;
    return 0;
}

void zu_driver_soundreset() { s_standin.soundenabled = 0; }
// -1 means no voice was given, so callers must not use the result as a voice number.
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
// Both connects answer null, and the calls below accept any connection without reading it: reads
// and writes report 0 bytes.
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
// The loaders answer null and the matching draw and unload calls ignore their argument, so a
// caller can go through its usual load, draw and unload order unchanged.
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
    zu_cppdriver::reset();
    // Drops all saves held in memory and clears the sound flag, so zu_driver_soundinit can succeed
    // again and a load finds nothing until the next save.
    s_standin = DriverStandIns{};
}
