// The console's script twins: its rows of the toolkit's registration table
// (zu_winbox_ginstall, which comes with the window toolkit, registers them
// at their place among its own).
#pragma once
#include <cstddef>

struct zu_tkosbinding;

// printconsol, printcolorconsol, printdirectconsol, getconsolnbline and
// getconsolline, in that order.
extern const zu_tkosbinding zu_winbox_consolebindings[];
extern const size_t zu_winbox_nbconsolebinding;
