// Functions shared by the toolkit's own files; other modules do not use them.
#pragma once
#include <cstdint>

// Console log (zu_winbox.cpp): forgets a log write that never finished.
void zu_winbox_resetconsole();
