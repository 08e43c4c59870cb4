// Script twins of the field trees. A null field in argument 0 is reported
// (the other handles pass on: the operations ignore a null one); creating,
// loading and freeing take no field or pass a null one on. Texts are read
// into 512-byte buffers.
#include "zu_field_twins.h"

#include <iterator>

#include "zu_field.h"
#include "zu_kosbinder.h"

namespace {

// Gives scripts the operations on field trees by handing one constant table to the binder, without
// adapter functions. What differs between the rows is how they treat null handles, and three forms
// cover it: no mask for creating and loading, a full mask for freeing, and a mask that leaves out
// argument 0 for the operations that work on an existing field. The binder applies these rules
// before the field code is entered, so a script that passes a null field gets a report instead of
// a silent no-op.
constexpr char kFieldTwinsSource[] = "zu_field";
// Every bit is set, so no argument is checked for null. Only zu_field_free uses it: a script can
// release a field variable that is null without causing a report.
constexpr uint32_t kFieldTwinsAll = ~0u;
// The complement of 1 is 0xFFFFFFFE: bit 0 is clear and bits 1 to 31 are set. Argument 0, the
// field being worked on, therefore keeps its null check, while a null handle in argument 1 or
// later goes through to the operation. Because the mask covers all later positions, it fits
// operations with any number of arguments.
constexpr uint32_t kOthers = ~1u;

// A new operation on an existing field belongs with .open = kOthers, and its field must be
// argument 0, since that is the only position the mask leaves checked. Without the mask a null in
// a later handle would be refused as well, although the field operations accept it. The indexed
// and the named key operations are separate rows bound to separate functions, so a change to one
// family has to be repeated in the other.
const zu_tkosbinding kFieldTwinsBindings[] = {
    ZU_KOSBIND(kFieldTwinsSource, zu_field_ginstall),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getparentclass, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setparentclass, .open = kOthers),
    ZU_KOSBIND(kFieldTwinsSource, zu_field_new),
    ZU_KOSBIND(kFieldTwinsSource, zu_field_load),
    ZU_KOSBIND(kFieldTwinsSource, zu_field_loadchunck),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_save, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_savechunck, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_free, .open = kFieldTwinsAll),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_addref, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getref, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_importfromtexteditor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_exporttotexteditor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getname, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setname, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_deleteall, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_copy, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_insertkey, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_insertindexedkey, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_deletekey, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_renamekey, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getnbkey, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getindexedkeyname, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setindexedkeyname, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getkeyindex, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getindexedkeyvalue, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setindexedkeyvalue, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getindexedkeyint, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setindexedkeyint, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getindexedkeyfloat, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setindexedkeyfloat, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getindexedkeycontrol, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setindexedkeycontrol, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getindexedkeyid, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setindexedkeyid, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getindexedkeycolor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setindexedkeycolor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getindexedkeyfield, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setindexedkeyfield, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_moveindexedkeyup, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_moveindexedkeydown, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_moveindexedkeytopos, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setnamedkeyname, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getnamedkeyvalue, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setnamedkeyvalue, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getnamedkeyint, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setnamedkeyint, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getnamedkeyfloat, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setnamedkeyfloat, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getnamedkeycontrol, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setnamedkeycontrol, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getnamedkeyid, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setnamedkeyid, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getnamedkeycolor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setnamedkeycolor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getnamedkeyfield, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setnamedkeyfield, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_movenamedkeyup, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_movenamedkeydown, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_movenamedkeytopos, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_gettexteditor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_settexteditor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_getgrapheditor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_setgrapheditor, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_controlkey, .open = kOthers),
    ZU_KOSBINDWITH(kFieldTwinsSource, zu_field_controlallkey, .open = kOthers),
};

}  // namespace

// Passes the class on untested, so a null one is left to the binder to interpret. The function is
// also the table's first row, which lets a script install the field twins into a further class.
void zu_field_ginstall(zu_tkos* klass)
{
    // The table is constant and lives as long as the program, so its rows stay valid after this
    // call. Its length is taken from the array, which keeps count and rows in step.
    zu_kos_registerbindings(klass, kFieldTwinsBindings, std::size(kFieldTwinsBindings));
}
