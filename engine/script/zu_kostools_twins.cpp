// Script twins of the tool chain. Written by hand where the script sees
// another result than the plain function answers: readkos hands size and
// buffer back through its arguments, includegph answers 0, killfile exists
// for scripts only, and debugger answers the debugger's own address.
#include <iterator>

#include "zu_file.h"
#include "zu_kosbinder.h"
#include "zu_kostools.h"
#include "zu_str.h"

namespace {

// Makes the tool chain callable from scripts through one table of bindings. Most rows bind a
// native function directly, while the small adapters above the table stand in where a script needs
// different arguments or another result. The table does nothing by itself: zu_kostools_ginstallown
// hands it, with its length, to the binder for the class it was given.
constexpr char kKostoolsTwinsSource[] = "zu_kostools";

// Argument 0 is read as the file name, and arguments 1 and 2 are written after the read. Size and
// buffer start as 0 and null, so a read that leaves them untouched hands exactly those to the
// script. The buffer pointer is passed on without being freed here.
int32_t readkostwin()
{
    char name[ZU_KOS_TEXTSIZE] = "";
    zu_kos_getargumentstring(0, name);
    int32_t size = 0;
    char* buffer = nullptr;
    zu_kostools_readkos(name, &size, &buffer);
    zu_kos_setargumentint(1, size);
    zu_kos_setargumentvoid(2, buffer);
    return 0;
}

void includegph(const char* name) { zu_kostools_includegph(name); }

void killfile(const char* name)
{
    // The fixed text needs 20 of the 32 extra bytes: 15 before the name, 4 after it and the
    // terminator.
    char line[ZU_KOS_TEXTSIZE + 32];
    zu_str_copy(line, "Deleting file:\"");
    zu_str_append(line, name);
    zu_str_append(line, "\"...");
    zu_kostools_print(line);
    zu_file_kill(name);
}

// Takes the debugger's address without calling it.
void* debuggertwin() { return reinterpret_cast<void*>(&zu_kostools_debugger); }

const zu_tkosbinding kKostoolsTwinsBindings[] = {
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_install),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_uninstall),
    ZU_KOSBINDWITH(kKostoolsTwinsSource, zu_kostools_ginstall, .open = 1),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_command),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_registerplugincallback),
    ZU_KOSBINDWITH(kKostoolsTwinsSource, zu_kostools_readline, .fail = -1, .byref = 1u << 3, .check = 1u << 2),
    zu_kosbindingrow("zu_kostools_readkos", &readkostwin, "sia"),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_compile),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_loadkos),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_setflag),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_getnberrorfound),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_print),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_printint),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_printfloat),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_printvoid),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_includekos),
    ZU_KOSBINDAS(kKostoolsTwinsSource, "zu_kostools_includegph", includegph),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_loadstandardprecompiledheader),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_precompilegph),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_compilekos),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_linkkox),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_printkoxmemory),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_packkoz),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_packkoc),
    ZU_KOSBINDAS(kKostoolsTwinsSource, "zu_kostools_killfile", killfile),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_convertbintoc),
    ZU_KOSBIND(kKostoolsTwinsSource, zu_kostools_convertbintokos),
    zu_kosbindingrow("zu_kostools_debugger", &debuggertwin),
};
// Stops the build when a row is added or removed without this count being changed too.
static_assert(std::size(kKostoolsTwinsBindings) == 28);

}  // namespace

void zu_kostools_ginstallown(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kKostoolsTwinsBindings, std::size(kKostoolsTwinsBindings));
}
