// The registered table of zu_voxemimports.h.
#include "zu_voxemimports.h"

// Keeps a pointer to the table set last, uncopied; null selects the empty table, so the getter
// never answers null.
static const zu_tvoxemimports kEmptyvoxemimports{};
static const zu_tvoxemimports* s_voxemimports = &kEmptyvoxemimports;
void zu_voxemimports_set(const zu_tvoxemimports* t) { s_voxemimports = t ? t : &kEmptyvoxemimports; }
const zu_tvoxemimports* zu_voxemimports_get() { return s_voxemimports; }
