// Script twins of the keyboard module.
#include "zu_keyboard_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_keyboard.h"

namespace {

// Publishes the keyboard functions to scripts. A constant table binds each one under the module's
// source name, and the installer registers the whole table in the given class with a single call.
constexpr char kKeyboardTwinsSource[] = "zu_keyboard";

// The gettable row gives out the address of the live state table, not a copy, so a change made
// through it is seen by the next getkey whose translation leads to that entry.
const zu_tkosbinding kKeyboardTwinsBindings[] = {
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_ginstall),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_install),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_uninstall),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_isinstalled),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_gettable),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_cleartable),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_gettablevalue),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_settablevalue),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_gettranslation),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_settranslation),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_getkey),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_setkey),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_inkey),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_outkey),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_getlastkey),
    ZU_KOSBIND(kKeyboardTwinsSource, zu_keyboard_setlastkey),
};

}  // namespace

void zu_keyboard_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kKeyboardTwinsBindings, std::size(kKeyboardTwinsBindings));
}
