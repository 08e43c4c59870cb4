// Script twins of the software voice mixer (see zu_soundmixer_twins.h).
#include "zu_soundmixer_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_soundmixer.h"

namespace {

// Makes the mixer's functions callable from scripts. A constant table pairs the source name with
// each function, and the install function hands the whole table to the binder in one call; the
// mixing itself stays in the mixer module.
constexpr char kSoundmixerTwinsSource[] = "zu_soundmixer";

// The byref mask has bits 1 to 6 set and bit 0 clear: the voice number goes in by value, the six
// state values come back. A changed argument order there needs a changed mask.
const zu_tkosbinding kSoundmixerTwinsBindings[] = {
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_ginstall),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_install),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_uninstall),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_getvoicedbuffersize),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_setvoicebuffersize),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_init),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_reset),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_update),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_updateestimation),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_allocvoice),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_freevoice),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_findfreevoice),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_playvoice),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_stopvoice),
    ZU_KOSBINDWITH(kSoundmixerTwinsSource, zu_soundmixer_getvoicestate, .byref = 0b1111110),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_changevoicestate),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_pausevoice),
    ZU_KOSBIND(kSoundmixerTwinsSource, zu_soundmixer_resumevoice),
};
// Stops the build when a row is added or lost without this count being changed too.
static_assert(std::size(kSoundmixerTwinsBindings) == 18);

}  // namespace

void zu_soundmixer_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kSoundmixerTwinsBindings, std::size(kSoundmixerTwinsBindings));
}
