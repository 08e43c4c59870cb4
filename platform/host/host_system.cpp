/*
 * Holds the state behind the host's system services in one static record, which the setters write
 * and the getters read. Settings fall back to config() until a setter overrides them. The audio
 * service keeps its up flag, voice count and output mode, while the remote service also owns one
 * work block between remoteInit and remoteReset. The buttons call their stored callbacks directly,
 * restart, shutdown and menu go to halt(), and osLaunch writes and counts a request.
 */
#include "host/host_system.h"

#include <string>

#include "host/host_debug.h"
#include "host/host_os.h"
#include "host/host_voice.h"

namespace host {

namespace {
// Each initial value here is also the state after systemReset, which assigns a fresh object, so a
// new field needs its own.
struct SystemState {
    bool languageOverride = false;
    Language language = Language::kEnglish;
    bool soundOverride = false;
    SoundMode sound = SoundMode::kStereo;
    bool moviePlayedOverride = false;
    bool moviePlayed = false;
    uint64_t launches = 0;
    bool audioUp = false;
    int32_t voices = 0;
    AudioOutput output = AudioOutput::kStereo;
    RemoteAlloc remoteAlloc = nullptr;
    RemoteFree remoteFree = nullptr;
    bool remoteUp = false;
    void* remoteWork = nullptr;
    ButtonCallback reset = nullptr;
    ButtonCallback power = nullptr;
    bool quit = false;
    Quantizer quantizers[8];
};
SystemState s_system;
}  // namespace

Language settingsLanguage() { return s_system.languageOverride ? s_system.language : config().language; }
SoundMode settingsSoundMode() { return s_system.soundOverride ? s_system.sound : config().soundMode; }

void settingsSetLanguage(Language language)
{
    s_system.languageOverride = true;
    s_system.language = language;
}

void settingsSetSoundMode(SoundMode mode)
{
    s_system.soundOverride = true;
    s_system.sound = mode;
}

bool settingsMotionPlusMoviePlayed()
{
    return s_system.moviePlayedOverride ? s_system.moviePlayed : config().motionPlusMoviePlayed;
}

void settingsSetMotionPlusMoviePlayed(bool played)
{
    s_system.moviePlayedOverride = true;
    s_system.moviePlayed = played;
}

void audioInit() { s_system.audioUp = true; }

void audioInitVoices(int32_t voices, void* work, uint32_t size)
{
    // The work area is tested but not kept. A null or empty one, or a count of 0 or less, gives 0
    // voices and replaces an earlier count.
    s_system.voices = (work && size > 0 && voices > 0) ? voices : 0;
}

void audioSetOutput(AudioOutput output) { s_system.output = output; }

void audioQuit()
{
    mixFinish();
    s_system.audioUp = false;
    s_system.voices = 0;
}

bool audioIsUp() { return s_system.audioUp; }
int32_t audioVoiceCount() { return s_system.voices; }
AudioOutput audioOutput() { return s_system.output; }

void remoteSetAllocator(RemoteAlloc alloc, RemoteFree free)
{
    s_system.remoteAlloc = alloc;
    s_system.remoteFree = free;
}

void remoteInit()
{
    // A second call while the service is up must stop here, or it would take another block and
    // lose the pointer to the first.
    if (s_system.remoteUp) return;
    s_system.remoteUp = true;
    if (s_system.remoteAlloc) s_system.remoteWork = s_system.remoteAlloc(kRemoteWorkSize);
}

void remoteReset()
{
    if (s_system.remoteWork && s_system.remoteFree) s_system.remoteFree(s_system.remoteWork);
    // Cleared so that another reset does not free the same block twice.
    s_system.remoteWork = nullptr;
    s_system.remoteUp = false;
}

bool remoteIsUp() { return s_system.remoteUp; }

void setResetCallback(ButtonCallback callback) { s_system.reset = callback; }
void setPowerCallback(ButtonCallback callback) { s_system.power = callback; }

void pressReset()
{
    if (s_system.reset) s_system.reset();
}

void pressPower()
{
    if (s_system.power) s_system.power();
}

void requestQuit() { s_system.quit = true; }
bool quitRequested() { return s_system.quit; }

// The header declares these three noreturn, so they rely on halt() not coming back.
void osRestart() { halt(kHaltRestart, "restart"); }
void osShutdown() { halt(kHaltShutdown, "shutdown"); }
void osReturnToMenu() { halt(kHaltMenu, "return to the system menu"); }

void osLaunch(const char* program, const char* const* arguments, int32_t count)
{
    std::string line = "host: launch \"";
    line += program ? program : "";
    line += '"';
    // A null list prints no arguments whatever count says; a null entry prints as "" so that the
    // later ones keep their place.
    for (int32_t i = 0; arguments && i < count; ++i) {
        line += " \"";
        line += arguments[i] ? arguments[i] : "";
        line += '"';
    }
    line += '\n';
    debugWrite(line.c_str());
    ++s_system.launches;
}

uint64_t osLaunchCount() { return s_system.launches; }

void cpuSetQuantizer(int32_t index, QuantType load, QuantType store, int32_t scale)
{
    if (index < 0 || index > 7) return;
    s_system.quantizers[index] = Quantizer{load, store, scale};
}

// An index outside 0 to 7 reads as a default Quantizer: float both ways, scale 0.
Quantizer cpuQuantizer(int32_t index) { return (index < 0 || index > 7) ? Quantizer{} : s_system.quantizers[index]; }

// The remote work memory is not given back here: its allocator may belong to
// a heap that is already gone.
void systemReset() { s_system = SystemState{}; }

}  // namespace host
