// The console back end over the host layer.
#include "ktx3_wii.h"

#include <climits>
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
#include "host/host_system.h"
#include "host/host_video.h"
#include "zu_dsp.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_screen.h"
#include "zu_sys.h"

zu_tcppdriverglobal ptr_tcppdriverglobal;

namespace {

constexpr int32_t kMinFrameMs = 7;
constexpr int32_t kMaxFrameMs = 2000;
constexpr int32_t kStartFrameMs = 30;
constexpr int32_t kRunFrameMs = 14;
constexpr int32_t kVoices = 16;

// Drive states as the disc error loop sees them.
constexpr int32_t kDriveFatal = -1;
constexpr int32_t kDriveNoDisc = 4;
constexpr int32_t kDriveWrongDisc = 6;
constexpr int32_t kDriveRetry = 11;
constexpr int32_t kDiscMessageNoDisc = 2;

zu_tcppdriverglobal& g() { return ptr_tcppdriverglobal; }

// STAND-IN save storage, voice flag and extension options: in memory until
// their modules exist.
struct DriverStandIns {
    std::map<std::string, std::vector<uint8_t>> memorycard;
    int32_t soundenabled = 0;
    // Capability ids 1 to 10: 1 unless a test said otherwise.
    int32_t capability[11] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
DriverStandIns s_standin;

// ---- render modes ----

zu_trendermode renderMode(int32_t tv, int32_t width, int32_t height, bool progressive)
{
    zu_trendermode m{};
    m.tvmode = tv;
    m.fbwidth = width;
    m.efbheight = height;
    m.xfbheight = height;
    m.xorigin = (720 - width) / 2;
    m.yorigin = 0;
    m.xsize = width;
    m.ysize = height;
    m.fieldmode = progressive ? 0 : 1;
    m.antialias = 0;
    m.progressive = progressive ? 1 : 0;
    return m;
}

int32_t tvFormat()
{
    switch (host::videoTvFormat()) {
        case host::TvFormat::kNtsc: return zu_cppdriver::tvNtsc;
        case host::TvFormat::kPal: return zu_cppdriver::tvPal;
        case host::TvFormat::kEuRgb60: return zu_cppdriver::tvEuRgb60;
        case host::TvFormat::kMpal: return zu_cppdriver::tvMpal;
        default: return zu_cppdriver::tvUnknown;
    }
}

// ---- sound and rumble around platform screens ----
// The sound module pauses and resumes through the driver's voices; until it
// exists these go to the voice operations directly.

void pauseAllSounds()
{
    for (int32_t v = 0; v < kVoices; ++v) zu_driver_soundpause(v);
}

// Rumble off on channels 0 to 3: the channel-indexed option reads its
// channel from the system module's external integer 0, kept as it was.
void stopRumble()
{
    const int32_t channel = zu_sys_extgetvarint(0);
    for (int32_t c = 0; c < 4; ++c) {
        zu_sys_extsetvarint(0, c);
        zu_driver_extsetint(42, 0);
    }
    zu_sys_extsetvarint(0, channel);
}

void screenBlack()
{
    host::videoSetBlack(true);
    host::videoFlush();
    host::videoWaitRetrace();
}

// ---- remote library allocator ----

void* wpadalloc(uint32_t size)
{
    zu_tlowmemheap* previous = zu_lowmem_getprimaryheap();
    if (g().mem2heap) zu_lowmem_setprimaryheap(g().mem2heap);
    void* p = zu_lowmem::alloc(size);
    zu_lowmem_setprimaryheap(previous);
    return p;
}

int32_t wpadfree(void* block)
{
    zu_lowmem::dealloc(block);
    return 1;
}

void onReset() { g().flags = g().flags | zu_cppdriver::flagReset; }
void onPower() { g().flags = g().flags | zu_cppdriver::flagPower; }

// The heap manager's handle of the heap it made last.
void* lastHeap()
{
    void* address = nullptr;
    uint32_t size = 0;
    zu_lowmem_getheap(zu_lowmem_getnbheap() - 1, &address, &size);
    return address;
}

void* allocDisplayBuffer(uint32_t bytes)
{
    void* p = zu_lowmem::allocalign(bytes, 32);
    if (p) std::memset(p, 0, bytes);
    return p;
}

uint32_t timeMs() { return host::clockMs(); }

// Delta against the previous stamp with the wrap and stall corrections.
int32_t correctedDelta()
{
    const int64_t delta = int64_t(g().timethis) - int64_t(g().timeprevious);
    if (delta < 0) return g().framedelta;  // the millisecond counter wrapped
    if (delta > kMaxFrameMs) return kMaxFrameMs;
    return static_cast<int32_t>(delta);
}

// Presents the EFB into the next display buffer and times the frame.
void present()
{
    host::gfxSetCopyClear(0, 0xFFFFFF);
    // Toggle 0 fills the first allocation (mode buffer 2), toggle 1 the second.
    auto* target = static_cast<uint16_t*>(g().displaybuffer[g().displaytoggle ? 1 : 0]);
    host::gfxCopyDisplay(target, true);
    host::gfxDrawDone();
    host::videoSetNextBuffer(target);
    host::videoFlush();
    if (g().flags & zu_cppdriver::flagWaitRetrace) host::videoWaitRetrace();
    g().displaytoggle = 1 - g().displaytoggle;
    zu_cppdriver::updatetimer();
    // Remote input and the pointer emulation join here with the input modules.
}

// Fatal state: the platform's own error display takes over for good.
[[noreturn]] void discFatal()
{
    if (g().discerrorcallback) g().discerrorcallback(kDriveFatal);
    host::halt(host::kHaltPanic, "fatal disc error");
}

int32_t driveState()
{
    int32_t state;
    switch (host::discDriveStatus()) {
        case host::DriveState::kReady: state = 0; break;
        case host::DriveState::kBusy: state = 1; break;
        case host::DriveState::kNoDisc: state = kDriveNoDisc; break;
        case host::DriveState::kWrongDisc: state = kDriveWrongDisc; break;
        case host::DriveState::kRetry: state = kDriveRetry; break;
        default: state = kDriveFatal; break;
    }
    switch (g().simulatederror) {
        case 1: state = kDriveFatal; break;
        case 2: state = kDriveNoDisc; break;
        case 3: state = kDriveWrongDisc; break;
        case 4: state = kDriveRetry; break;
        default: break;
    }
    return state;
}

}  // namespace

// ---- install, start, stop ----

void zu_cppdriver::install()
{
    reset();
    host::videoInit();
}

void zu_cppdriver::start(void*)
{
    zu_tcppdriverglobal& d = g();
    d.framedelta = kStartFrameMs;
    // The keyboard module takes its identity translation table from here once it exists.
    d.resetpowerswitch = 1;
    d.nbbannericon = 8;

    d.fifo = zu_lowmem::allocalign(fifoSize, 32);
    if (d.fifo) std::memset(d.fifo, 0, fifoSize);

    // Engine MEM1 heap: what the driver heap can still give, less a reserve.
    uint32_t allocatable = getallocatablesize(4);
    if (allocatable > mem1Reserve) {
        uint32_t size = allocatable - mem1Reserve;
        if (size > uint32_t(INT32_MAX)) size = uint32_t(INT32_MAX) & ~uint32_t(15);
        d.mem1block = zu_driver_memalloc(size);
        if (d.mem1block) {
            int32_t before = zu_lowmem_getnbheap();
            zu_lowmem_addcustomheap(d.mem1block, static_cast<int32_t>(size));
            if (zu_lowmem_getnbheap() > before) d.mem1heap = lastHeap();
        }
    }
    // Engine MEM2 heap: the whole second arena, when there is one.
    host::Arena arena2 = host::arena(host::kArena2);
    if (arena2.base && arena2.size > 0) {
        uint64_t size = arena2.size > uint64_t(INT32_MAX) ? uint64_t(INT32_MAX) & ~uint64_t(15) : arena2.size;
        int32_t before = zu_lowmem_getnbheap();
        zu_lowmem_addcustomheap(arena2.base, static_cast<int32_t>(size));
        if (zu_lowmem_getnbheap() > before) {
            d.mem2base = arena2.base;
            d.mem2heap = lastHeap();
        }
    }

    host::remoteSetAllocator(wpadalloc, wpadfree);
    host::remoteInit();

    // Render mode from the TV format and the scan mode.
    const bool progressive = host::videoScanMode() == host::ScanMode::kProgressive;
    bool settle = false;
    switch (tvFormat()) {
        case tvNtsc: d.rendermode = renderMode(tvNtsc, 640, 480, progressive); break;
        case tvPal:
            d.rendermode = renderMode(tvPal, 640, 528, false);
            settle = progressive;
            break;
        case tvEuRgb60:
            d.rendermode = renderMode(tvEuRgb60, 640, 528, false);
            settle = true;
            break;
        case tvMpal: d.rendermode = renderMode(tvMpal, 640, 480, progressive); break;
        default: host::panic("Invalid monitor format.\n");
    }
    const zu_trendermode& m = d.rendermode;

    // Two display buffers; mode buffer 1 is the second allocation.
    const uint32_t bytes = uint32_t(host::displayStride(m.fbwidth)) * uint32_t(m.xfbheight) * 2;
    d.displaybuffer[0] = allocDisplayBuffer(bytes);
    d.displaybuffer[1] = allocDisplayBuffer(bytes);
    zu_screen_insertmode(m.fbwidth, m.xfbheight, 16, 0, d.displaybuffer[1], d.displaybuffer[0], "wii");

    // Graphics processor: the EFB, the display copy and a first clearing copy.
    host::gfxInit(d.fifo, fifoSize);
    host::gfxSetEfbSize(m.fbwidth, m.efbheight);
    host::gfxSetDisplayCopy(m.fbwidth, m.efbheight, m.xfbheight);
    host::gfxCopyDisplay(static_cast<uint16_t*>(d.displaybuffer[0]), true);

    host::cpuSetQuantizer(2, host::QuantType::kUnsigned8, host::QuantType::kUnsigned8, 0);
    host::cpuSetQuantizer(3, host::QuantType::kUnsigned16, host::QuantType::kUnsigned16, 0);
    host::cpuSetQuantizer(4, host::QuantType::kSigned8, host::QuantType::kSigned8, 0);
    host::cpuSetQuantizer(5, host::QuantType::kSigned16, host::QuantType::kSigned16, 0);

    host::setResetCallback(onReset);
    host::setPowerCallback(onPower);

    host::videoWaitRetrace();
    host::videoConfigure(m.fbwidth, m.xfbheight);
    host::videoSetNextBuffer(static_cast<uint16_t*>(d.displaybuffer[1]));
    host::videoFlush();
    host::videoWaitRetrace();
    host::videoWaitRetrace();
    if (settle) {
        for (int32_t i = 0; i < settleRetraces; ++i) {
            checkresetshutdown();
            host::videoWaitRetrace();
        }
    }
    host::videoSetBlack(false);

    // Audio with the MEM1 heap primary.
    zu_tlowmemheap* previous = zu_lowmem_getprimaryheap();
    if (d.mem1heap) zu_lowmem_setprimaryheap(d.mem1heap);
    host::audioInit();
    d.audiowork = zu_lowmem::allocalign(audioWorkSize, 32);
    host::audioInitVoices(kVoices, d.audiowork, audioWorkSize);
    // Every sound mode the settings know plays in stereo.
    host::SoundMode sound = host::settingsSoundMode();
    if (sound == host::SoundMode::kMono || sound == host::SoundMode::kStereo || sound == host::SoundMode::kSurround)
        host::audioSetOutput(host::AudioOutput::kStereo);
    zu_lowmem_setprimaryheap(d.mem2heap ? d.mem2heap : previous);

    d.framedelta = kRunFrameMs;
    d.timethis = timeMs();
    d.timeprevious = d.timethis;
}

void zu_cppdriver::stop()
{
    zu_tcppdriverglobal& d = g();
    zu_driver_extsetint(69, 0);  // HOME menu resources
    host::audioQuit();
    host::remoteReset();
    if (d.motionpluswork) {
        zu_lowmem::dealloc(d.motionpluswork);
        d.motionpluswork = nullptr;
    }
    if (d.audiowork) {
        zu_lowmem::deallocalign(d.audiowork);
        d.audiowork = nullptr;
    }
    for (void*& b : d.displaybuffer) {
        if (b) zu_lowmem::deallocalign(b);
        b = nullptr;
    }
    host::videoSetNextBuffer(nullptr);
    zu_screen_freemode();
    if (void* screen = zu_screen_getbuffer()) {
        zu_mem::dealloc(screen);
        zu_screen_setbuffer(nullptr);
    }
    if (d.fifo) {
        zu_lowmem::deallocalign(d.fifo);
        d.fifo = nullptr;
    }
}

void zu_cppdriver::uninstall() { host::halt(host::kHaltStop, "zu_cppdriver"); }

// ---- frames ----

void zu_cppdriver::screenflush2d()
{
    checkresetshutdown();
    host::gfxInvalidateCaches();
    const auto* screen = static_cast<const uint8_t*>(zu_screen_getbuffer());
    if (screen) {
        const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t v = uint32_t(screen[0]) | (uint32_t(screen[1]) << 8);
                screen += 2;
                const uint32_t argb = 0xFF000000u | (((v >> 8) & 0xF8) << 16) | (((v >> 3) & 0xFC) << 8) |
                                      ((v << 3) & 0xF8);
                host::gfxPokeArgb(x, y, argb);
            }
        }
    }
    present();
}

