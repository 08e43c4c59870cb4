// The list of every import table of the program (declared in
// zu_importtable.h, entered by ZU_IMPORTS_DEFINE). Like the tables' own
// files, this is no module: it has no state to install or reset, only the
// list that the tables' initialisers build before main.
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
