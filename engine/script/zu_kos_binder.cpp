// The binder's one out-of-line helper: the caller's place of a sourced twin.
#include "zu_kosbinder.h"

#include "zu_kos_internal.h"
#include "zu_str.h"

void zu_kos_getsourceplace(zu_kossourceplace* place)
{
    char name[ZU_KOS_TEXTSIZE] = "";
    place->line = 0;
    zu_kos_getcurrentclass(name, nullptr, nullptr, &place->line);
    // A class compiled from several files names the file of the line.
    if (const char* file = koscurrentsourcefile()) {
        zu_str_copy(place->file, file);
        return;
    }
    zu_str_copy(place->file, name);
    // The name buffer holds 511 characters at most: ".kos" always fits behind.
    const int32_t n = zu_str_getsize(place->file);
    const char suffix[] = ".kos";
    for (int32_t i = 0; i < 5; ++i) place->file[n + i] = suffix[i];
}
