// The console's script twins. The printers take the text as a string (511
// characters at most) and answer 0; getconsolline writes the line's colour
// into its by-reference argument 2.
#include "zu_winbox_consoletwins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_winbox.h"

namespace {

constexpr char kWinboxConsoletwinsSource[] = "zu_winbox";

}  // namespace

const zu_tkosbinding zu_winbox_consolebindings[] = {
    ZU_KOSBIND(kWinboxConsoletwinsSource, zu_winbox_printconsol),
    ZU_KOSBIND(kWinboxConsoletwinsSource, zu_winbox_printcolorconsol),
    ZU_KOSBIND(kWinboxConsoletwinsSource, zu_winbox_printdirectconsol),
    ZU_KOSBIND(kWinboxConsoletwinsSource, zu_winbox_getconsolnbline),
    ZU_KOSBINDWITH(kWinboxConsoletwinsSource, zu_winbox_getconsolline, .byref = 0b100),
};
const size_t zu_winbox_nbconsolebinding = std::size(zu_winbox_consolebindings);
