// Node graphs: the script twins, from one table in registration order.
//
// Every twin refuses a null handle in argument 0 (the script error named
// "zu_grapheditor" with the twin's line) and answers 0 or null without
// running its operation; so do the twins that take a second handle (the
// index-of operations, insertbitmap, the bitmap setters, nodeinsertlink).
// Exceptions: geteventindex takes a null event (0), nodeisparent reports
// nothing (0), save writes an empty GRPH chunk for a null graph, launch edits
// a new graph for a null one, and the field setters store a null field. The
// colour, position and size getters write their values into their
// by-reference arguments.
//
// setparentclass is written by hand: the release it stores is called by
// native code when the graph goes, so a script may hand only null or the
// address of a function registered as a native callback; any other address
// is a script error and changes nothing.
#include <iterator>

#include "zu_field.h"
#include "zu_grapheditor.h"
#include "zu_kosbinder.h"
#include "zu_plugin.h"

namespace {

// Makes the graph functions callable from scripts: zu_grapheditor_ginstall hands one constant
// table of bindings to the script kernel. Most rows are made by a macro from the native function
// itself, and bit masks mark the arguments that depart from the usual treatment. One row points to
// a hand-written twin, which checks a callback address against the plug-in registry before storing
// it. The table and this source name are constant, so the code here keeps no state of its own
// between calls.
constexpr char kGrapheditorTwinsSource[] = "zu_grapheditor";

// In these masks bit n stands for argument n, counted from 0. Given as .open, a mask names
// arguments that may be null, so this one lets argument 0 through.
constexpr uint32_t gtwin_kFirst = 1u << 0;
// Argument 1 may be null. The field setters use it so that a script can clear a field, while their
// argument 0 is still refused when null.
constexpr uint32_t gtwin_kSecond = 1u << 1;
// Bits 0, 1 and 2 together (1 + 2 + 4), for a function whose first three arguments may all be
// null.
constexpr uint32_t gtwin_kAllThree = 7u;
// By-reference arguments 1 and 2, or 1 to 4.
constexpr uint32_t gtwin_kTwo = (1u << 1) | (1u << 2);
// Adds bits 3 and 4 to the two of gtwin_kTwo: 6 + 8 + 16 = 30, which is arguments 1 to 4. The
// colour getters use it, having four values to write back after the handle in argument 0.
constexpr uint32_t gtwin_kFour = gtwin_kTwo | (1u << 3) | (1u << 4);

// Tells whether an address is one the plug-in registry knows, by walking its linked list and
// comparing addresses exactly. An empty list gives false. The registry is read afresh on each
// call, so a callback counts from the moment it is listed and no longer once it is gone.
bool gtwin_registeredcallback(void* function)
{
    // Index 0 with no further arguments fetches the head of the list; the loop then follows next
    // to the end.
    for (zu_tplugincallback* c = zu_plugin_callbackgetindexedfunction(0, nullptr, nullptr); c; c = c->next)
        if (c->function == function) return true;
    return false;
}

// Reads the three arguments itself, because the generic binding has no way to express the check on
// the release function. The order is graph, owner, release, and it must stay in step with the call
// below.
int32_t gtwin_setparentclasstwin()
{
    // All three start as null, so an argument that was not filled in is treated as null and not as
    // a stray address.
    void* graph = nullptr;
    void* owner = nullptr;
    void* release = nullptr;
    zu_kos_getargumentvoid(0, &graph);
    zu_kos_getargumentvoid(1, &owner);
    zu_kos_getargumentvoid(2, &release);
    // The graph is tested first, then the release. A null release skips the registry search and is
    // accepted, which lets a script set an owner without a release function. Owner is not tested,
    // as null is allowed there.
    if (graph == nullptr || (release != nullptr && !gtwin_registeredcallback(release))) {
        // The reported line is the one this call stands on, so moving the code changes the number
        // that scripts see. Returning right after it leaves the graph's owner and release as they
        // were.
        zu_kostools_error(kGrapheditorTwinsSource, __LINE__);
        return 0;
    }
    // The cast gives the plain address its callable type. It is reached with a null or a listed
    // address and nothing else, so the check above must stay ahead of it.
    zu_grapheditor_setparentclass(static_cast<zu_tgrapheditor*>(graph), owner,
                                  reinterpret_cast<zu_tgrapheditorrelease>(release));
    // The result is 0 after success and after an error alike; a script learns of a refusal from
    // the error report and not from the value.
    return 0;
}

const zu_tkosbinding kGrapheditorTwinsBindings[] = {
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_ginstall),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getparentclass),
    zu_kosbindingrow("zu_grapheditor_setparentclass", &gtwin_setparentclasstwin, "aaa"),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_new),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_load),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_loadchunck),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_save, .open = gtwin_kFirst),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_savechunck),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_free),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_addref),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getref),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_copy),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getname),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_setname),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_istinynode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_settinynode),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_launch, .open = gtwin_kFirst),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_editorload),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_editorsave),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_editorsaveas),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_getbackgroundcolor, .byref = gtwin_kFour),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_setbackgroundcolor),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getbackgroundbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_setbackgroundbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_insertref),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_deleteref),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_freeref),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnbref),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getindexedref),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnamedref),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getrefindex),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_refgettype),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_refsettype),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_refgetcolor, .byref = gtwin_kFour),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_refsetcolor),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_refgetbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_refsetbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_refgetfield),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_refsetfield, .open = gtwin_kSecond),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_insertnode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_deletenode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_freenode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnbnode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getindexednode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnamednode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnodeindex),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodegetname),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodesetname),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodegettype),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodesettype),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_nodegetpos, .byref = gtwin_kTwo),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodesetpos),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_nodegetcolor, .byref = gtwin_kFour),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodesetcolor),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodegetbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodesetbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodegetfield),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_nodesetfield, .open = gtwin_kSecond),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodeinsertlink),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodedeletelink),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodefreelink),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodegetnblink),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodegetindexedlink),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodegetnamedlink),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_nodegetlinkindex),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_nodeisparent, .open = gtwin_kAllThree),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_linkgetname),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_linksetname),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_linkgettype),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_linksettype),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_linkgetcolor, .byref = gtwin_kFour),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_linksetcolor),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_linkgetfield),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_linksetfield, .open = gtwin_kSecond),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_linkgettargetnode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_linksettargetnode),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_insertbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_deletebitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_freebitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnbbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getindexedbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnamedbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getbitmapindex),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_insertevent),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_deleteevent),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_freeevent),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnbevent),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getindexedevent),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_getnamedevent),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_geteventindex, .open = gtwin_kSecond),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_eventgetname),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_eventsetname),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_eventgetpos, .byref = gtwin_kTwo),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_eventsetpos),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_eventgetsize, .byref = gtwin_kTwo),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_eventsetsize),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_eventgetcolor, .byref = gtwin_kFour),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_eventsetcolor),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_eventgetbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_eventsetbitmap),
    ZU_KOSBIND(kGrapheditorTwinsSource, zu_grapheditor_eventgetfield),
    ZU_KOSBINDWITH(kGrapheditorTwinsSource, zu_grapheditor_eventsetfield, .open = gtwin_kSecond),
};
// Stops the build when a row is added or dropped without this number being changed as well, so a
// twin cannot vanish from the scripts unnoticed. It checks the count alone: swapping two rows or
// naming the wrong function passes.
static_assert(std::size(kGrapheditorTwinsBindings) == 102);

}  // namespace

// Registers the whole table on the given class in one call. The function is itself the first row
// of the table, so scripts can call it too.
int32_t zu_grapheditor_ginstall(zu_tkos* klass)
{
    // The length is taken from the array, so this call needs no change when rows are added.
    zu_kos_registerbindings(klass, kGrapheditorTwinsBindings, std::size(kGrapheditorTwinsBindings));
    return 0;
}
