// The console back end's modal screens: the HOME menu with the preload and
// release of its files, and the start-up strap screens.
//
// The HOME menu itself is the host's overlay (host/host_home.h); the menu's
// graphics set-up of the console (projection, vertex formats) has no
// counterpart there and is left out.
//
// Decisions:
// - A HOME file that is missing or empty is not read and its block stays
//   null (the menu does not check its reads; this keeps a missing file from
//   reading through a null block).
// - The HOME loop counts its frames on the host's modal-loop watchdog.
// - The strap screens refuse a mode outside 0 to 3 with a console line: such
//   a mode has no pictures to show.
#include <bit>
#include <string>

#include "host/host_home.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "ktx3_wii.h"
#include "zu_bitmap.h"
#include "zu_driveroption.h"
#include "zu_file.h"
#include "zu_joystick.h"
#include "zu_lowmem.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_sound.h"

namespace {

constexpr uint32_t kHomeWorkSize = 524288;
constexpr uint32_t kHomeSoundWorkSize = 100096;
constexpr int32_t kFadeOutMs = 255;
constexpr int32_t kFadeInMs = 256;
constexpr int32_t kVolumeMask = ~63;
constexpr int32_t kStrapFadeMs = 500;
constexpr int32_t kStrapShowMs = 5000;
constexpr int32_t kStrapGuardMs = 1200;

// Menu layout archives by language 0 to 6 (any other: the first, region 0).
const char* const kLayouts[7] = {"/homeBtn.arc",     "/homeBtn_ENG.arc", "/homeBtn_GER.arc", "/homeBtn_FRA.arc",
                                 "/homeBtn_SPA.arc", "/homeBtn_ITA.arc", "/homeBtn_NED.arc"};

// Strap picture cells by mode 0 to 3 and language 0 to 9, then any other language.
const char* const kStrapCells[4][11] = {
    {"japanese", "english", "german", "french", "spanish", "italian", "dutch", "chinese", "chinese", "korean",
     "english"},
    {"usenglish", "usenglish", "usenglish", "usfrench", "usspanish", "usenglish", "usenglish", "usenglish",
     "usenglish", "usenglish", "usenglish"},
    {"mp_japanese", "mp_english", "mp_german", "mp_french", "mp_spanish", "mp_italian", "mp_dutch", "mp_chinese",
     "mp_english", "mp_korean", "mp_english"},
    {"mp_usenglish", "mp_usenglish", "mp_usenglish", "mp_usfrench", "mp_usspanish", "mp_usenglish", "mp_usenglish",
     "mp_usenglish", "mp_usenglish", "mp_usenglish", "mp_usenglish"},
};

zu_tcppdriverglobal& wii_home_g() { return ptr_tcppdriverglobal; }

int32_t language() { return static_cast<int32_t>(host::settingsLanguage()); }

// A whole file into a 32-byte aligned block of the primary heap.
void* readfile(const std::string& name, uint32_t* size)
{
    int32_t bytes = 0;
    const int32_t handle = zu_file_openread(name.c_str(), &bytes);
    if (size) *size = uint32_t(bytes);
    if (handle < 0) return nullptr;
    void* block = zu_lowmem::allocalign(uint32_t(bytes), 32);
    if (block) zu_file_read(handle, block, bytes);
    zu_file_close(handle);
    return block;
}

void freeblock(const void* block)
{
    if (block) zu_lowmem::deallocalign(const_cast<void*>(block));
}

// The layout archive, the speaker archive, the message file and the
// configuration, into the primary heap; the region from the language.
void loadhomefiles(const char* messages)
{
    host::HomeData& h = wii_home_g().homedata;
    const int32_t lang = language();
    const bool known = lang >= 0 && lang < 7;
    h.layout = readfile(std::string("hbm") + kLayouts[known ? lang : 0], nullptr);
    h.region = known ? lang : 0;
    h.speaker = readfile("hbm/SpeakerSe.arc", nullptr);
    h.messages = readfile(messages, nullptr);
    h.config = readfile("hbm/config.txt", &h.configSize);
}

void freehomefiles()
{
    host::HomeData& h = wii_home_g().homedata;
    freeblock(h.layout);
    freeblock(h.speaker);
    freeblock(h.messages);
    freeblock(h.config);
    freeblock(wii_home_g().homesoundarchive);
    h.layout = h.speaker = h.messages = h.config = nullptr;
    h.configSize = 0;
    wii_home_g().homesoundarchive = nullptr;
}

float framefactor()
{
    switch (host::videoTvFormat()) {
        case host::TvFormat::kNtsc: return 1.0f;
        case host::TvFormat::kPal: return host::videoScanMode() == host::ScanMode::kProgressive ? 1.0f : 1.2f;
        case host::TvFormat::kEuRgb60: return 1.0f;
        default: return 1.2f;
    }
}

int32_t framems()
{
    const int32_t ms = zu_driver_gettimer();
    return ms > 0 ? ms : 1;
}

// Every playing voice at a new volume, its pitch and panning kept.
void setvolume(int32_t voice, int32_t volume)
{
    zu_sound_update2d(voice, volume, zu_sound_getpitch(voice), zu_sound_getpanning(voice));
}

bool strapskip()
{
    for (int32_t b = 0; b < 9; ++b)
        if (zu_joystick_getbutton(0, b) != 0) return true;
    return false;
}

// One picture shown whole for up to 5000 ms; true when a button ended it
// after the guard time.
bool strapshow(zu_tbitmap* picture, int32_t guardms)
{
    int32_t t = 0;
    while (t < kStrapShowMs) {
        zu_screen_drawbitmap(0, 0, picture, 0, 255, 255, 255, 255);
        zu_screen_flush();
        t += framems();
        if (t > guardms && strapskip()) return true;
    }
    return false;
}

void strapfade(zu_tbitmap* picture, bool in)
{
    int32_t t = 0;
    while (t < kStrapFadeMs) {
        zu_screen_clear();
        const int32_t level = t * 255 / kStrapFadeMs;
        const int32_t c = in ? level : 255 - level;
        zu_screen_drawbitmap(0, 0, picture, 1, 255, c, c, c);
        zu_screen_flush();
        t += framems();
    }
}

}  // namespace