void zu_cppdriver::screenflush3d()
{
    checkresetshutdown();
    host::gfxInvalidateCaches();
    present();
}

void zu_cppdriver::updatetimer()
{
    zu_tcppdriverglobal& d = g();
    d.timeprevious = d.timethis;
    d.timethis = timeMs();
    int32_t delta = correctedDelta();
    while (delta < kMinFrameMs) {
        host::sleepMs(1);
        d.timethis = timeMs();
        delta = correctedDelta();
    }
    d.framedelta = delta;
}

void zu_cppdriver::checkresetshutdown()
{
    zu_tcppdriverglobal& d = g();
    if (!d.resetpowerswitch) return;
    if (d.flags & flagReset) {
        if (d.homemenustate < 2) {
            pauseAllSounds();
            stopRumble();
            screenBlack();
            host::osRestart();
        }
        // The HOME menu is up: its own black-out takes over.
        d.flags = d.flags & ~flagReset;
    }
    if (d.flags & flagPower) {
        pauseAllSounds();
        stopRumble();
        screenBlack();
        host::osShutdown();
    }
}

// ---- disc ----

void zu_driver_filereadcallback(int64_t result, void*)
{
    g().asyncresult = result < 0 ? -1 : static_cast<int32_t>(result);
    g().asyncdone = 1;
}

