// The script compiler's conformance table: plain-form source snippets with
// the compact class listing they compile to (zu_koslisting.h) or the console
// lines of the error report they give. The compiler tests run every row; the
// compiler's fuzz target takes the sources as its seeds.
// Plain C++ (no test framework).
#pragma once
#include <cstddef>

struct zu_kossample {
    const char* name;
    const char* source;   // lines separated by "\n"
    const char* listing;  // compact listing, lines ended by "\n"; null when no class results
    const char* report;   // every console line printed, each ended by "\n"
};

extern const zu_kossample zu_kossamples[];
extern const size_t zu_kosnbsample;
