// The console back end over the host layer.
#include "ktx3_wii.h"

#include <climits>
#include <cstring>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_discwrite.h"
#include "host/host_errorloop.h"
#include "host/host_home.h"
#include "host/host_os.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "host/host_video.h"
#include "host/host_voice.h"
#include "zu_driveroption.h"
#include "zu_dsp.h"
#include "zu_keyboard.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_screen.h"
#include "zu_sound.h"

zu_tcppdriverglobal ptr_tcppdriverglobal;

namespace {

constexpr int32_t kMinFrameMs = 7;
constexpr int32_t kMaxFrameMs = 2000;
constexpr int32_t kStartFrameMs = 30;
constexpr int32_t kRunFrameMs = 14;

// Drive states as the disc error loop sees them.
constexpr int32_t kDriveFatal = -1;
constexpr int32_t kDriveNoDisc = 4;
constexpr int32_t kDriveWrongDisc = 6;
constexpr int32_t kDriveRetry = 11;
constexpr int32_t kDiscMessageNoDisc = 2;

zu_tcppdriverglobal& wii_g() { return ptr_tcppdriverglobal; }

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

// ---- remote library allocator ----

void* wpadalloc(uint32_t size)
{
    zu_tprimaryheap mem2(wii_g().mem2heap);
    return zu_lowmem::alloc(size);
}

int32_t wpadfree(void* block)
{
    zu_lowmem::dealloc(block);
    return 1;
}

// The voice table with the voices' sample copies and a prepared save banner
// go back to the heap manager, the banner's kept files to the host (the stop,
// and a reset before the heap manager's own).
void releaseVoicesAndBanner()
{
    zu_cppdriver::soundreset();
    if (wii_g().banner) zu_lowmem::deallocalign(wii_g().banner);
    wii_g().banner = nullptr;
    zu_cppdriver::releasebannerfiles();
}

void onReset() { wii_g().flags = wii_g().flags | zu_cppdriver::flagReset; }
void onPower() { wii_g().flags = wii_g().flags | zu_cppdriver::flagPower; }

// The heap manager's handle of the heap it made last.
void* lastHeap() { return zu_lowmem_getheaphandle(zu_lowmem_getnbheap() - 1); }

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
    const int64_t delta = int64_t(wii_g().timethis) - int64_t(wii_g().timeprevious);
    if (delta < 0) return wii_g().framedelta;  // the millisecond counter wrapped
    if (delta > kMaxFrameMs) return kMaxFrameMs;
    return static_cast<int32_t>(delta);
}

// Presents the EFB into the next display buffer and times the frame; with a
// screen (w x h 16-bit pixels), the screen is first written into the EFB
// (in the same pass as the copy).
void wii_present(const uint8_t* screen = nullptr, int32_t w = 0, int32_t h = 0)
{
    host::gfxSetCopyClear(0, 0xFFFFFF);
    // Toggle 0 fills the first allocation (mode buffer 2), toggle 1 the second.
    auto* target = static_cast<uint16_t*>(wii_g().displaybuffer[wii_g().displaytoggle ? 1 : 0]);
    host::gfxFlush565(screen, w, h, target, true);
    host::gfxDrawDone();
    host::videoSetNextBuffer(target);
    host::videoFlush();
    if (wii_g().flags & zu_cppdriver::flagWaitRetrace) host::videoWaitRetrace();
    wii_g().displaytoggle = 1 - wii_g().displaytoggle;
    zu_cppdriver::updatetimer();
    zu_cppdriver::readjoystick();
    zu_cppdriver::pointerstep();
    // The console's audio mixes on its own whether a voice plays or not: the
    // stream (and a WAV output asked for) follows the frames.
    host::mixUpdate();
}

