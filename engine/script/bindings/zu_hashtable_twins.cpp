// Script twins of the hash tables; a null table is reported.
#include "zu_hashtable_twins.h"

#include <iterator>

#include "zu_hashtable.h"
#include "zu_kosbinder.h"

namespace {

// Publishes the hash table functions to scripts through a constant table that is registered in one
// call. Every row binds the engine function directly, without a wrapper or an option.
constexpr char kHashtableTwinsSource[] = "zu_hashtable";

// The two groups differ in the kind of result, yet both use the same macro, so the grouping is for
// the reader and a new row needs no special form.
const zu_tkosbinding kHashtableTwinsBindings[] = {
    // int results
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_ginstall),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_setparentclass),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_free),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_addref),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_getref),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_getnbcell),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_insertcell),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_deletecell),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_deleteallcell),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_setpointer),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_deletehashtable),
    // address results
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_getparentclass),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_new8),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_new16),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_getpointer),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_inserthashtable),
    ZU_KOSBIND(kHashtableTwinsSource, zu_hashtable_gethashtable),
};

}  // namespace

void zu_hashtable_ginstall(zu_tkos* klass)
{
    // The count is computed from the array, so it cannot drift from the rows above.
    zu_kos_registerbindings(klass, kHashtableTwinsBindings, std::size(kHashtableTwinsBindings));
}
