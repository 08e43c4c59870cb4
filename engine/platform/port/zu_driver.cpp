// The driver port: the operations that are the same on every back end run
// here over the host layer; the console's own go to the back end through its
// table (zu_driverbackend.h); the rest are the fixed results of a console that
// does not offer them.
#include "zu_driver.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/host_calendar.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_discwrite.h"
#include "host/host_keyboard.h"
#include "host/host_os.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "zu_driverbackend.h"
#include "zu_driversound.h"
#include "zu_dsp.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_memlayout.h"
#include "zu_modulesimports.h"
#include "zu_plugin.h"
#include "zu_report.h"
#include "zu_sys.h"

namespace {

// The label that goes with __LINE__ into each debug allocation and free made here.
constexpr const char* kDriverSource = "zu_driver";
// Limits of the leak report: at most 32 blocks, 1024 bytes of each, 80 bytes a row. A full
// kilobyte thus prints as 12 whole rows (960 bytes) and a last one of 64.
constexpr int32_t kLeakDumpBlocks = 32;
constexpr uint32_t kLeakDumpBytes = 1024;
constexpr int32_t kLeakDumpLine = 80;

// The port's record: the plug-in table, the listing and current directory of
// the files.
struct zu_tdriverglobal {
    // Borrowed: the record points at the table but does not free it. Null until
    // zu_driver_setexternplugin, and zu_driver_stop clears it when it frees that same table.
    zu_texternplugin* externplugin = nullptr;
    // One listing serves both the file and the directory walk, so starting either one drops what
    // was left of the other.
    std::vector<std::string> listing;
    // Index of the next name to hand out; once it equals the size of the listing, the walk is
    // over.
    size_t listingnext = 0;
    // The path split into its parts, without empty ones, "." or ".."; an empty list is the top of
    // the roots.
    std::vector<std::string> currentdirectory;
};
zu_tdriverglobal ptr_tdriverglobal;

zu_tdriverglobal& g() { return ptr_tdriverglobal; }

// The back end (outside the record: resets keep it).
const zu_tdriverbackend* s_backend = nullptr;
// Driver blocks that heaps of the heap manager live on, to give back after it.
std::vector<void*> s_afterheaps;

using DriverB = zu_tdriverbackend;

// Calls into the back end or the host under way on this thread (they nest:
// a back end may call the driver back). What is allocated meanwhile belongs
// to the platform (the port's own lists, the host's files, buffers and
// console lines): zu_driver_inbackendcall tells a program's global
// operators so, and they keep it out of the engine's heaps.
thread_local int32_t t_backendcalls = 0;

// Scope guard for the count: the destructor lowers it on every way out, early returns included.
// Functions that also build strings declare it first, so that those strings, destroyed in reverse
// order, are freed while the count is still raised.
struct BackendCall {
    BackendCall() { ++t_backendcalls; }
    ~BackendCall() { --t_backendcalls; }
};

// Calls a row of the back end's table; without it, does nothing.
template <class... P, class... A>
void tell(void (*DriverB::*row)(P...), A... args)
{
    // Both the table and the row may be null, so a back end can leave out the operations it lacks.
    if (!s_backend || !(s_backend->*row)) return;
    BackendCall call;
    (s_backend->*row)(args...);
}

// Calls a row of the back end's table; without it, answers the failure value.
template <class R, class... P, class... A>
R ask(R (*DriverB::*row)(P...), std::type_identity_t<R> failure, A... args)
{
    // The row alone decides R, since type_identity_t keeps the failure value out of the deduction:
    // a plain nullptr or 0 at the call converts to the row's own result type.
    if (!s_backend || !(s_backend->*row)) return failure;
    BackendCall call;
    // The result is made before the guard goes, so the whole call runs with the count raised.
    return (s_backend->*row)(args...);
}

// ---- driver heap ----
// The whole first arena, or, as the host configuration says, the C heap with
// the arena's size as its budget (so that the sanitizers see each block); the
// sizes of C-heap blocks are kept for the allocatable-size query.
struct CHeap {
    // Requested size of each live block by address; an address missing here is not a block of this
    // heap.
    std::unordered_map<void*, uint64_t> blocks;
    // Sum of the sizes in blocks. cAlloc and cFree change the two together, and the budget checks
    // rely on their agreeing.
    uint64_t used = 0;
};
// Kept outside the port's record, so that resetting the record does not lose track of blocks that
// are still live.
CHeap s_cheap;

// Needs both the setting and an arena heap that exists; with either one missing, new blocks come
// from the C heap.
bool arenaMode() { return host::config().driverHeapFromArena && host::arenaHeap(host::kArena1); }

uint64_t cBudget() { return host::config().arena1Size; }

void* cAlloc(uint64_t size)
{
    // Compares with what is left instead of adding to used, so a huge size cannot wrap the sum.
    // With a budget of 1000 and 900 used, a request for 100 passes and one for 101 is refused. It
    // counts on a budget that does not shrink below used.
    if (size > cBudget() - s_cheap.used) return nullptr;
    void* p = std::malloc(size);
    if (!p) return nullptr;
    s_cheap.blocks[p] = size;
    s_cheap.used += size;
    return p;
}

// Frees a block only if cAlloc made it. An unknown address is left alone and answered with false,
// so no foreign pointer reaches std::free.
bool cFree(void* p)
{
    auto it = s_cheap.blocks.find(p);
    if (it == s_cheap.blocks.end()) return false;
    // The size has to be read before the erase, which ends the iterator's life.
    s_cheap.used -= it->second;
    s_cheap.blocks.erase(it);
    std::free(p);
    return true;
}

// The blocks that heaps of the heap manager lived on go back once it is reset.
void givebackafterheaps()
{
    if (s_afterheaps.empty()) return;
    // The heaps lie inside these blocks, so the heap manager has to let go of them before their
    // memory goes back.
    if (zu_lowmem_getnbheap() > 0) zu_lowmem_reset();
    for (void* block : s_afterheaps) zu_driver_memdealloc(block);
    s_afterheaps.clear();
}

// Copies at most ZU_DRIVER_TEXTSIZE - 1 characters and ends the text, so the buffer must hold
// ZU_DRIVER_TEXTSIZE bytes. Longer text is cut without notice; a null buffer is skipped, but the
// text itself must not be null.
void copyText(char* buffer, const char* text)
{
    if (!buffer) return;
    size_t n = std::strlen(text);
    if (n > size_t(ZU_DRIVER_TEXTSIZE - 1)) n = ZU_DRIVER_TEXTSIZE - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

std::string joinParts(const std::vector<std::string>& parts)
{
    std::string s;
    for (const auto& p : parts) {
        // The slash goes between parts only: "data" and "maps" give "data/maps", and no parts give
        // the empty string, which callers take as the top.
        if (!s.empty()) s += '/';
        s += p;
    }
    return s;
}

// The host name of a driver name: the current directory, then the name.
// False when the name itself is refused.
bool hostName(const char* name, std::string* out)
{
    // Only the name is checked here, because zu_driver_setcurrentdirectory checked the directory
    // before storing it. On refusal *out is left as it was.
    if (!name || !host::discNameIsSafe(name)) return false;
    // With the current directory "data/maps", the name "a.bin" becomes "data/maps/a.bin"; at the
    // top it stays "a.bin".
    std::string dir = joinParts(g().currentdirectory);
    *out = dir.empty() ? std::string(name) : dir + "/" + name;
    return true;
}

// Fetches all the names of one kind in the current directory at once; nextListing then hands them
// out one by one without going back to the host.
void startListing(host::EntryKind kind)
{
    g().listing = host::discList(joinParts(g().currentdirectory), kind);
    g().listingnext = 0;
}

// An empty name marks the end. The index stops at the size of the listing, so further calls keep
// answering the empty name.
void nextListing(char* name)
{
    if (g().listingnext < g().listing.size())
        copyText(name, g().listing[g().listingnext++].c_str());
    else
        copyText(name, "");
}

// After this the next-name calls answer the empty name until a new walk is started.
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
        // Each byte takes three columns in both lines, so a character stands below its digits:
        // 0x41 gives "41 " and, under it, " A ".
        hex += ' ';
        text += ' ';
        text += (b >= 0x20 && b <= 0x7E) ? char(b) : '?';
        text += ' ';
        // Row full: 80 bytes make two lines of 240 characters, printed and cleared for the next
        // row.
        if ((i + 1) % kLeakDumpLine == 0) {
            zu_driver_printconsol(hex.c_str());
            zu_driver_printconsol(text.c_str());
            hex.clear();
            text.clear();
        }
    }
    // Prints the last, shorter row; a size that is a multiple of 80 leaves nothing here.
    if (!hex.empty()) {
        zu_driver_printconsol(hex.c_str());
        zu_driver_printconsol(text.c_str());
    }
}

