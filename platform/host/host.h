// The host layer: our own stand-in for the console's platform services.
// Headless and deterministic by default; every service has a test-control side
// and a reset().
//
//   host_config.h  configuration from options and environment
//   host_os.h      halt hook, memory arenas and heaps
//   host_debug.h   debug output (stderr echo and an in-memory line ring)
//   host_clock.h   real and virtual time
//   host_disc.h    the disc, work and flash roots, their files, the drive
//   host_flash.h   the flash store of the save data, the save banner header
//   host_video.h   video output, embedded frame buffer, frame sink
//   host_system.h  settings, audio, remotes, reset and power, processor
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
// resets every service under it and reports rejected values on the debug
// output. Returns the arguments that are not host options.
std::vector<std::string> start(int argc, const char* const* argv);

}  // namespace host
