// Script twins of the intrusive lists. add and addlast take the head itself
// by reference and write the new head back; init and delete take the address
// of the head variable, as the plain operations do.
#include "zu_list_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_list.h"

namespace {

constexpr char kSource[] = "zu_list";

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_list_ginstall),
    ZU_KOSBINDWITH(kSource, zu_list_init, .check = 0b1),
    ZU_KOSBIND(kSource, zu_list_setpointer),
    ZU_KOSBIND(kSource, zu_list_getpointer),
    ZU_KOSBINDWITH(kSource, zu_list_add, .byref = 0b1),
    ZU_KOSBINDWITH(kSource, zu_list_addlast, .byref = 0b1, .check = 0b1),
    ZU_KOSBIND(kSource, zu_list_addnext),
    ZU_KOSBINDWITH(kSource, zu_list_delete, .check = 0b1),
    ZU_KOSBIND(kSource, zu_list_getlast),
    ZU_KOSBIND(kSource, zu_list_getnext),
};

}  // namespace

void zu_list_ginstall(zu_tkos* klass) { zu_kos_registerbindings(klass, kBindings, std::size(kBindings)); }