void zu_cppdriver::preloadhomemenu(int32_t value)
{
    zu_tcppdriverglobal& d = wii_home_g();
    if (value != 0) {
        if (d.flags & flagHomePreloaded) return;
        loadhomefiles((d.flags & flagHomeSaveEntry) ? "hbm/home.csv" : "hbm/home_nosave.csv");
        {
            zu_tprimaryheap mem1(d.mem1heap);
            d.homesoundarchive = readfile("hbm/HomeButtonSe.arc", nullptr);
        }
        d.flags = d.flags | flagHomePreloaded;
        return;
    }
    if (!(d.flags & flagHomePreloaded)) return;
    freehomefiles();
    d.flags = d.flags & ~flagHomePreloaded;
}

void zu_driver_homemenu()
{
    zu_tcppdriverglobal& d = wii_home_g();
    if (d.homemenustate != 0 || (d.flags & zu_cppdriver::flagHomeForbidden) || d.discerrorguard) return;
    d.homemenustate = 1;
    const int32_t retrace = zu_cppdriver::extgetint(ZU_OPTION_WAITRETRACE);
    const int32_t cameras = zu_cppdriver::extgetint(ZU_OPTION_POINTERCAMERAS);
    zu_cppdriver::extsetint(ZU_OPTION_WAITRETRACE, 1);
    zu_cppdriver::extsetint(ZU_OPTION_POINTERCAMERAS, 0);
    int32_t volume[ZU_SOUND_VOICES], state[ZU_SOUND_VOICES];
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) {
        volume[v] = zu_sound_getvolume(v);
        state[v] = zu_sound_getstate(v);
    }
    zu_cppdriver::stoprumble();

    const bool preloaded = (d.flags & zu_cppdriver::flagHomePreloaded) != 0;
    if (!preloaded) loadhomefiles("hbm/home.csv");
    host::HomeData& h = d.homedata;
    h.frameFactor = framefactor();
    h.adjustX = 1.0f;
    h.adjustY = 1.0f;
    h.workSize = kHomeWorkSize;
    {
        zu_tprimaryheap mem2(d.mem2heap);
        h.work = zu_lowmem::allocalign(kHomeWorkSize, 32);
    }
    host::homeCreate(h);
    host::homeInit();
    host::homeSetAdjust(true);
    {
        zu_tprimaryheap mem1(d.mem1heap);
        if (!preloaded) d.homesoundarchive = readfile("hbm/HomeButtonSe.arc", nullptr);
        d.homesoundwork = zu_lowmem::allocalign(kHomeSoundWorkSize, 32);
        host::homeCreateSound(d.homesoundarchive, d.homesoundwork, kHomeSoundWorkSize);
    }

    d.homemenustate = 2;
    host::ModalWatchdog watchdog("HOME menu");
    int32_t fade = 0;
    for (;;) {
        watchdog.round();
        if (fade < kFadeOutMs) {
            const int32_t ms = framems();
            for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) {
                if (zu_sound_getstate(v) != ZU_SOUND_PLAYING) continue;
                int32_t level = zu_sound_getvolume(v) - ms;
                if (level < 0) level = 0;
                setvolume(v, level & kVolumeMask);
            }
            fade += ms;
            if (fade > kFadeOutMs) zu_sound_pauseall();
        }
        host::HomeController controllers[ZU_REMOTE_CHANNELS] = {};
        host::RemoteSample newest[ZU_REMOTE_CHANNELS];
        for (int32_t ch = 0; ch < ZU_REMOTE_CHANNELS; ++ch) {
            newest[ch] = std::bit_cast<host::RemoteSample>(d.samples[ch][0]);
            controllers[ch].sample = newest[ch].err == -1 ? nullptr : &newest[ch];
            controllers[ch].type = newest[ch].devType;
        }
        host::homeUpdateSound();
        if (host::homeCalc(controllers, ZU_REMOTE_CHANNELS) >= 0) break;
        host::homeDraw();
        zu_cppdriver::screenflush3d();
    }
    const int32_t choice = host::homeSelectedButton();
    if (choice == host::kHomeSystemMenu) host::osReturnToMenu();
    if (choice == host::kHomeRestart || choice == 3) host::osRestart();

    host::homeDelete();
    host::homeDeleteSound();
    if (!preloaded) freehomefiles();
    freeblock(d.homesoundwork);
    freeblock(h.work);
    d.homesoundwork = nullptr;
    h.work = nullptr;
    zu_screen_clear();

    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v)
        if (state[v] == ZU_SOUND_PLAYING) zu_sound_resume(v);
    for (int32_t counter = 0; counter < kFadeInMs;) {
        const int32_t ms = framems();
        for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) {
            if (zu_sound_getstate(v) != ZU_SOUND_PLAYING) continue;
            const int32_t level = zu_sound_getvolume(v) + ms;
            setvolume(v, level > volume[v] ? volume[v] : level & kVolumeMask);
        }
        counter += ms;
        zu_screen_flush();
    }
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v)
        if (zu_sound_getstate(v) == ZU_SOUND_PLAYING) setvolume(v, volume[v]);

    zu_cppdriver::extsetint(ZU_OPTION_WAITRETRACE, retrace);
    zu_cppdriver::extsetint(ZU_OPTION_POINTERCAMERAS, cameras);
    d.homemenustate = 0;
}

