// The standard precompiled header, embedded in the program: one packed file
// (PAKF, no cipher) holding the GPCH header a source gets by importing
// "kestrunezu", which compiling any source starts from. It declares every
// binding the engine's modules register (name, result and argument types)
// and the constants scripts use.
//
// It is made at build time by tools/stdheader (zu_makestdheader): the tool
// installs every module's twins through the tool chain, walks the rows that
// register, writes the declaration source, compiles it with the engine's own
// compiler and packs it. The bytes are compiled into zu_kostoolsghz, which
// every program that links the whole engine (zu_engine) gets; the tool itself
// holds an empty one (a header of 0 bytes, which loads nothing).
#pragma once
#include <cstdint>

// The name of the module whose import loads the standard header.
constexpr const char* ZU_KOSTOOLS_STANDARDMODULE = "kestrunezu";

extern const uint8_t zu_kostools_ghz[];
extern const int32_t zu_kostools_ghzsize;