// Fatal state: the platform's own error display takes over for good.
[[noreturn]] void discFatal()
{
    if (wii_g().discerrorcallback) wii_g().discerrorcallback(kDriveFatal);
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
    switch (wii_g().simulatederror) {
        case 1: state = kDriveFatal; break;
        case 2: state = kDriveNoDisc; break;
        case 3: state = kDriveWrongDisc; break;
        case 4: state = kDriveRetry; break;
        default: break;
    }
    return state;
}

}  // namespace

zu_tprimaryheap::zu_tprimaryheap(void* heap) : m_previous(zu_lowmem_getprimaryheap()), m_switched(heap != nullptr)
{
    if (heap) zu_lowmem_setprimaryheap(heap);
}

zu_tprimaryheap::~zu_tprimaryheap()
{
    // The previous primary heap comes back even when it was none (null: every
    // heap is searched alike).
    if (m_switched) zu_lowmem_setprimaryheap(m_previous);
}

// ---- install, start, stop ----

// One frame of a modal error loop, lent to the host for the tests: the
// callback the program registered for the kind, with the code, as the loops
// call it each frame. A flash code is left as the last flash result first,
// where the callback reads it.
namespace {
bool errorloopframe(host::ErrorLoopKind kind, int32_t code)
{
    zu_tcppdriverglobal& d = wii_g();
    switch (kind) {
        case host::kErrorLoopDisc:
            if (!d.discerrorcallback) return false;
            d.discerrorcallback(code);
            return true;
        case host::kErrorLoopRemote:
            if (!d.remoteerror) return false;
            d.remoteerror(code);
            return true;
        case host::kErrorLoopFlash:
            if (!d.saveerrorcallback) return false;
            d.saveresult = code;
            d.saveerrorcallback();
            return true;
    }
    return false;
}
}  // namespace

void zu_cppdriver::install()
{
    reset();
    host::errorLoopSetHook(errorloopframe);
    host::videoInit();
    host::remoteEnableMotor(true);
}

void zu_cppdriver::start(void*)
{
    zu_tcppdriverglobal& d = wii_g();
    d.framedelta = kStartFrameMs;
    for (int32_t key = 0; key < ZU_KEYBOARD_KEYS; ++key) zu_keyboard_settranslation(key, key);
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
    // Only the display copies write them from now on: the frame sink reads a
    // shown frame there when it needs it.
    for (void* b : d.displaybuffer)
        if (b) host::videoAddCopyTarget(static_cast<const uint16_t*>(b), bytes);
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

    // Audio with the MEM1 heap primary; from then on the MEM2 heap is.
    {
        zu_tprimaryheap mem1(d.mem1heap);
        host::audioInit();
        d.audiowork = zu_lowmem::allocalign(audioWorkSize, 32);
        host::audioInitVoices(ZU_DRIVER_VOICES, d.audiowork, audioWorkSize);
        // Every sound mode the settings know plays in stereo.
        host::SoundMode sound = host::settingsSoundMode();
        if (sound == host::SoundMode::kMono || sound == host::SoundMode::kStereo ||
            sound == host::SoundMode::kSurround)
            host::audioSetOutput(host::AudioOutput::kStereo);
    }
    if (d.mem2heap) zu_lowmem_setprimaryheap(d.mem2heap);

    d.framedelta = kRunFrameMs;
    d.timethis = timeMs();
    d.timeprevious = d.timethis;
}

