// Script twins of the system services: state, command line, random numbers,
// timers, temporary names, the log switch, raw memory access (a null address
// is reported), bit streams, fixed point, the system field, the debug mode,
// assertions (the script's class + ".kos" and line as the place), progress
// reports and external variables.
#include "zu_sys_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_sys.h"
#include "zu_syslog.h"

namespace {

// Makes the native system services callable from scripts by describing them in one constant table
// and passing it to the binder when the installer runs. The rows bind the native functions
// directly, so state such as the timer, the log switch or the debug mode stays in the native
// module and nothing is kept here. What the table does decide is the script-side contract: which
// calls refuse a null address, which accept null arguments, which answer a long and which receive
// the place of the calling script.
constexpr char kSysTwinsSource[] = "zu_sys";
// Bit 0 stands for argument 0. Used as a .check mask, it has the binder refuse a null there before
// the native function runs, which matters for the calls that read or write memory at that address.
constexpr uint32_t kAddress = 0b1;
// Every bit set, 0xFFFFFFFF for a 32-bit mask, so a row using it covers all its arguments whatever
// their number; adding a parameter to the native function needs no new mask.
constexpr uint32_t kSysTwinsAll = ~0u;

// The memory getters with a 64-bit or long value, such as zu_sys_getint64, zu_sys_getuint64 and
// zu_sys_getlong, set .result so that the script receives a long; their setters need no such mark
// because the value travels as an argument. zu_sys_extgetvarlong sets it too, but has no address
// to check. zu_sys_setfield is open on all arguments, so a null can be passed through to it.
// zu_sys_assert is .sourced: the binder supplies the file and line, so the script does not pass
// them. A new memory accessor should follow its neighbours and carry .check = kAddress.
const zu_tkosbinding kSysTwinsBindings[] = {
    ZU_KOSBIND(kSysTwinsSource, zu_sys_ginstall),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_install),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_uninstall),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getcommandline),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_setcommandline),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_forceinvertdata),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_invertdata),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_initrandom),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getrandom),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getsegmentrandom),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_forcetimer),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_gettimer),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getcrc),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getfiletmp),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getnametmp, .check = kAddress),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_enablelog),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_disablelog),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_islogenabled),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_clearlog),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getint8, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setint8, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getuint8, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getint16, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setint16, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getuint16, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getint32, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setint32, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getuint32, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getint64, .check = kAddress, .result = ZU_KOS_RETURN_LONG),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setint64, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getuint64, .check = kAddress, .result = ZU_KOS_RETURN_LONG),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getfloat32, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setfloat32, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getfloat64, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setfloat64, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getint, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setint, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getfloat, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setfloat, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getlong, .check = kAddress, .result = ZU_KOS_RETURN_LONG),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setlong, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getvoid, .check = kAddress),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setvoid, .check = kAddress),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_bitstreamstart),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_bitstreamread),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_bitstreamreadinver),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_bitstreamwrite),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_bitstreamwriteinvert),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_bitstreamstop),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed16tofixed32),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed32tofixed16),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_floattofixed16),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed16tofloat),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_inttofixed16),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed16toint),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed16add),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed16sub),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed16mul),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed16div),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_floattofixed32),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed32tofloat),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_inttofixed32),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed32toint),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed32add),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed32sub),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed32mul),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_fixed32div),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_getaddress, .check = kAddress),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getfield),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_setfield, .open = kSysTwinsAll),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getpack),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_setpack),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getdebugmode),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_setdebugmode),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_assert, .sourced = true),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_getprogressbarsequence),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_setprogressbarsequence),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_setprogressbar),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_launchprogressbar),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_extgetvarint),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_extsetvarint),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_extgetvarfloat),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_extsetvarfloat),
    ZU_KOSBINDWITH(kSysTwinsSource, zu_sys_extgetvarlong, .result = ZU_KOS_RETURN_LONG),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_extsetvarlong),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_extgetvarvoid),
    ZU_KOSBIND(kSysTwinsSource, zu_sys_extsetvarvoid),
};

}  // namespace

void zu_sys_ginstall(zu_tkos* klass)
{
    // Passes the class on as it is; the binder takes a null one to mean the native callback list.
    // The count follows the table, so a new row is registered without a change here.
    zu_kos_registerbindings(klass, kSysTwinsBindings, std::size(kSysTwinsBindings));
}
