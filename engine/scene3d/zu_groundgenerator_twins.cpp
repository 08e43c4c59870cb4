// Script twins of the ground generator (see zu_groundgenerator_twins.h).
#include "zu_groundgenerator_twins.h"

#include <iterator>

#include "zu_groundgenerator.h"
#include "zu_kosbinder.h"

namespace {

constexpr char kGroundgeneratorTwinsSource[] = "zu_groundgenerator";

int32_t groundgenerator_twins_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    zu_groundgenerator_loadchunck(file, size, offset);
    return 0;
}

const zu_tkosbinding kGroundgeneratorTwinsBindings[] = {
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_ginstall),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_install),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_uninstall),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_load),
    ZU_KOSBINDAS(kGroundgeneratorTwinsSource, "zu_groundgenerator_loadchunck", groundgenerator_twins_loadchunck),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_save),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_savechunck),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_launch),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_generatescn3d),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_free),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_getbitmapheight),
    ZU_KOSBINDWITH(kGroundgeneratorTwinsSource, zu_groundgenerator_setbitmapheight, .open = 0b1),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_getbitmapground),
    ZU_KOSBINDWITH(kGroundgeneratorTwinsSource, zu_groundgenerator_setbitmapground, .open = 0b1),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_getbitmapheightceiling),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_setbitmapheightceiling),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_getbitmapgroundceiling),
    ZU_KOSBIND(kGroundgeneratorTwinsSource, zu_groundgenerator_setbitmapgroundceiling),
};
static_assert(std::size(kGroundgeneratorTwinsBindings) == 18);

}  // namespace

void zu_groundgenerator_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kGroundgeneratorTwinsBindings, std::size(kGroundgeneratorTwinsBindings));
}