// The file label of block n, or an empty text when the heap manager reports an error, so the
// report can go on without it.
std::string blockFile(int32_t n)
{
    char file[ZU_DRIVER_TEXTSIZE] = {};
    if (zu_lowmem_getfile(file, n) != 0) file[0] = '\0';
    return file;
}

// Lists the blocks that are still allocated. The report's own texts are the
// port's, as a back-end call's are: a program that routes its allocations
// into the engine's heaps keeps them out (zu_driver_inbackendcall), so they
// are neither counted nor listed among the blocks they describe.
void leakReport()
{
    // With no block left the function ends here, so the summary below can count on block 0 being
    // there.
    const int32_t count = zu_lowmem_getnbusedblock();
    if (count <= 0) return;
    const BackendCall report;
    zu_driver_printconsol(("Memory block still allocated found: " + std::to_string(count)).c_str());
    const int32_t shown = count < kLeakDumpBlocks ? count : kLeakDumpBlocks;
    zu_driver_printconsol("Dumping blocks...");
    for (int32_t n = 0; n < shown; ++n) {
        const uint32_t size = zu_lowmem_getblocksize(n);
        zu_driver_printconsol(("Id:" + std::to_string(zu_lowmem_getblockid(n)) + " File:" + blockFile(n) +
                               " Line:" + std::to_string(zu_lowmem_getline(n)))
                                  .c_str());
        // This is the block's whole size, header included, while the dump below it shows the data
        // part alone.
        zu_driver_printconsol(("Size:" + std::to_string(size)).c_str());
        zu_driver_printconsol("Binary dump:");
        // The data part only, and never more than the first kilobyte of it.
        uint32_t data = size > zu_memlayout::kBlockHeaderSize ? size - zu_memlayout::kBlockHeaderSize : 0;
        if (data > kLeakDumpBytes) data = kLeakDumpBytes;
        const auto* p = static_cast<const uint8_t*>(zu_lowmem_getblock(n));
        // A block without an address still gets its heading lines, just no dump.
        if (p) dumpBlock(p, data);
    }
    // The summary names the total and the first block only; the console has the details of up to
    // 32.
    const std::string summary = "Memory block still allocated found: " + std::to_string(count) +
                                " id:" + std::to_string(zu_lowmem_getblockid(0)) + " File:" + blockFile(0) +
                                " Line:" + std::to_string(zu_lowmem_getline(0));
    // In debug mode the summary goes out as a report message, otherwise it is just printed.
    if (zu_sys_getdebugmode() != 0) zu_report_message(summary.c_str());
    else zu_report_print(summary.c_str());
}

}  // namespace