void zu_cppdriver::stop()
{
    zu_tcppdriverglobal& d = wii_g();
    zu_driver_extsetint(ZU_OPTION_HOMEPRELOAD, 0);  // HOME menu resources
    releaseVoicesAndBanner();
    host::audioQuit();
    host::remoteReset();
    if (d.motionpluswork) {
        host::remoteSetMotionPlusWork(nullptr);
        zu_mem_deallocdebug(d.motionpluswork, "ktx3_wii", __LINE__);
        d.motionpluswork = nullptr;
    }
    if (d.audiowork) {
        zu_lowmem::deallocalign(d.audiowork);
        d.audiowork = nullptr;
    }
    for (void*& b : d.displaybuffer) {
        if (b) {
            host::videoRemoveCopyTarget(static_cast<const uint16_t*>(b));
            zu_lowmem::deallocalign(b);
        }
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
    // The screen's 16-bit pixels go into the EFB (what falls outside it is
    // dropped), which is then copied out.
    const auto* screen = static_cast<const uint8_t*>(zu_screen_getbuffer());
    if (screen) wii_present(screen, zu_screen_getsizex(), zu_screen_getsizey());
    else wii_present();
}

void zu_cppdriver::screenflush3d()
{
    checkresetshutdown();
    host::gfxInvalidateCaches();
    wii_present();
}

void zu_cppdriver::updatetimer()
{
    zu_tcppdriverglobal& d = wii_g();
    d.timeprevious = d.timethis;
    // The host's frame clock moves the virtual clock by the frame's step
    // (none by default); the wait below still makes a frame of at least the
    // minimum.
    host::frameClockTick();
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
    zu_tcppdriverglobal& d = wii_g();
    if (!d.resetpowerswitch) return;
    if (d.flags & flagReset) {
        if (d.homemenustate < 2) {
            blackout();
            host::osRestart();
        }
        // The HOME menu is up: its own black-out takes over.
        host::homeStartBlackOut();
        d.flags = d.flags & ~flagReset;
    }
    if (d.flags & flagPower) {
        blackout();
        host::osShutdown();
    }
}

void zu_cppdriver::pausesounds(int32_t (&states)[ZU_SOUND_VOICES])
{
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) states[v] = zu_sound_getstate(v);
    zu_sound_pauseall();
    stoprumble();
}

void zu_cppdriver::resumesounds(const int32_t (&states)[ZU_SOUND_VOICES])
{
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v)
        if (states[v] == ZU_SOUND_PLAYING) zu_sound_resume(v);
}

void zu_cppdriver::blackout()
{
    zu_sound_pauseall();
    stoprumble();
    host::videoSetBlack(true);
    host::videoFlush();
    host::videoWaitRetrace();
}

// ---- disc ----

namespace {
// The drive delivers into 32-byte aligned memory. Reads up to this length
// (every read through the file cache, most direct ones, and the whole-file
// reads of worlds and levels, which are held up to 1 MiB) share one kept
// buffer instead of a heap block each; longer ones take a block as before.
constexpr int64_t kKeptBounce = 1024 * 1024;
alignas(32) uint8_t s_keptbounce[kKeptBounce];

void releasebounce(uint8_t* bounce)
{
    if (bounce != s_keptbounce) zu_lowmem::deallocalign(bounce);
}
}  // namespace

void zu_driver_filereadcallback(int64_t result, void*)
{
    wii_g().asyncresult = result < 0 ? -1 : static_cast<int32_t>(result);
    wii_g().asyncdone = 1;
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
    zu_tcppdriverglobal& d = wii_g();
    const int32_t start = file->position & ~3;
    const int64_t length = (int64_t(count) + (file->position - start) + 31) & ~int64_t(31);
    if (length > INT32_MAX) return;
    auto* bounce = length <= kKeptBounce ? s_keptbounce
                                         : static_cast<uint8_t*>(zu_lowmem::allocalign(static_cast<uint32_t>(length), 32));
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
    zu_tcppdriverglobal& d = wii_g();
    if (!d.asyncfile) return 1;
    host::discPoll();  // lets the drive deliver a due transfer
    if (!d.asyncdone) return 0;
    if (d.asyncresult > 0 && d.asyncresult == d.asynclength) {
        zu_tdriverfile* f = d.asyncfile;
        zu_dsp_move(d.asyncbuffer + (f->position - d.asyncstart), d.asyncdestination, d.asynccount);
        f->position += d.asynccount;
        releasebounce(d.asyncbuffer);
        d.asyncbuffer = nullptr;
        d.asyncfile = nullptr;
        d.asyncdestination = nullptr;
        return 1;
    }
    discFatal();
}

