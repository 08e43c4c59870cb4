// Script twins of the keyboard module.
#include "zu_keyboard_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_keyboard.h"

namespace {

constexpr char kSource[] = "zu_keyboard";

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_keyboard_ginstall),
    ZU_KOSBIND(kSource, zu_keyboard_install),
    ZU_KOSBIND(kSource, zu_keyboard_uninstall),
    ZU_KOSBIND(kSource, zu_keyboard_isinstalled),
    ZU_KOSBIND(kSource, zu_keyboard_gettable),
    ZU_KOSBIND(kSource, zu_keyboard_cleartable),
    ZU_KOSBIND(kSource, zu_keyboard_gettablevalue),
    ZU_KOSBIND(kSource, zu_keyboard_settablevalue),
    ZU_KOSBIND(kSource, zu_keyboard_gettranslation),
    ZU_KOSBIND(kSource, zu_keyboard_settranslation),
    ZU_KOSBIND(kSource, zu_keyboard_getkey),
    ZU_KOSBIND(kSource, zu_keyboard_setkey),
    ZU_KOSBIND(kSource, zu_keyboard_inkey),
    ZU_KOSBIND(kSource, zu_keyboard_outkey),
    ZU_KOSBIND(kSource, zu_keyboard_getlastkey),
    ZU_KOSBIND(kSource, zu_keyboard_setlastkey),
};

}  // namespace

void zu_keyboard_ginstall(zu_tkos* klass) { zu_kos_registerbindings(klass, kBindings, std::size(kBindings)); }
