// Script twins of the named memory files. They answer 0; getbuffer writes
// the data address and the length into its by-reference arguments 1 and 2.
#include "zu_filememory_twins.h"

#include <iterator>

#include "zu_filememory.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kFilememoryTwinsSource[] = "zu_filememory";

// The created file's data record is the script's business only through the
// file name: the twin answers 0.
int32_t directcreate(const char* name)
{
    zu_filememory_directcreate(name);
    return 0;
}

const zu_tkosbinding kFilememoryTwinsBindings[] = {
    ZU_KOSBIND(kFilememoryTwinsSource, zu_filememory_ginstall),
    ZU_KOSBIND(kFilememoryTwinsSource, zu_filememory_install),
    ZU_KOSBIND(kFilememoryTwinsSource, zu_filememory_directinstall),
    ZU_KOSBINDAS(kFilememoryTwinsSource, "zu_filememory_directcreate", directcreate),
    ZU_KOSBINDWITH(kFilememoryTwinsSource, zu_filememory_getbuffer, .byref = 0b110),
    ZU_KOSBIND(kFilememoryTwinsSource, zu_filememory_uninstall),
};

}  // namespace

void zu_filememory_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kFilememoryTwinsBindings, std::size(kFilememoryTwinsBindings));
}