void zu_cppdriver::displaysplashscreen(int32_t mode)
{
    if (mode < 0 || mode > 3) {
        zu_report_printcolor(
            ("zu_cppdriver::displaysplashscreen() error: mode " + std::to_string(mode) + " is not 0 to 3").c_str(),
            zu_color::kRed);
        return;
    }
    zu_tcppdriverglobal& d = wii_home_g();
    extsetint(ZU_OPTION_HOMEALLOWED, 0);
    zu_tbitmap* a = nullptr;
    zu_tbitmap* b = nullptr;
    {
        zu_tprimaryheap mem1(d.mem1heap);
        const int32_t lang = language();
        const std::string cell = kStrapCells[mode][(lang >= 0 && lang <= 9) ? lang : 10];
        a = zu_bitmap_load(("wii/strapa_" + cell + ".bpk").c_str());
        b = zu_bitmap_load(("wii/strapb_" + cell + ".bpk").c_str());
        for (zu_tbitmap* picture : {a, b}) {
            if (!picture) continue;
            zu_bitmap_crunch(picture, 0);
            zu_bitmap_changesize(picture, zu_screen_getsizex(), zu_screen_getsizey());
        }

        strapfade(a, true);
        zu_tbitmap* last = a;
        bool skipped = strapshow(a, kStrapGuardMs);
        if (!skipped) skipped = strapshow(last = b, 0);
        if (!skipped) skipped = strapshow(last = a, 0);
        if (!skipped) strapshow(last = b, 0);
        strapfade(last, false);

        zu_screen_clear();
        zu_screen_flush();
        zu_bitmap_free(a);
        zu_bitmap_free(b);
    }
    extsetint(ZU_OPTION_HOMEALLOWED, 1);
}
