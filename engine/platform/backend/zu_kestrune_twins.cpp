// Script twins of the kernel, made by the binder from the plain functions.
// The script's in/out arguments of runkos and pluginlaunch (integer, float,
// address) are passed by reference: read before the call, written back with
// the result registers after it.
#include <iterator>

#include "zu_kestrune.h"
#include "zu_kosbinder.h"

namespace {

// First argument of each row below, so the whole table carries one source name.
constexpr char kKestruneTwinsSource[] = "zu_kestrune";
// One bit for each of the three in/out arguments: bits 1, 2 and 3 are set (binary 1110, decimal
// 14), bit 0 stays clear.
constexpr uint32_t kInOut = 0b1110;

// Each row names its function directly, so renaming one without its row stops the build. Only
// pluginlaunch and runkos take the form with .byref; a row without it would not carry the mask.
// The table has static storage, so its rows stay valid for the whole run.
const zu_tkosbinding kKestruneTwinsBindings[] = {
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_ginstall),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_install),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_uninstall),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_getname),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_getversion),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_getstartupdirectory),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_getfilebufferpointer),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_getfilebuffersize),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_display),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_command),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_updateoption),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_option),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_pluginload),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_pluginclose),
    ZU_KOSBINDWITH(kKestruneTwinsSource, zu_kestrune_pluginlaunch, .byref = kInOut),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_insertplugin),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_deleteplugin),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_getnbplugin),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_getindexedplugin),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_getnamedplugin),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_installeng3d),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_uninstalleng3d),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_loadkos),
    ZU_KOSBINDWITH(kKestruneTwinsSource, zu_kestrune_runkos, .byref = kInOut),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_extractfilevirtual),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_attachfilevirtual),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_packfile),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_unpackfile),
    ZU_KOSBIND(kKestruneTwinsSource, zu_kestrune_benchmark),
};

}  // namespace

// Named in the kernel's row of the module table and reached from there by module name; it is also
// a row of its own table, so the registration is itself bound.
void zu_kestrune_ginstall(zu_tkos* klass)
{
    // The count comes from the array at compile time, so a new function needs only its row above.
    zu_kos_registerbindings(klass, kKestruneTwinsBindings, std::size(kKestruneTwinsBindings));
}
