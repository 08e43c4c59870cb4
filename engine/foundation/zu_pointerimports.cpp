#include "zu_pointerimports.h"

namespace {
// A plain pointer, so that it is in place before any constructor of the
// program runs.
const zu_tpointerimports* s_table = nullptr;
constexpr zu_tpointerimports kNone{};
}  // namespace

void zu_pointerimports_set(const zu_tpointerimports* table) { s_table = table; }
const zu_tpointerimports* zu_pointerimports_get() { return s_table ? s_table : &kNone; }
