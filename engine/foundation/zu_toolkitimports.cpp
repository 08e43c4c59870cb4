#include "zu_toolkitimports.h"

namespace {
// A plain pointer, so that it is in place before any constructor of the
// program runs.
const zu_ttoolkitimports* s_table = nullptr;
constexpr zu_ttoolkitimports kNone{};
}  // namespace

void zu_toolkitimports_set(const zu_ttoolkitimports* table) { s_table = table; }
const zu_ttoolkitimports* zu_toolkitimports_get() { return s_table ? s_table : &kNone; }
