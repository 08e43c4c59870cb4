// Script twins of the packed files: getinfo writes the method, the cipher
// method and the size back into arguments 2 to 4, load the data address and
// its size into arguments 2 and 3; all answer 0.
#include "zu_packfile_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_packfile.h"

namespace {

constexpr char kPackfileTwinsSource[] = "zu_packfile";

int32_t save(const char* file, const char* name, const void* data, int method, int size, const char* password,
             int cipher)
{
    zu_packfile_save(file, name, data, method, size, password, cipher);
    return 0;
}

const zu_tkosbinding kPackfileTwinsBindings[] = {
    ZU_KOSBIND(kPackfileTwinsSource, zu_packfile_ginstall),
    ZU_KOSBINDWITH(kPackfileTwinsSource, zu_packfile_getinfo, .byref = 0b11100),
    ZU_KOSBINDWITH(kPackfileTwinsSource, zu_packfile_load, .byref = 0b1100),
    ZU_KOSBINDAS(kPackfileTwinsSource, "zu_packfile_save", save),
};

}  // namespace

void zu_packfile_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kPackfileTwinsBindings, std::size(kPackfileTwinsBindings));
}