// The count is per thread, so this tells about the calling thread only; calls under way on other
// threads do not show.
int32_t zu_driver_inbackendcall() { return t_backendcalls > 0 ? 1 : 0; }

// Lets a caller test a name by the rule that the file calls here apply to it; null is refused.
bool zu_driver_filenameissafe(const char* name) { return name && host::discNameIsSafe(name); }

// ---- life cycle and identity ----

zu_texternplugin* zu_driver_start(const char* commandline, uint32_t firstheapsize, void* backendparameter)
{
    // Starts from an empty record: no plug-in table, no listing, directory at the top. The back
    // end, the C heap's books and the list of blocks to give back stand outside it and carry over.
    g() = zu_tdriverglobal{};
    // The back end hears of the start twice: install comes here, before the heap manager is set
    // up, and start comes once the plug-in table is filled.
    tell(&DriverB::install);
    // Blocks left from an earlier run go back before zu_lowmem_init sets up the heap manager anew.
    givebackafterheaps();
    // The first arena is required even when the configuration puts the driver heap on the C heap.
    if (!host::arenaHeap(host::kArena1)) host::panic("MEM1 heap allocation error.\n");
    zu_plugin_install();
    zu_lowmem_init(firstheapsize);
    zu_sys_setcommandline(commandline ? commandline : "");
    auto* table = static_cast<zu_texternplugin*>(zu_mem_allocdebug(sizeof(zu_texternplugin), kDriverSource, __LINE__));
    zu_plugin_filltable(table, nullptr);
    tell(&DriverB::start, backendparameter);
    // The table belongs to the caller, who hands it back to zu_driver_stop. It does not become the
    // current one here; that takes zu_driver_setexternplugin.
    return table;
}

// Takes down in reverse what zu_driver_start set up. The leak report sits between the uninstall
// steps and the heap reset: earlier it would list blocks about to be freed, later there would be
// no blocks left to describe.
void zu_driver_stop(zu_texternplugin* table)
{
    // The uninstall import is optional, and it runs while the back end and the heaps still stand.
    if (const auto uninstall = zu_modulesimports_get()->uninstall) uninstall();
    tell(&DriverB::stop);
    // Given back before the leak report, so the table does not count as a leak.
    if (table) zu_mem_deallocdebug(table, kDriverSource, __LINE__);
    // Keeps zu_driver_getexternplugin from answering a table that has just been freed; a different
    // current table is left as set.
    if (g().externplugin == table) g().externplugin = nullptr;
    zu_plugin_uninstall();
    zu_mem_uninstall();
    // Whatever is still allocated at this point was not freed by any of the steps above.
    leakReport();
    zu_lowmem_reset();
    tell(&DriverB::uninstall);
    host::halt(host::kHaltStop, "zu_driver_stop");
}

zu_texternplugin* zu_driver_getexternplugin() { return g().externplugin; }
void zu_driver_setexternplugin(zu_texternplugin* table) { g().externplugin = table; }
int32_t zu_driver_getmachinetype() { return 10; }
const char* zu_driver_getmachinename() { return "ppc_wii_revolution"; }
void zu_driver_gethardwareserial(char* buffer) { copyText(buffer, ""); }

void zu_driver_getdate(int32_t* date, int32_t* time)
{
    if (date) *date = 0;
    if (time) *time = 0;
}

// Answers whether the host runs with a text console.
int32_t zu_driver_isconsolemode() { return host::textConsole() ? 1 : 0; }
void zu_driver_getexecutablefilename(char* buffer) { copyText(buffer, ""); }
float zu_driver_getznearlimit() { return 16.0f; }
float zu_driver_getzfarlimit() { return 8388607.0f; }

// ---- screen, input and console ----

void zu_driver_screensetmode(int32_t mode) { tell(&DriverB::screensetmode, mode); }
void zu_driver_screensetdefaultmode() { tell(&DriverB::screensetdefaultmode); }
int32_t zu_driver_screengetsizex() { return ask(&DriverB::screengetsizex, 0); }
int32_t zu_driver_screengetsizey() { return ask(&DriverB::screengetsizey, 0); }
void zu_driver_screenflush2d() { tell(&DriverB::screenflush2d); }
void zu_driver_screenflush3d() { tell(&DriverB::screenflush3d); }
void zu_driver_readinput() { tell(&DriverB::readinput); }
void zu_driver_installkeyboard() { tell(&DriverB::installkeyboard); }
void zu_driver_uninstallkeyboard() { tell(&DriverB::uninstallkeyboard); }
void zu_driver_remotesetaccplaymode(int32_t channel, int32_t mode) { tell(&DriverB::remotesetaccplaymode, channel, mode); }
void zu_driver_remotesetposparam(int32_t channel, float play, float sensitivity)
{
    tell(&DriverB::remotesetposparam, channel, play, sensitivity);
}

// Writes one line; the line end is added here, so the text needs none. A null text gives an empty
// line.
void zu_driver_printconsol(const char* text)
{
    const BackendCall hostcall;
    host::debugWrite(text ? text : "");
    host::debugWrite("\n");
}

