// Script twins of the HTML help writer; the module registers no binding for
// its own registration.
#include "zu_help_twins.h"

#include <iterator>

#include "zu_help.h"
#include "zu_kosbinder.h"

namespace {

// Makes the help writer's functions callable from scripts by registering one constant table of
// direct bindings. The table mixes calls that change settings, such as colours and HTML tags, with
// calls that open, fill and close the output. No row has an option, so nothing is handed back
// through by-reference arguments.
constexpr char kHelpTwinsSource[] = "zu_help";

// Most text styles have both a colour and an htmltag setter, from print and the titles to warng;
// hline and the background have a colour setter alone. A new style needs its own rows here before
// scripts can use it.
const zu_tkosbinding kHelpTwinsBindings[] = {
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setflagcreateindex),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_resetflagcreateindex),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setbackgroundcolor),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setprintcolor),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setprinthtmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_settitl0color),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_settitl0htmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_settitl1color),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_settitl1htmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_settitl2color),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_settitl2htmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_settitl3color),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_settitl3htmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setindexcolor),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setindexhtmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setcomntcolor),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setcomnthtmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setcodescolor),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setcodeshtmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setwarngcolor),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_setwarnghtmltag),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_sethlinecolor),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_textopen),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_textclose),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_htmlsetcontent),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_htmlopen),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_htmlclose),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_titl0),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_titl1),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_titl2),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_titl3),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_pictr),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_print),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_comnt),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_codes),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_warng),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_hline),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_ifile),
    ZU_KOSBIND(kHelpTwinsSource, zu_help_phtml),
};

}  // namespace

// Unlike the tables of the neighbouring modules, this one has no row for its own ginstall, so the
// registration is started from engine code.
void zu_help_ginstall(zu_tkos* klass)
{
    // The length comes from the array type, so rows can be added without touching this call.
    zu_kos_registerbindings(klass, kHelpTwinsBindings, std::size(kHelpTwinsBindings));
}
