// Script twins of the tree nodes; a null node in argument 0 is reported.
#include "zu_treenode_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_treenode.h"

namespace {

// Gives scripts the tree node operations by binding the native functions straight from one table,
// with no adapter code. The binder's default null check guards the node in argument 0, and the
// rows only state where a null is allowed.
constexpr char kTreenodeTwinsSource[] = "zu_treenode";

// .open = 0b10 frees argument 1 alone from the null check in zu_treenode_isparent and
// zu_treenode_link, so a null second argument reaches the native function, while a null in
// argument 0 (bit 0, left clear) is still reported.
const zu_tkosbinding kTreenodeTwinsBindings[] = {
    // int results
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_ginstall),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_setparentclass),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_free),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_addref),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getref),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_gettype),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_settype),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_setpointer),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_deletenode),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getnbnode),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getnodeindex),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getnbchild),
    ZU_KOSBINDWITH(kTreenodeTwinsSource, zu_treenode_isparent, .open = 0b10),
    ZU_KOSBINDWITH(kTreenodeTwinsSource, zu_treenode_link, .open = 0b10),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_unlink),
    // address results
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getparentclass),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_new),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getpointer),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_insertnode),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getindexednode),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getroot),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getparent),
    ZU_KOSBIND(kTreenodeTwinsSource, zu_treenode_getchild),
};

}  // namespace

void zu_treenode_ginstall(zu_tkos* klass)
{
    // The count is taken from the array, so it cannot drift from the rows.
    zu_kos_registerbindings(klass, kTreenodeTwinsBindings, std::size(kTreenodeTwinsBindings));
}