// Reads one line from the host's text console. When none can be read the buffer gets an empty
// text, and a line too long for it is cut by copyText.
void zu_driver_inputconsol(const char* prompt, char* buffer)
{
    const BackendCall hostcall;
    std::string line;
    if (!host::textConsoleReadLine(prompt, &line)) line.clear();
    copyText(buffer, line.c_str());
}
// There is no box and no waiting for an answer: the text goes to the console as one line.
void zu_driver_messagebox(const char* text) { zu_driver_printconsol(text); }
int32_t zu_driver_inkey()
{
    const BackendCall hostcall;
    return host::keyboardRead();
}

// ---- time, arithmetic and memory ----

int32_t zu_driver_getfasttimer() { return static_cast<int32_t>(host::clockTicks() & 0x7FFFFFFFu); }
int32_t zu_driver_gettimer() { return ask(&DriverB::gettimer, 0); }

void zu_driver_sleep(int32_t ms)
{
    // Zero and negative times return at once; without the test, -1 would turn into a wait of
    // 4294967295 ms.
    if (ms > 0) host::sleepMs(static_cast<uint32_t>(ms));
}

float zu_driver_sqrt(float x)
{
    // Written as a negated test so that NaN ends here too, along with zero and negative numbers.
    if (!(x > 0.0f)) return 0.0f;
    return std::bit_cast<float>((std::bit_cast<uint32_t>(x) >> 1) + 0x1FC00000u);
}

void* zu_driver_memalloc(uint32_t size)
{
    // An empty request gives null, the same answer as a failed one.
    if (size == 0) return nullptr;
    // As arenaMode(), with the arena's heap looked up once.
    if (host::config().driverHeapFromArena)
        if (host::Heap* heap = host::arenaHeap(host::kArena1)) return heap->alloc(size);
    // Reached when the configuration asks for the C heap, and also when the arena has no heap.
    return cAlloc(size);
}

void zu_driver_memdealloc(void* address)
{
    if (!address) return;
    // The address decides which heap takes the block back, not the configuration, so each block
    // returns to the heap it came from. An address that neither heap knows is ignored by cFree.
    host::Heap* heap = host::arenaHeapIfMapped(host::kArena1);
    if (heap && heap->contains(address)) heap->free(address);
    else cFree(address);
}

// A block that cannot be resized or moved stays as it was: its owner still
// holds it, so the result is null and nothing is freed.
void* zu_driver_memrealloc(void* address, uint32_t size)
{
    // Size 0 frees the block, so a null result means failure only when the size asked for was not
    // 0.
    if (size == 0) {
        zu_driver_memdealloc(address);
        return nullptr;
    }
    if (!address) return zu_driver_memalloc(size);
    uint64_t oldsize;
    if (host::arenaContains(host::kArena1, address)) {
        host::Heap* heap = host::arenaHeap(host::kArena1);
        // The cheapest way: the block keeps its address and nothing is copied.
        if (heap->resizeInPlace(address, size)) return address;
        oldsize = heap->blockSize(address);
    } else {
        // A C-heap block is not resized in place; it goes on to the move below, even to shrink.
        auto it = s_cheap.blocks.find(address);
        if (it == s_cheap.blocks.end()) return nullptr;
        oldsize = it->second;
    }
    // Old and new block exist side by side until the copy is done, and the C-heap budget has to
    // hold both. With a budget of 1000, growing a block of 600 to 700 fails, since only 400 are
    // left.
    void* moved = zu_driver_memalloc(size);
    if (!moved) return nullptr;
    // The source comes first and the target second. The smaller of the two sizes is copied:
    // growing from 100 to 300 copies 100 bytes and leaves the rest as the allocator gave it, and
    // shrinking from 300 to 100 copies 100 as well.
    zu_dsp_move(address, moved, static_cast<int32_t>(oldsize < size ? oldsize : size));
    zu_driver_memdealloc(address);
    return moved;
}

uint32_t zu_driver_memgetallocatable(uint32_t alignment)
{
    uint64_t n;
    // In arena mode this is the largest free piece at the given alignment; on the C heap it is the
    // rest of the budget, and the alignment plays no part.
    if (arenaMode()) n = host::arenaHeap(host::kArena1)->largestFree(alignment);
    else n = cBudget() - s_cheap.used;
    // Capped so that a 64-bit size does not wrap in the 32-bit result: 4 GiB would otherwise come
    // out as 0.
    return n > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<uint32_t>(n);
}

// Takes over a block that a heap of the heap manager lives on. It is freed at the next
// zu_driver_start or zu_driver_reset, after the heap manager's own reset, so the owner hands it
// over once and does not free it himself.
void zu_driver_memdeallocafterheaps(void* block)
{
    if (block) s_afterheaps.push_back(block);
}

// ---- modal loops, the set-up settings and the fatal stop ----
// The host's watchdog counts the rounds (host::modalRound, the same count as
// its own ModalWatchdog); the record is the caller's.

void zu_driver_modalstart(zu_tdrivermodal* modal, const char* loop)
{
    if (!modal) return;
    // The pointer is kept, not the text, so the loop's name must live as long as the record.
    modal->loop = loop;
    // The host's frame count as the loop begins; each round passes it and the round count by
    // address, so the host can update both.
    modal->frames = host::sinkFrameCount();
    modal->rounds = 0;
}

// Call once per turn of a loop that zu_driver_modalstart has opened, since the host works on the
// values set there.
void zu_driver_modalround(zu_tdrivermodal* modal)
{
    if (!modal) return;
    const BackendCall hostcall;
    host::modalRound(modal->loop, &modal->frames, &modal->rounds);
}

int32_t zu_driver_getseed(int32_t fallback) { return host::seedOr(fallback); }
int32_t zu_driver_isquitrequested() { return host::quitRequested() ? 1 : 0; }
int32_t zu_driver_getasserthalt() { return host::config().assertHalt ? 1 : 0; }
void zu_driver_fatal(const char* message) { host::halt(host::kHaltFatal, message); }