void zu_cppdriver::checkdvderror()
{
    zu_tcppdriverglobal& d = wii_g();
    if (d.discerrorguard) return;
    d.discerrorguard = 1;
    int32_t last = 1;
    int32_t phase = 0;
    int32_t saved[ZU_SOUND_VOICES] = {};
    for (;;) {
        if (phase == 1) phase = 2;
        const int32_t state = driveState();
        if (state == kDriveFatal) {
            if (phase == 0) {
                pausesounds(saved);
                zu_driver_extsetint(ZU_OPTION_REMOTECOUNT, -1);  // every remote disconnected
            }
            d.discerrorguard = 0;
            discFatal();
        }
        if (state == kDriveNoDisc || state == kDriveWrongDisc || state == kDriveRetry) {
            if (phase == 0) pausesounds(saved);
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
    if (phase == 2) resumesounds(saved);
    if (last != 1 && d.disccleared) d.disccleared();
    d.discerrorguard = 0;
}

// ---- settings and reset ----

void zu_cppdriver::setdiscerrorcallback(zu_tdiscerrorcallback callback) { wii_g().discerrorcallback = callback; }
void zu_cppdriver::setdisccleared(zu_tdiscclearedcallback callback) { wii_g().disccleared = callback; }
void zu_cppdriver::setsimulatederror(int32_t code) { wii_g().simulatederror = code; }
void zu_cppdriver::setflags(uint32_t flags) { wii_g().flags = flags; }
uint32_t zu_cppdriver::getflags() { return wii_g().flags; }

void zu_cppdriver::reset()
{
    zu_tcppdriverglobal& d = wii_g();
    if (d.asyncbuffer) {
        // A read that never completed: the drive forgets it, its buffer goes.
        host::discAsyncReset();
        releasebounce(d.asyncbuffer);
    }
    releaseVoicesAndBanner();
    geomreset();
    // A heap of the heap manager lives on the MEM1 block: the driver port
    // gives the block back once the heap manager is reset.
    if (d.mem1block) zu_driver_memdeallocafterheaps(d.mem1block);
    // The display buffers go with the heaps: the sink takes a frame it still
    // reads there.
    for (void* b : d.displaybuffer)
        if (b) host::videoRemoveCopyTarget(static_cast<const uint16_t*>(b));
    d = zu_tcppdriverglobal{};
    d.framedelta = kRunFrameMs;
    d.timethis = timeMs();
    d.timeprevious = d.timethis;
}

// ---- the driver operations of this console ----

namespace {

// The engine's 16-bit screen buffer for the current mode, from the MEM1
// engine heap (the argument is not read).
void screensetmode(int32_t)
{
    zu_tprimaryheap mem1(zu_cppdriver::getmem1heap());
    if (void* old = zu_screen_getbuffer()) {
        zu_mem::dealloc(old);
        zu_screen_setbuffer(nullptr);
    }
    const int64_t bytes = int64_t(zu_screen_getsizex()) * zu_screen_getsizey() * 2;
    if (bytes > 0 && bytes <= INT32_MAX) zu_screen_setbuffer(zu_mem::clearalloc(static_cast<uint32_t>(bytes)));
}

void screensetdefaultmode() { zu_screen_setmode(800, 600, 16, -1, ""); }
int32_t gettimer() { return wii_g().framedelta; }
int32_t fileispending(zu_tdriverfile* file) { return wii_g().asyncfile == file ? 1 : 0; }

constexpr zu_tdriverbackend kWiiBackend = {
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
    .readinput = zu_cppdriver::readinput,
    .installkeyboard = zu_cppdriver::installkeyboard,
    .uninstallkeyboard = zu_cppdriver::uninstallkeyboard,
    // the remote library's settings, recorded by the host's remotes
    .remotesetaccplaymode = host::remoteSetAccPlayMode,
    .remotesetposparam = host::remoteSetPosParam,
    // save data (ktx3_wii_save.cpp)
    .memorycardload = zu_cppdriver::memorycardload,
    .memorycardsave = zu_cppdriver::memorycardsave,
    // sound voices (ktx3_wii_voice.cpp); no double-buffered stream on this
    // console (-1, unless a test turns it on)
    .issoundenabled = zu_cppdriver::issoundenabled,
    .soundinit = zu_cppdriver::soundinit,
    .soundreset = zu_cppdriver::soundreset,
    .soundplay = zu_cppdriver::soundplay,
    .soundstop = zu_cppdriver::soundstop,
    .soundupdate = zu_cppdriver::soundupdate,
    .soundpause = zu_cppdriver::soundpause,
    .soundresume = zu_cppdriver::soundresume,
    .soundmixer = zu_cppdriver::soundmixer,
    .soundgetstate = zu_cppdriver::soundgetstate,
    .soundgetpos = zu_cppdriver::soundgetpos,
    .soundgetvolume = zu_cppdriver::soundgetvolume,
    .soundgetpitch = zu_cppdriver::soundgetpitch,
    .soundgetpanning = zu_cppdriver::soundgetpanning,
    .soundinitdoublebuffer = zu_cppdriver::soundinitdoublebuffer,
    .soundwritedoublebuffer = zu_cppdriver::soundwritedoublebuffer,
    .soundresetdoublebuffer = zu_cppdriver::soundresetdoublebuffer,
    // hardware 3D (ktx3_wii_render.cpp, ktx3_wii_geom.cpp, ktx3_wii_texture.cpp)
    .render3dinstall = zu_cppdriver::render3dinstall,
    .render3duninstall = zu_cppdriver::render3duninstall,
    .render3dstart = zu_cppdriver::render3dstart,
    .render3dstop = zu_cppdriver::render3dstop,
    .render3dshader = zu_cppdriver::render3dshader,
    .render3dbegin = zu_cppdriver::render3dbegin,
    .render3dvertex = zu_cppdriver::render3dvertex,
    .render3dend = zu_cppdriver::render3dend,
    .render3dclearscreen = zu_cppdriver::render3dclearscreen,
    .render3dsetstaticcamera = zu_cppdriver::render3dsetstaticcamera,
    .render3dloadstaticgeom = zu_cppdriver::render3dloadstaticgeom,
    .render3dunloadstaticgeom = zu_cppdriver::render3dunloadstaticgeom,
    .render3ddrawstaticgeom = zu_cppdriver::render3ddrawstaticgeom,
    .render3dloaddynamicgeom = zu_cppdriver::render3dloaddynamicgeom,
    .render3dunloaddynamicgeom = zu_cppdriver::render3dunloaddynamicgeom,
    .render3ddrawdynamicgeom = zu_cppdriver::render3ddrawdynamicgeom,
    .render3dloadmaterial = zu_cppdriver::render3dloadmaterial,
    .render3dunloadmaterial = zu_cppdriver::render3dunloadmaterial,
    .render3dgettexturesize = zu_cppdriver::render3dgettexturesize,
    .render3dscreencapture = zu_cppdriver::render3dscreencapture,
    .render3dupdatematerial = zu_cppdriver::render3dupdatematerial,
    .render3dscreentomaterial = zu_cppdriver::render3dscreentomaterial,
    // extension options (ktx3_wii_option.cpp)
    .extrun = zu_cppdriver::extrun,
    .extgetint = zu_cppdriver::extgetint,
    .extgetfloat = zu_cppdriver::extgetfloat,
    .extgetvoid = zu_cppdriver::extgetvoid,
    .extsetint = zu_cppdriver::extsetint,
    .extsetfloat = zu_cppdriver::extsetfloat,
    .extsetvoid = zu_cppdriver::extsetvoid,
};

}  // namespace

void zu_cppdriver::link() { zu_driver_setbackend(&kWiiBackend); }

