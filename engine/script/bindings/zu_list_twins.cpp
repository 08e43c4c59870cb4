// Script twins of the intrusive lists. add and addlast take the head itself
// by reference and write the new head back; init and delete take the address
// of the head variable, as the plain operations do.
#include "zu_list_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_list.h"

namespace {

constexpr char kListTwinsSource[] = "zu_list";

const zu_tkosbinding kListTwinsBindings[] = {
    ZU_KOSBIND(kListTwinsSource, zu_list_ginstall),
    ZU_KOSBINDWITH(kListTwinsSource, zu_list_init, .check = 0b1),
    ZU_KOSBIND(kListTwinsSource, zu_list_setpointer),
    ZU_KOSBIND(kListTwinsSource, zu_list_getpointer),
    ZU_KOSBINDWITH(kListTwinsSource, zu_list_add, .byref = 0b1),
    ZU_KOSBINDWITH(kListTwinsSource, zu_list_addlast, .byref = 0b1, .check = 0b1),
    ZU_KOSBIND(kListTwinsSource, zu_list_addnext),
    ZU_KOSBINDWITH(kListTwinsSource, zu_list_delete, .check = 0b1),
    ZU_KOSBIND(kListTwinsSource, zu_list_getlast),
    ZU_KOSBIND(kListTwinsSource, zu_list_getnext),
};

}  // namespace

void zu_list_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kListTwinsBindings, std::size(kListTwinsBindings));
}