// ---- calendar ----

static_assert(ZU_CALENDAR_TICKSPERSECOND == host::kCalendarTicksPerSecond);
// With the check above it, this proves at compile time that port and host count ticks alike, which
// is why the functions below pass them on without scaling.
static_assert(ZU_CALENDAR_TICKSPERDAY == host::kCalendarTicksPerDay);

int64_t zu_driver_calendarnow() { return host::calendarNow(); }

zu_tcalendar zu_driver_calendarfromticks(int64_t ticks)
{
    const host::CalendarTime t = host::calendarFromTicks(ticks);
    // Filled by position, not by name: the order here has to follow the fields of zu_tcalendar,
    // and the reverse function has to follow those of host::CalendarTime.
    return zu_tcalendar{t.second, t.minute,  t.hour,    t.day,         t.month,
                        t.year,   t.weekday, t.yearDay, t.millisecond, t.microsecond};
}

int64_t zu_driver_calendartoticks(const zu_tcalendar& time)
{
    const host::CalendarTime t{time.second, time.minute,  time.hour,    time.day,         time.month,
                               time.year,   time.weekday, time.yearDay, time.millisecond, time.microsecond};
    return host::calendarToTicks(t);
}

// ---- files, directories, volumes and save data ----

namespace {
// Rewrites the name in place. The write index never passes the read index, so no character is
// overwritten before it has been read. At most ZU_DRIVER_TEXTSIZE - 1 characters are read, and
// anything beyond is cut off.
void convertName(char* name, bool dropDoubledSlashes)
{
    if (!name) return;
    size_t out = 0;
    for (size_t in = 0; name[in] != '\0' && in < size_t(ZU_DRIVER_TEXTSIZE - 1); ++in) {
        char c = name[in];
        bool madeSlash = c == '\\';
        if (madeSlash) c = '/';
        // A slash made from a backslash is dropped after another slash in both directions, so a\\b
        // becomes a/b. A doubled slash that was already there goes only with dropDoubledSlashes:
        // a//b stays as it is towards the file system and becomes a/b on the way back.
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
    const BackendCall hostcall;
    // The back end gets to handle a pending reset or shutdown, and then a disc error, before the
    // name is even looked at.
    tell(&DriverB::checkresetshutdown);
    tell(&DriverB::checkdvderror);
    std::string path;
    if (!hostName(name, &path)) return nullptr;
    int64_t length = 0;
    host::DiscFile* file = nullptr;
    host::DiscWriteFile* writefile = nullptr;
    // The mode picks one of the two handles and the other stays null; later calls tell a file
    // being written by its writefile. Any mode other than these two opens for reading.
    if (mode == ZU_FILE_WRITE || mode == ZU_FILE_REPLACE)
        writefile = host::discOpenWrite(path, &length, mode == ZU_FILE_REPLACE);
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
    // The record has to come zeroed: its failed mark is not set below, yet closeFile reads it.
    auto* f = static_cast<zu_tdriverfile*>(zu_mem_clearallocdebug(sizeof(zu_tdriverfile), kDriverSource, __LINE__));
    if (!f) {
        drop();
        return nullptr;
    }
    f->file = file;
    f->writefile = writefile;
    f->position = 0;
    // The cast keeps the value, since longer files were turned away above.
    f->size = static_cast<int32_t>(length);
    // Optional, and written only on success.
    if (size) *size = f->size;
    return f;
}

// The blocking read is the asynchronous one plus a wait: the back end starts the transfer and
// zu_driver_fileasyncstop holds the caller until it is no longer under way.
int32_t zu_driver_fileread(zu_tdriverfile* file, void* buffer, int32_t count)
{
    const BackendCall hostcall;
    if (!file || !buffer) return 0;
    tell(&DriverB::filereadasync, file, buffer, count);
    zu_driver_fileasyncstop();
    return count;
}

// Zero means a transfer is still under way. Without a back end the answer is 1, so that waiting
// loops end at once.
int32_t zu_driver_fileisasyncready() { return ask(&DriverB::fileisasyncready, 1); }

void zu_driver_filereadasync(zu_tdriverfile* file, void* buffer, int32_t count)
{
    tell(&DriverB::filereadasync, file, buffer, count);
}

// Despite the name it cancels nothing: it polls until the back end answers something other than
// zero and passes that answer on. There is no pause between polls, and no way out while the answer
// stays zero.
int32_t zu_driver_fileasyncstop()
{
    int32_t ready;
    while ((ready = zu_driver_fileisasyncready()) == 0) {
    }
    return ready;
}

int32_t zu_driver_filewrite(zu_tdriverfile* file, const void* buffer, int32_t count)
{
    const BackendCall hostcall;
    // Only a file opened in one of the write modes has a writefile; a file opened for reading
    // writes nothing and answers 0.
    if (!file || !file->writefile || !buffer || count <= 0) return 0;
    zu_driver_fileasyncstop();
    int64_t done = 0;
    // The end is worked out in 64 bits. A write that would pass INT32_MAX is not tried at all, so
    // done stays 0 and the file is marked as failed.
    if (int64_t(file->position) + count <= INT32_MAX)
        done = host::discWriteAt(file->writefile, file->position, buffer, count);
    // A short write marks the file for good: nothing here clears the mark, and closeFile then
    // discards the file instead of putting it in place.
    if (done < count) file->failed = 1;
    if (done <= 0) return 0;
    file->position += static_cast<int32_t>(done);
    // The size grows only when the write passes the old end. With size 100 and position 80,
    // writing 50 makes both 130, while writing 10 moves the position to 90 and leaves the size at
    // 100.
    if (file->position > file->size) file->size = file->position;
    return static_cast<int32_t>(done);
}

int32_t zu_driver_fileseek(zu_tdriverfile* file, int32_t offset, int32_t whence)
{
    if (!file) return -1;
    // Wide enough that a position plus an offset cannot overflow before it is clamped.
    int64_t pos;
    switch (whence) {
        case ZU_FILE_SEEK_START: pos = offset; break;
        case ZU_FILE_SEEK_CURRENT: pos = int64_t(file->position) + offset; break;
        case ZU_FILE_SEEK_END: pos = int64_t(file->size) + offset; break;
        default: return -1;
    }
    // A target outside the file is clamped, not refused: in a file of 100 bytes, 50 on from
    // position 90 ends at 100 and still answers 0. An unknown whence answers -1 and leaves the
    // position alone.
    if (pos < 0) pos = 0;
    if (pos > file->size) pos = file->size;
    file->position = static_cast<int32_t>(pos);
    return 0;
}

int32_t zu_driver_filetell(zu_tdriverfile* file) { return file ? file->position : 0; }

namespace {
// Shared end of close and discard. Past the null check the record is freed on every path, so the
// handle is dead even when the answer is -1.
int32_t closeFile(zu_tdriverfile* file, bool keep)
{
    const BackendCall hostcall;
    if (!file) return -1;
    // A transfer into this file's destination must land before the handle goes.
    if (ask(&DriverB::fileispending, 0, file)) zu_driver_fileasyncstop();
    // A file opened for reading has just this handle to close, and its result stays 0.
    if (file->file) host::discClose(file->file);
    // A written file replaces the old one only now, in one rename; one whose
    // write failed, or that the caller drops, never does.
    int32_t result = 0;
    if (file->writefile) {
        // Dropping a written file answers -1 whether the caller asked for it or an earlier write
        // failed, so a caller of zu_driver_fileclose learns that the new content was not kept.
        if (!keep || file->failed) {
            host::discWriteDiscard(file->writefile);
            result = -1;
        } else if (!host::discWriteClose(file->writefile)) {
            result = -1;
        }
    }
    zu_mem_deallocdebug(file, kDriverSource, __LINE__);
    return result;
}
}  // namespace

int32_t zu_driver_fileclose(zu_tdriverfile* file) { return closeFile(file, true); }

// For a file opened for reading this does the same as closing it; the difference lies in written
// files alone.
void zu_driver_filediscard(zu_tdriverfile* file) { closeFile(file, false); }

// A set of files watched for change. The two lists run in step: paths[i] is what names[i] led to
// when it was added.
struct zu_tdriverwatch {
    std::vector<std::string> names;  // the names added, and the host names they made
    std::vector<std::string> paths;
    host::DiscWatch host;
};

// The caller owns the watch and gives it back with zu_driver_watchfree.
zu_tdriverwatch* zu_driver_watchnew() { return new zu_tdriverwatch; }

// Answers 1 when the name was taken into the watch; found tells separately whether it is a regular
// file now. A refused name leaves both lists as they were and found at 0.
int32_t zu_driver_watchadd(zu_tdriverwatch* watch, const char* name, int32_t* found)
{
    const BackendCall hostcall;
    if (found) *found = 0;
    std::string path;
    bool regular = false;
    if (!watch || !hostName(name, &path) || !host::discWatchAdd(path, &watch->host, &regular)) return 0;
    if (found) *found = regular ? 1 : 0;
    // Both lists grow together, and only after the host has accepted the path, because
    // zu_driver_watchsame reads them by one index.
    watch->names.emplace_back(name);
    watch->paths.push_back(std::move(path));
    return 1;
}

int32_t zu_driver_watchsame(const zu_tdriverwatch* watch)
{
    const BackendCall hostcall;
    if (!watch) return 0;
    // The current directory may have moved a name elsewhere.
    std::string path;
    // Resolves each name again under the present directory. "a.bin" added in "x" was "x/a.bin";
    // after a move to "y" it leads to "y/a.bin", so the watch no longer holds, whatever the state
    // of the files.
    for (size_t i = 0; i < watch->names.size(); ++i)
        if (!hostName(watch->names[i].c_str(), &path) || path != watch->paths[i]) return 0;
    // Only when each name still leads to the same path is the host asked about the files
    // themselves.
    return host::discWatchSame(watch->host) ? 1 : 0;
}

void zu_driver_watchfree(zu_tdriverwatch* watch) { delete watch; }

int32_t zu_driver_filekill(const char* name)
{
    const BackendCall hostcall;
    std::string path;
    if (!hostName(name, &path) || path.empty()) return -1;
    // Lets a transfer under way finish before the file is deleted.
    zu_driver_fileasyncstop();
    return host::discDelete(path) ? 0 : -1;
}

// Starts a new walk and answers its first name, or an empty one when the directory has no files.
void zu_driver_getfirstfile(char* name)
{
    const BackendCall hostcall;
    startListing(host::EntryKind::kFile);
    nextListing(name);
}

void zu_driver_getnextfile(char* name) { nextListing(name); }
void zu_driver_closegetfile() { closeListing(); }

void zu_driver_getfirstdirectory(char* name)
{
    const BackendCall hostcall;
    startListing(host::EntryKind::kDirectory);
    nextListing(name);
}

void zu_driver_getnextdirectory(char* name) { nextListing(name); }
void zu_driver_closegetdirectory() { closeListing(); }
// No volumes are listed: the first name is already the empty one that ends a walk.
void zu_driver_getfirstvolume(char* name) { copyText(name, ""); }
void zu_driver_getnextvolume(char* name) { copyText(name, ""); }
void zu_driver_closegetvolume() {}
void zu_driver_getcurrentdirectory(char* name) { copyText(name, "/"); }

int32_t zu_driver_setcurrentdirectory(const char* name)
{
    const BackendCall hostcall;
    if (!name) return -1;
    // A leading separator starts from the top of the roots; ".." goes up one
    // level and never above the top.
    std::vector<std::string> parts;
    const char* p = name;
    if (*p == '/' || *p == '\\') {
        while (*p == '/' || *p == '\\') ++p;
    } else {
        // Works on a copy, so a path that fails halfway leaves the current directory unchanged.
        parts = g().currentdirectory;
    }
    std::string rest = p;
    size_t i = 0;
    // The last part has no separator after it, so its end is the end of the text, and i then steps
    // one past the size and ends the loop. "a//b/../c" runs as a, an empty part skipped, b, b
    // taken off again, c: the result is "a/c".
    while (i <= rest.size()) {
        size_t j = rest.find_first_of("/\\", i);
        if (j == std::string::npos) j = rest.size();
        std::string part = rest.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going up from the top fails the whole call instead of staying there.
            if (parts.empty()) return -1;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string joined = joinParts(parts);
    // The top itself needs no check. Anything else must pass the name check and be an existing
    // directory; hostName relies on this and checks just the name it adds.
    if (!joined.empty() && (!host::discNameIsSafe(joined) || !host::discIsDirectory(joined))) return -1;
    g().currentdirectory = std::move(parts);
    return 0;
}

int32_t zu_driver_setrootdirectory() { return zu_driver_setcurrentdirectory("/"); }
// Answers -1 at the top, where there is no level above.
int32_t zu_driver_setparentdirectory() { return zu_driver_setcurrentdirectory(".."); }
// Directories are made and removed in the work root only.
int32_t zu_driver_createdirectory(const char* name)
{
    const BackendCall hostcall;
    std::string path;
    return hostName(name, &path) && host::discMakeDirectory(host::kWorkRoot, path) ? 0 : -1;
}

int32_t zu_driver_deletedirectory(const char* name)
{
    const BackendCall hostcall;
    std::string path;
    return hostName(name, &path) && host::discRemoveDirectory(host::kWorkRoot, path) ? 0 : -1;
}
void zu_driver_getcurrentvolume(char* name) { copyText(name, ""); }
int32_t zu_driver_setcurrentvolume(const char*) { return 0; }

int32_t zu_driver_memorycardload(const char* name, void** buffer, int32_t* length)
{
    // Without a back end a load reports a read error, and a save likewise a write error, so a
    // caller does not take the missing device for success.
    return ask(&DriverB::memorycardload, ZU_SAVE_READERROR, name, buffer, length);
}

int32_t zu_driver_memorycardsave(const char* name, const void* buffer, int32_t length)
{
    return ask(&DriverB::memorycardsave, ZU_SAVE_WRITEERROR, name, buffer, length);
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

// No thread is made: the function runs to its end on the caller's thread before this returns. A
// function that waits for something its caller does later would therefore never come back.
int32_t zu_driver_threadcreate(void (*function)(void*), void* argument)
{
    if (function) function(argument);
    return 0;
}

// ---- sound voices ----

int32_t zu_driver_issoundenabled() { return ask(&DriverB::issoundenabled, 0); }
int32_t zu_driver_soundinit() { return ask(&DriverB::soundinit, -1); }
void zu_driver_soundreset() { tell(&DriverB::soundreset); }
int32_t zu_driver_soundplay(zu_tsound* sample, int32_t volume, int32_t pitch, int32_t panning, int32_t flags)
{
    // Plain and shared play use the same row, and the flag tells them apart. It is cleared here
    // and set in zu_driver_soundplayshared, so a caller's own setting of that bit has no effect.
    return ask(&DriverB::soundplay, -1, sample, volume, pitch, panning, flags & ~ZU_DRIVER_SOUNDSHARED);
}
int32_t zu_driver_soundplayshared(zu_tsound* sample, int32_t volume, int32_t pitch, int32_t panning, int32_t flags)
{
    return ask(&DriverB::soundplay, -1, sample, volume, pitch, panning, flags | ZU_DRIVER_SOUNDSHARED);
}
void zu_driver_soundstop(int32_t voice) { tell(&DriverB::soundstop, voice); }
void zu_driver_soundupdate(int32_t voice, int32_t volume, int32_t pitch, int32_t panning)
{
    tell(&DriverB::soundupdate, voice, volume, pitch, panning);
}
void zu_driver_soundpause(int32_t voice) { tell(&DriverB::soundpause, voice); }
void zu_driver_soundresume(int32_t voice) { tell(&DriverB::soundresume, voice); }
void zu_driver_soundmixer() { tell(&DriverB::soundmixer); }
// The voice queries answer 0 without a back end, which a caller cannot tell from a real 0.
int32_t zu_driver_soundgetstate(int32_t voice) { return ask(&DriverB::soundgetstate, 0, voice); }
int32_t zu_driver_soundgetpos(int32_t voice) { return ask(&DriverB::soundgetpos, 0, voice); }
int32_t zu_driver_soundgetvolume(int32_t voice) { return ask(&DriverB::soundgetvolume, 0, voice); }
int32_t zu_driver_soundgetpitch(int32_t voice) { return ask(&DriverB::soundgetpitch, 0, voice); }
int32_t zu_driver_soundgetpanning(int32_t voice) { return ask(&DriverB::soundgetpanning, 0, voice); }
int32_t zu_driver_soundinitdoublebuffer(void* samples, int32_t rate, int32_t stereo, int32_t size, int32_t volume,
                                        int32_t last)
{
    // Failure is -1 here, as for soundinit and soundplay, unlike the queries above.
    return ask(&DriverB::soundinitdoublebuffer, -1, samples, rate, stereo, size, volume, last);
}
int32_t zu_driver_soundwritedoublebuffer(void* samples, int32_t volume, int32_t last)
{
    return ask(&DriverB::soundwritedoublebuffer, -1, samples, volume, last);
}
void zu_driver_soundresetdoublebuffer() { tell(&DriverB::soundresetdoublebuffer); }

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

// ---- 3D back end ----

void zu_driver_render3dinstall() { tell(&DriverB::render3dinstall); }
void zu_driver_render3duninstall() { tell(&DriverB::render3duninstall); }
int32_t zu_driver_render3dstart() { return ask(&DriverB::render3dstart, 0); }
void zu_driver_render3dstop() { tell(&DriverB::render3dstop); }
void zu_driver_render3dshader(zu_tmaterial3d* material, int32_t alpha, int32_t mode, int32_t unused)
{
    tell(&DriverB::render3dshader, material, alpha, mode, unused);
}
void zu_driver_render3dbegin(int32_t count) { tell(&DriverB::render3dbegin, count); }
void zu_driver_render3dvertex(float x, float y, float z, float red, float green, float blue, float u, float v)
{
    tell(&DriverB::render3dvertex, x, y, z, red, green, blue, u, v);
}
void zu_driver_render3dend() { tell(&DriverB::render3dend); }
void zu_driver_render3dclearscreen() { tell(&DriverB::render3dclearscreen); }
void zu_driver_render3dsetstaticcamera(int32_t ax, int32_t ay, int32_t az, float x, float y, float z)
{
    tell(&DriverB::render3dsetstaticcamera, ax, ay, az, x, y, z);
}
void zu_driver_render3daddstaticlight(int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                                      float radius)
{
    tell(&DriverB::render3daddstaticlight, red, green, blue, x, y, z, radius);
}
// The handle is the back end's own and goes back to it untouched for drawing and unloading; null
// means that no geometry was loaded.
void* zu_driver_render3dloadstaticgeom(zu_tscn3d* scene) { return ask(&DriverB::render3dloadstaticgeom, nullptr, scene); }
void zu_driver_render3dunloadstaticgeom(void* handle) { tell(&DriverB::render3dunloadstaticgeom, handle); }
void zu_driver_render3ddrawstaticgeom(void* handle) { tell(&DriverB::render3ddrawstaticgeom, handle); }
void* zu_driver_render3dloaddynamicgeom(zu_tscn3d* scene) { return ask(&DriverB::render3dloaddynamicgeom, nullptr, scene); }
void zu_driver_render3dunloaddynamicgeom(void* handle) { tell(&DriverB::render3dunloaddynamicgeom, handle); }
// The handle is passed on unchecked, null included, so the back end's row has to cope with
// whatever its load row answered.
void zu_driver_render3ddrawdynamicgeom(void* handle) { tell(&DriverB::render3ddrawdynamicgeom, handle); }
void zu_driver_render3dloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    tell(&DriverB::render3dloadmaterial, count, materials);
}
void zu_driver_render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    tell(&DriverB::render3dunloadmaterial, count, materials);
}
int32_t zu_driver_render3dgettexturesize(zu_tmaterial3d* material) { return ask(&DriverB::render3dgettexturesize, 0, material); }
void zu_driver_render3dscreencapture(uint16_t* buffer, int32_t width, int32_t height)
{
    tell(&DriverB::render3dscreencapture, buffer, width, height);
}
int32_t zu_driver_render3dupdatematerial(zu_tmaterial3d* material, const uint16_t* pixels, int32_t width,
                                         int32_t height)
{
    return ask(&DriverB::render3dupdatematerial, 0, material, pixels, width, height);
}
void zu_driver_render3dscreentomaterial(zu_tmaterial3d* material) { tell(&DriverB::render3dscreentomaterial, material); }

// ---- extension options ----

void zu_driver_extrun(int32_t id) { tell(&DriverB::extrun, id); }
// A 0 may be the option's value or the lack of a back end; the answer does not tell which.
int32_t zu_driver_extgetint(int32_t id) { return ask(&DriverB::extgetint, 0, id); }
float zu_driver_extgetfloat(int32_t id) { return ask(&DriverB::extgetfloat, 0.0f, id); }
void* zu_driver_extgetvoid(int32_t id) { return ask(&DriverB::extgetvoid, nullptr, id); }
void zu_driver_extsetint(int32_t id, int32_t value) { tell(&DriverB::extsetint, id, value); }
void zu_driver_extsetfloat(int32_t id, float value) { tell(&DriverB::extsetfloat, id, value); }
void zu_driver_extsetvoid(int32_t id, void* pointer) { tell(&DriverB::extsetvoid, id, pointer); }

// ---- back end ----

void zu_driver_setbackend(const zu_tdriverbackend* backend) { s_backend = backend; }
// Answers the very table that was set. It is kept by pointer, not copied, so it has to outlive its
// use here.
const zu_tdriverbackend* zu_driver_getbackend() { return s_backend; }

// Resets the port without ending the program. The back end is told first, while the record and the
// blocks under the heaps still stand.
void zu_driver_reset()
{
    tell(&DriverB::reset);
    givebackafterheaps();
    // The current plug-in table is forgotten, not freed, and the directory goes back to the top;
    // the back end stays set.
    g() = zu_tdriverglobal{};
}
