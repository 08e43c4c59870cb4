#include "zu_syslogimports.h"

namespace {
// A plain pointer, so that it is in place before any constructor of the
// program runs.
const zu_tsyslogimports* s_table = nullptr;
constexpr zu_tsyslogimports kNone{};
}  // namespace

void zu_syslogimports_set(const zu_tsyslogimports* table) { s_table = table; }
const zu_tsyslogimports* zu_syslogimports_get() { return s_table ? s_table : &kNone; }