void zu_cppdriver::filereadasync(zu_tdriverfile* file, void* buffer, int32_t count)
{
    checkresetshutdown();
    checkdvderror();
    if (count == 0 || !file || !buffer) return;
    while (!fileisasyncready()) {
    }
    if (int64_t(file->position) + count > file->size) count = file->size - file->position;
    if (count <= 0) return;
    if (file->writefile) {
        // A file being written lives on the host, not on the disc: read at once.
        const int64_t got = host::discWriteFileRead(file->writefile, file->position, buffer, count);
        if (got > 0) file->position += static_cast<int32_t>(got);
        return;
    }
    zu_tcppdriverglobal& d = g();
    const int32_t start = file->position & ~3;
    const int64_t length = (int64_t(count) + (file->position - start) + 31) & ~int64_t(31);
    if (length > INT32_MAX) return;
    auto* bounce = static_cast<uint8_t*>(zu_lowmem::allocalign(static_cast<uint32_t>(length), 32));
    if (!bounce) return;
    d.asyncdone = 0;
    d.asyncresult = 0;
    d.asyncfile = file;
    d.asyncbuffer = bounce;
    d.asyncdestination = buffer;
    d.asynccount = count;
    d.asynclength = static_cast<int32_t>(length);
    d.asyncstart = start;
    host::discReadAsync(file->file, start, bounce, length, zu_driver_filereadcallback, nullptr);
}

