// Host system services: the system settings, the audio service (start and
// stop only for now), the start and stop of the remote service (its channels
// are in host_remote.h), the reset and power buttons with the restart and
// shutdown they lead to, the request to quit, the return to the system menu,
// the launch of the MotionPlus video, and the processor's quantisation
// registers.
#pragma once
#include <cstdint>

#include "host/host_config.h"

namespace host {

// ---- system settings (from the configuration; a test may override them) ----

Language settingsLanguage();
SoundMode settingsSoundMode();
void settingsSetLanguage(Language language);
void settingsSetSoundMode(SoundMode mode);
// Whether the console has shown its MotionPlus video once already.
bool settingsMotionPlusMoviePlayed();
void settingsSetMotionPlusMoviePlayed(bool played);

// ---- audio ----

enum class AudioOutput { kStereo, kSurround };

// Starts the audio interface (no sample buffer of its own).
void audioInit();
// Starts the voice mixer over a caller's work area.
void audioInitVoices(int32_t voices, void* work, uint32_t size);
void audioSetOutput(AudioOutput output);
void audioQuit();
bool audioIsUp();
int32_t audioVoiceCount();
AudioOutput audioOutput();

// ---- remotes ----

// The remote service takes its work memory through this allocator (block of
// size bytes, or null) and gives it back through the matching free.
using RemoteAlloc = void* (*)(uint32_t size);
using RemoteFree = int32_t (*)(void* block);
void remoteSetAllocator(RemoteAlloc alloc, RemoteFree free);
// Starts the remote service; it takes kRemoteWorkSize bytes of work memory.
void remoteInit();
// Stops it and gives its work memory back.
void remoteReset();
bool remoteIsUp();
constexpr uint32_t kRemoteWorkSize = 4096;

// ---- reset and power buttons ----

using ButtonCallback = void (*)();
void setResetCallback(ButtonCallback callback);
void setPowerCallback(ButtonCallback callback);
// Test control: presses a button; its callback runs at once (as the
// interrupt would), nothing happens without one.
void pressReset();
void pressPower();
// Restart of the program and shutdown of the console: both through the halt
// hook, with their own codes.
[[noreturn]] void osRestart();
[[noreturn]] void osShutdown();
// ---- quit request ----

// The input timeline's "quit" (host_timeline.h) asks the program to end the
// way it ends normally. Nothing stops here: the program reads the request
// (through the driver port, zu_driver_isquitrequested) and winds down its
// own way. Once made it stays until the system's reset.
void requestQuit();
bool quitRequested();

// Back to the console's system menu: through the halt hook (kHaltMenu).
[[noreturn]] void osReturnToMenu();

// Launching another program: no program is ever run here. The request is
// written on the debug output with its arguments, each quoted ("host: launch
// \"program\" \"argument\" ..."), counted, and the call returns.
void osLaunch(const char* program, const char* const* arguments, int32_t count);
uint64_t osLaunchCount();

// ---- processor ----

enum class QuantType { kFloat, kUnsigned8, kUnsigned16, kSigned8, kSigned16 };
struct Quantizer {
    QuantType load = QuantType::kFloat;
    QuantType store = QuantType::kFloat;
    int32_t scale = 0;
};
// Registers 0 to 7; others are ignored.
void cpuSetQuantizer(int32_t index, QuantType load, QuantType store, int32_t scale);
Quantizer cpuQuantizer(int32_t index);

void systemReset();

}  // namespace host
