// Test-side text documents for the script compiler.
//
// The compiler reads its sources from text documents through the operations
// the document module registers with the script machine. Until the toolkit
// registers them itself, tests, fuzz targets and benchmarks register the
// toolkit's document operations here.
// Plain C++ over the engine (no test framework).
#pragma once
#include <cstdint>
#include <string>

struct zu_tkos;
struct zu_ttexteditor;

// Registers the document operations with the script machine (again after
// every machine reset).
void zu_kos_usetestdocuments();
// A new document holding the lines of the text (separated by "\n").
zu_ttexteditor* zu_kos_document(const std::string& text);
// Compiles the text: the source pass, then finishing. The class, or null;
// the pass's result goes to *pass when it is given.
zu_tkos* zu_kos_compiletext(const std::string& text, int32_t* pass = nullptr);