int32_t zu_cppdriver::fileisasyncready()
{
    checkresetshutdown();
    checkdvderror();
    zu_tcppdriverglobal& d = g();
    if (!d.asyncfile) return 1;
    host::discPoll();  // lets the drive deliver a due transfer
    if (!d.asyncdone) return 0;
    if (d.asyncresult > 0 && d.asyncresult == d.asynclength) {
        zu_tdriverfile* f = d.asyncfile;
        zu_dsp_move(d.asyncbuffer + (f->position - d.asyncstart), d.asyncdestination, d.asynccount);
        f->position += d.asynccount;
        zu_lowmem::deallocalign(d.asyncbuffer);
        d.asyncbuffer = nullptr;
        d.asyncfile = nullptr;
        d.asyncdestination = nullptr;
        return 1;
    }
    discFatal();
}

void zu_cppdriver::checkdvderror()
{
    zu_tcppdriverglobal& d = g();
    if (d.discerrorguard) return;
    d.discerrorguard = 1;
    int32_t last = 1;
    int32_t phase = 0;
    int32_t saved[kVoices] = {};
    for (;;) {
        if (phase == 1) phase = 2;
        const int32_t state = driveState();
        if (state == kDriveFatal) {
            if (phase == 0) {
                for (int32_t v = 0; v < kVoices; ++v) saved[v] = zu_driver_soundgetstate(v);
                pauseAllSounds();
                stopRumble();
                zu_driver_extsetint(47, -1);  // every remote disconnected
            }
            d.discerrorguard = 0;
            discFatal();
        }
        if (state == kDriveNoDisc || state == kDriveWrongDisc || state == kDriveRetry) {
            if (phase == 0) {
                for (int32_t v = 0; v < kVoices; ++v) saved[v] = zu_driver_soundgetstate(v);
                pauseAllSounds();
                stopRumble();
            }
            if (d.discerrorcallback) d.discerrorcallback(state);
            last = state;
            phase = 1;
            continue;
        }
        break;
    }
    if (last == kDriveNoDisc && d.discerrorcallback) {
        int32_t elapsed = 0;
        while (elapsed < noDiscFrameMs) {
            d.discerrorcallback(kDiscMessageNoDisc);
            elapsed += zu_driver_gettimer();
        }
    }
    if (phase == 2) {
        for (int32_t v = 0; v < kVoices; ++v)
            if (saved[v] == 1) zu_driver_soundresume(v);
    }
    if (last != 1 && d.disccleared) d.disccleared();
    d.discerrorguard = 0;
}

