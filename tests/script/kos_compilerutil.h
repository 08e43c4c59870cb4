// Shared helpers of the compiler tests.
#pragma once
#include <string>
#include <vector>

#include "kos_testutil.h"
#include "zu_kos_internal.h"
#include "zu_koslisting.h"
#include "zu_kossource.h"

// Every compiler test starts with the machine installed; the text documents
// are registered by the fixture's link.
class KosCompilerTest : public KosTest {};

// The lines of a text separated by "\n" (a final "\n" ends the last line).
inline std::vector<std::string> kos_split(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

inline zu_tkoscompilerstate& kos_compiler() { return ptr_tkos.compiler; }
