// The host layer: our own stand-in for the console's platform services.
// Headless and deterministic by default; every service has a test-control side
// and a reset().
//
//   host_config.h  configuration from options and environment
//   host_os.h      halt hook, memory arenas and heaps
//   host_debug.h   debug output (stderr echo and an in-memory line ring)
//   host_clock.h   real and virtual time
//   host_calendar.h the time of day in ticks, ticks to and from dates
//   host_disc.h    the disc, work and flash roots, their files, the drive
//   host_flash.h   the flash store of the save data, the save banner header
//   host_video.h   video output, embedded frame buffer, frame sink
//   host_system.h  settings, audio, remote start and stop, reset and power,
//                  system menu, program launch, processor
//   host_remote.h  the four remote channels and their samples
//   host_keyboard.h the keyboard's typed and held keys, the pointer wheel
//   host_timeline.h the input timeline and the modal-loop watchdog
//   host_errorloop.h one frame of the modal error screens, for the tests
//   host_home.h    the HOME overlay
//   host_voice.h   the 16 sample voices, the mixer and its WAV output
//   host_adpcm.h   the DSP-ADPCM sample format and its decoder
//   host_wav.h     WAV files: reader and stream writer
#pragma once

#include <string>
#include <vector>

namespace host {

// Returns every host service to its start state: the built-in configuration
// (roots, arena sizes, real clock), arenas unmapped, debug ring empty with
// echo on, halt hook exiting.
void resetAll();

// Program start: reads the configuration from the environment and argv,
// resets every service under it and loads the input timeline it names.
// Returns the arguments that are not host options. --help prints the options
// and --version the program's version text (else its name) on stdout and stop
// (code 0); a refused option or value, a refused timeline, or a root named on
// the command line or in the environment that is not an existing folder (a
// misspelt path would otherwise run on an empty disc) is reported on stderr
// whatever --quiet says and stops the program with kHaltUsage.
std::vector<std::string> start(int argc, const char* const* argv, const char* version = nullptr);

}  // namespace host