// ---- settings and reset ----

void zu_cppdriver::setdiscerrorcallback(zu_tdiscerrorcallback callback) { g().discerrorcallback = callback; }
void zu_cppdriver::setdisccleared(zu_tdiscclearedcallback callback) { g().disccleared = callback; }
void zu_cppdriver::setsimulatederror(int32_t code) { g().simulatederror = code; }
void zu_cppdriver::setflags(uint32_t flags) { g().flags = flags; }
uint32_t zu_cppdriver::getflags() { return g().flags; }

void zu_cppdriver::reset()
{
    zu_tcppdriverglobal& d = g();
    if (d.asyncbuffer) {
        // A read that never completed: the drive forgets it, its buffer goes.
        host::discAsyncReset();
        zu_lowmem::deallocalign(d.asyncbuffer);
    }
    // A heap of the heap manager lives on the MEM1 block: the driver port
    // gives the block back once the heap manager is reset.
    if (d.mem1block) zu_driver_memdeallocafterheaps(d.mem1block);
    d = zu_tcppdriverglobal{};
    d.framedelta = kRunFrameMs;
    d.timethis = timeMs();
    d.timeprevious = d.timethis;
    s_standin = DriverStandIns{};
}

// ---- the driver operations of this console ----

namespace {

// The engine's 16-bit screen buffer for the current mode, from the MEM1
// engine heap (the argument is not read).
void screensetmode(int32_t)
{
    zu_tlowmemheap* previous = zu_lowmem_getprimaryheap();
    if (void* mem1 = zu_cppdriver::getmem1heap()) zu_lowmem_setprimaryheap(mem1);
    if (void* old = zu_screen_getbuffer()) {
        zu_mem::dealloc(old);
        zu_screen_setbuffer(nullptr);
    }
    const int64_t bytes = int64_t(zu_screen_getsizex()) * zu_screen_getsizey() * 2;
    if (bytes > 0 && bytes <= INT32_MAX) zu_screen_setbuffer(zu_mem::clearalloc(static_cast<uint32_t>(bytes)));
    if (previous) zu_lowmem_setprimaryheap(previous);
}

void screensetdefaultmode() { zu_screen_setmode(800, 600, 16, -1, ""); }
int32_t gettimer() { return g().framedelta; }
// The pointer buttons are cleared here once the pointer module exists.
void readinput() { zu_cppdriver::updatetimer(); }
void installkeyboard() { g().keyboard = 1; }
void uninstallkeyboard() { g().keyboard = 0; }
int32_t fileispending(zu_tdriverfile* file) { return g().asyncfile == file ? 1 : 0; }

// STAND-IN save data, in memory until flash storage exists.
int32_t memorycardload(const char* name, void** buffer, int32_t* length)
{
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    if (!name || !buffer || !length) return ZU_SAVE_READERROR;
    auto it = s_standin.memorycard.find(name);
    if (it == s_standin.memorycard.end() || it->second.empty()) return ZU_SAVE_NONE;
    void* p = zu_mem_allocdebug(static_cast<uint32_t>(it->second.size()), "zu_driver", __LINE__);
    if (!p) return ZU_SAVE_READERROR;
    std::memcpy(p, it->second.data(), it->second.size());
    *buffer = p;
    *length = static_cast<int32_t>(it->second.size());
    return ZU_SAVE_DONE;
}

int32_t memorycardsave(const char* name, const void* buffer, int32_t length)
{
    if (!buffer || length < 1) return ZU_SAVE_NONE;
    if (!name) return ZU_SAVE_WRITEERROR;
    auto* b = static_cast<const uint8_t*>(buffer);
    s_standin.memorycard[name] = std::vector<uint8_t>(b, b + length);
    return ZU_SAVE_DONE;
}

// STAND-IN until host audio exists: the voice table can be started and reset,
// but no voice can be had, so every voice stays free (the port's failure
// values answer the rest).
int32_t issoundenabled() { return s_standin.soundenabled; }

int32_t soundinit()
{
    if (s_standin.soundenabled) return -1;
    s_standin.soundenabled = 1;
    return 0;
}

void soundreset() { s_standin.soundenabled = 0; }

// STAND-IN until the console's options are built: the capability ids 1 to 10
// answer 1 (tests may change them); every other id is unknown.
int32_t extgetint(int32_t id) { return (id >= 1 && id <= 10) ? s_standin.capability[id] : 0; }

// The 3D back end is a STAND-IN until the host graphics processor exists:
// its rows stay empty, so nothing is drawn and nothing is kept.
constexpr zu_tdriverbackend kBackend = {
    // life cycle
    .install = zu_cppdriver::install,
    .start = zu_cppdriver::start,
    .stop = zu_cppdriver::stop,
    .uninstall = zu_cppdriver::uninstall,
    .reset = zu_cppdriver::reset,
    // polls before every disc access
    .checkresetshutdown = zu_cppdriver::checkresetshutdown,
    .checkdvderror = zu_cppdriver::checkdvderror,
    // disc transfers
    .filereadasync = zu_cppdriver::filereadasync,
    .fileisasyncready = zu_cppdriver::fileisasyncready,
    .fileispending = fileispending,
    // screen
    .screensetmode = screensetmode,
    .screensetdefaultmode = screensetdefaultmode,
    .screengetsizex = zu_screen_getsizex,
    .screengetsizey = zu_screen_getsizey,
    .screenflush2d = zu_cppdriver::screenflush2d,
    .screenflush3d = zu_cppdriver::screenflush3d,
    // frame timer and input
    .gettimer = gettimer,
    .readinput = readinput,
    .installkeyboard = installkeyboard,
    .uninstallkeyboard = uninstallkeyboard,
    // save data
    .memorycardload = memorycardload,
    .memorycardsave = memorycardsave,
    // sound voices
    .issoundenabled = issoundenabled,
    .soundinit = soundinit,
    .soundreset = soundreset,
    // extension options
    .extgetint = extgetint,
};

}  // namespace

void zu_cppdriver::link() { zu_driver_setbackend(&kBackend); }

void zu_cppdriver::setcapability_for_test(int32_t id, int32_t value)
{
    if (id >= 1 && id <= 10) s_standin.capability[id] = value;
}
