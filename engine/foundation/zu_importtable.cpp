// The list of every import table (zu_importtable.h).
#include "zu_importtable.h"

namespace {
// Constant-initialised: empty before any initialiser enters a table.
constinit const zu_timportentry* s_first = nullptr;
}  // namespace

void zu_importtable_enter(zu_timportentry* entry)
{
    entry->next = s_first;
    s_first = entry;
}

const zu_timportentry* zu_importtable_getfirst() { return s_first; }
