// Script twins of the 8-bit strings. A buffer is the script's own 512-byte
// buffer, read as an address and refused when null (the failure value of
// each row); a text is read as a string into the twin's own buffer.
#include "zu_str_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_str.h"

namespace {

// Publishes the native 8-bit string operations to scripts through one constant table, which the
// installer at the end hands to the binder in a single call. No string work is done here: a row
// names the native function and, where needed, adds which arguments must not be null, which are
// read as raw addresses instead of texts, and what the script gets back on a refusal. Changing a
// row therefore changes how scripts reach the function, not what the function does.
constexpr char kStrTwinsSource[] = "zu_str";
// Option masks use one bit per argument, counted from the lowest: 0b1 is argument 0, 0b10 is
// argument 1 and 0b11 is both.
constexpr uint32_t kStrTwinsBuffer = 0b1;  // argument 0 is a buffer

// In zu_str_getchar, zu_str_find and zu_str_findcase, argument 0 is in .address as well as .check,
// so it is read as an address in the script's buffer and not as a text copied into the twin's own
// buffer. A null buffer gives -1 where the row says .fail = -1, as in zu_str_copy; rows such as
// zu_str_replace leave the binder's default. zu_str_convertunicode refuses a null in either
// argument (0b11) but only has to force argument 1 to an address (0b10). Options are designated
// initializers, so keep them in the order .fail, .check, .address.
const zu_tkosbinding kStrTwinsBindings[] = {
    ZU_KOSBIND(kStrTwinsSource, zu_str_ginstall),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_getchar, .check = kStrTwinsBuffer, .address = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_setchar, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_clear, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_copy, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBIND(kStrTwinsSource, zu_str_getsize),
    ZU_KOSBIND(kStrTwinsSource, zu_str_getcrc),
    ZU_KOSBIND(kStrTwinsSource, zu_str_getcrccase),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_append, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendcr, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendtab, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendchar, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appenddirseparator, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBIND(kStrTwinsSource, zu_str_cmp),
    ZU_KOSBIND(kStrTwinsSource, zu_str_cmpcase),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_find, .check = kStrTwinsBuffer, .address = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_findcase, .check = kStrTwinsBuffer, .address = kStrTwinsBuffer),
    ZU_KOSBIND(kStrTwinsSource, zu_str_findwordonly),
    ZU_KOSBIND(kStrTwinsSource, zu_str_findcasewordonly),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_replace, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_replacecase, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_replacewordonly, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_replacecasewordonly, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_middle, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_ucase, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_lcase, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_ltrim, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_rtrim, .check = kStrTwinsBuffer),
    ZU_KOSBIND(kStrTwinsSource, zu_str_dectoint),
    ZU_KOSBINDLONG(kStrTwinsSource, zu_str_dectolong),
    ZU_KOSBIND(kStrTwinsSource, zu_str_dectofloat),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_inttodec, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_inttohex, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_inttobin, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_longtodec, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_longtohex, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_longtobin, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_floattodec, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appenddec, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendhex, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendbin, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendlongdec, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendlonghex, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendlongbin, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_appendfloat, .fail = -1, .check = kStrTwinsBuffer),
    // The 16-bit buffer and the 8-bit text, both as addresses.
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_convertunicode, .fail = -1, .check = 0b11, .address = 0b10),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_getfiledirectory, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_getfilename, .fail = -1, .check = kStrTwinsBuffer),
    ZU_KOSBINDWITH(kStrTwinsSource, zu_str_getfileextension, .fail = -1, .check = kStrTwinsBuffer),
};

}  // namespace

void zu_str_ginstall(zu_tkos* klass)
{
    // The row count comes from the array type, so rows can be added or removed without touching
    // this call.
    zu_kos_registerbindings(klass, kStrTwinsBindings, std::size(kStrTwinsBindings));
}
