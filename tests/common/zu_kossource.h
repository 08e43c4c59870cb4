// Test-side text documents for the script compiler.
//
// The compiler reads its sources from text documents through the operations
// of the toolkit's import table (zu_toolkitimports.h, set at the module
// table's link, which every program and the test fixture run). These helpers
// make documents through the same operations.
// Plain C++ over the engine (no test framework).
#pragma once
#include <cstdint>
#include <string>

struct zu_tkos;
struct zu_ttexteditor;

// A new document holding the lines of the text (separated by "\n"); null
// while no document operations are registered.
zu_ttexteditor* zu_kos_document(const std::string& text);
// Compiles the text: the source pass, then finishing. The class, or null;
// the pass's result goes to *pass when it is given.
zu_tkos* zu_kos_compiletext(const std::string& text, int32_t* pass = nullptr);
