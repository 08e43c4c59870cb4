// Level editor: script twins and their registration.
//
// The twins are registered in one table: the operations with an int result
// first, then those with an address result, each group in the editor's
// order. A twin reads its arguments by index; a level, scene, world, class
// or document argument that is null is a script error (source
// "zu_baseed", the twin's line) and the twin answers 0 without acting,
// except where the operation takes null itself (the setters of the held
// objects, update, newbase and the loaders). Names of the render modes are
// written into the script's own text argument, which is refused when null.
#include <iterator>

#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_kosbinder.h"

namespace {

// Publishes the editor's operations to scripts through one constant table and one registration
// call. An entry joins the source name below with an operation and, where the plain handling of
// arguments does not fit, a bit mask saying which parameters differ: open lets a null through,
// byref marks parameters passed by reference, and check marks the text that must not be null.
// zu_baseed_ginstall hands the whole table to the binder for the class it is given. The masks
// count parameters by position, so a change to an operation's parameter list has to be carried
// over to its entry.
constexpr char kBaseedTwinsSource[] = "zu_baseed";

// Bit i: parameter i.
constexpr uint32_t kFirst = 1u;
// Bit 1, so 1 << 1 = 2. The two getters zu_baseed_getindexedrendershortname and
// zu_baseed_getindexedrendername use it as their check mask, because they write a name into the
// text the script passes second and a null would leave them nowhere to write. If a parameter were
// added in front of that text, the mask would have to become 1 << 2 = 4, or the test would fall on
// the wrong argument.
constexpr uint32_t kSecond = 2u;
// Bits 0, 1 and 2 together: 1 + 2 + 4 = 7. zu_baseed_getcursorpos takes it as its byref mask,
// since its three parameters carry the cursor position back to the script instead of bringing
// values in. Masks combine with a bitwise or, so the first and third parameter alone would be 1 |
// 4 = 5.
constexpr uint32_t kAllThree = 7u;

// An entry without a mask gets the strict treatment, even when the operation could cope with a
// null. zu_baseed_move, for instance, falls back to the editor's own camera when its level is
// null, but its entry has no open mask, so a script cannot reach that path. The three display
// entries are open because they also serve when no level is loaded: the view loops pass them the
// same possibly null level. The int group also holds operations that return nothing in C++, such
// as zu_baseed_resetview. New operations go into the group that matches their result.
const zu_tkosbinding kBaseedTwinsBindings[] = {
    // ---- int results ----
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_ginstall),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_install),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_uninstall),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_setbasename),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_savebase),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_saveasbase),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_mergebase),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_closebase),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_update, .open = kFirst),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_getcursorpos, .byref = kAllThree),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_setcursorpos),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_updatecursorpos),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_editbasefield),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_exit),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_seteditmode),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_geteditmode),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_setptrscn3d, .open = kFirst),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_setptrworld3d, .open = kFirst),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_setptrbase, .open = kFirst),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertworld3d),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertkoz),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_loadhelpermodel),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_sethelpermodel),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_installdisplay, .open = kFirst),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_display, .open = kFirst),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_uninstalldisplay, .open = kFirst),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertactor),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deleteactor),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_copyactor),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_copymultipleactor),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_actorproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_actoreditfield),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertlight),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deletelight),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_loadlight),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_savelight),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_lightproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_optimizelight),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_scalelight),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertshadow),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deleteshadow),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_shadowproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertbundle),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deletebundle),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_bundleproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertbitmap),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deletebitmap),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_editbitmap),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathinsert),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathimport),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathdelete),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathload),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathsave),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathcopy),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathinsertkey),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathdeletekey),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathkeyproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathtessellate),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_eventboxinsert),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_eventboxdelete),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_eventboxload),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_eventboxsave),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_eventboxproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_eventboxcopy),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_newmodel),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deletemodel),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertskin),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertskinlod),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deleteskin),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deleteskinlod),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_modelproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_loadmodel),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_savemodel),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_exportmodel),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_modelanimproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertmodelanim),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_replacemodelanim),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deletemodelanim),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_renamemodelanim),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_weldmodelobject),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_unweldmodelobject),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertgroupanim),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_deletegroupanim),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_printstatus),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_resetview),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_resetview),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_setfrontview),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_setleftview),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_settopview),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_changeview),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_move),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_rotate),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pan),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindinsert),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfinddelete),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindload),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindsave),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindrename),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindinsertnode),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfinddeletenode),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindnodeproperty),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindlinknode),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindunlinksinglenode),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindunlinknode),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindunlinkall),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindtest),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindtessellate),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindautolink),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindcleanup),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_pathfindbuildway),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_freeproject),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_getnbbasic),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_setindexedbasic),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_insertbasic),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_getrendershortnameindex),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_getindexedrendershortname, .check = kSecond),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_selectshortnamedrender),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_getrendernameindex),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_getindexedrendername, .check = kSecond),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_selectnamedrender),
    // ---- address results ----
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_newbase, .open = kFirst),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_loadbase, .open = kFirst),
    ZU_KOSBINDWITH(kBaseedTwinsSource, zu_baseed_safeloadbase, .open = kFirst),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_getptrscn3d),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_getptrworld3d),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_getptrbase),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_gethelpermodel),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_getnamedbasic),
    ZU_KOSBIND(kBaseedTwinsSource, zu_baseed_getindexedbasic),
};

}  // namespace

// Takes the class that is to receive the twins and passes it on untested. The function is itself
// the first entry of the table, so a script can run the same registration on a class, and in that
// case the twin has already refused a null.
void zu_baseed_ginstall(zu_tkos* klass)
{
    // The count comes from the array itself, so adding or removing an entry needs no second edit.
    // std::size needs the real array type; it would not compile on a pointer to the first entry.
    // The table has static storage, so its address stays valid after this call returns.
    zu_kos_registerbindings(klass, kBaseedTwinsBindings, std::size(kBaseedTwinsBindings));
}
