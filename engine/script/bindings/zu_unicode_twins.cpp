// Script twins of the 16-bit strings. Scripts have no 16-bit string type:
// every 16-bit text is the address of a 16-bit buffer, refused when null with
// the failure value of its row (some rows fail differently when the first
// address or a later one is null).
#include "zu_unicode_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_unicode.h"

namespace {

// Lets scripts work on 16-bit texts by binding the native operations to plain addresses, all
// through one table given to the binder by the installer. Since an address carries no type, the
// table is where null handling is settled: its masks say which arguments are tested before the
// native function runs, and its failure values say what the script receives instead of a result.
// The mask constants below are shared by the rows and count the leading addresses of a call.
constexpr char kUnicodeTwinsSource[] = "zu_unicode";
// Tests argument 0 only, for calls whose other arguments are numbers or characters, or that have
// none.
constexpr uint32_t kOne = 0b1;
// Tests arguments 0 and 1 (bits 1 + 2 = 3), for calls that take two texts or a buffer and a text.
// Unlike the 8-bit twins, the second text is an address here too and needs its own bit.
constexpr uint32_t kTwo = 0b11;
// Tests arguments 0 to 2 (1 + 2 + 4 = 7), for the replace family with its three addresses.
constexpr uint32_t kThree = 0b111;

// .fail answers a null first address and .faillater a null later one: zu_unicode_find gives 0 when
// argument 0 is null but -1 when only argument 1 is. Rows with .fail alone, such as
// zu_unicode_copy, state a single value. zu_unicode_dectofloat needs .failfloat because its result
// is a float, and zu_unicode_dectolong pairs .fail = -1 with a long result. Scripts can depend on
// these values, so keep them when editing a row, and widen the .check mask if a function gains
// another leading address.
const zu_tkosbinding kUnicodeTwinsBindings[] = {
    ZU_KOSBIND(kUnicodeTwinsSource, zu_unicode_ginstall),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_getchar, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_setchar, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_clear, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_copy, .fail = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_getsize, .fail = -1, .check = kOne),
    ZU_KOSBIND(kUnicodeTwinsSource, zu_unicode_getcrc),
    ZU_KOSBIND(kUnicodeTwinsSource, zu_unicode_getcrccase),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_append, .fail = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendcr, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendtab, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendchar, .fail = -1, .check = kOne),
    ZU_KOSBIND(kUnicodeTwinsSource, zu_unicode_appenddirseparator),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_cmp, .fail = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_cmpcase, .fail = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_find, .fail = 0, .faillater = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_findcase, .fail = 0, .faillater = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_findwordonly, .fail = 0, .faillater = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_findcasewordonly, .fail = 0, .faillater = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_replace, .fail = -1, .check = kThree),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_replacecase, .fail = -1, .check = kThree),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_replacewordonly, .fail = -1, .check = kThree),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_replacecasewordonly, .fail = -1, .check = kThree),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_middle, .fail = 0, .faillater = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_ucase, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_lcase, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_ltrim, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_rtrim, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_dectoint, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_dectolong, .fail = -1, .check = kOne, .result = ZU_KOS_RETURN_LONG),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_dectofloat, .failfloat = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_inttodec, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_inttohex, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_inttobin, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_longtodec, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_longtohex, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_longtobin, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_floattodec, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appenddec, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendhex, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendbin, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendlongdec, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendlonghex, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendlongbin, .fail = -1, .check = kOne),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_appendfloat, .fail = -1, .check = kOne),
    // The 8-bit buffer and the 16-bit text.
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_convertstr, .fail = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_getfiledirectory, .fail = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_getfilename, .fail = -1, .check = kTwo),
    ZU_KOSBINDWITH(kUnicodeTwinsSource, zu_unicode_getfileextension, .fail = -1, .check = kTwo),
};

}  // namespace

void zu_unicode_ginstall(zu_tkos* klass)
{
    // The class goes to the binder unchanged, null meaning the native callback list, and the row
    // count is computed from the table.
    zu_kos_registerbindings(klass, kUnicodeTwinsBindings, std::size(kUnicodeTwinsBindings));
}
