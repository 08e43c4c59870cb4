// The toolkit on a 320 x 240 screen, for the targets that drive editors,
// tools and their dialogs: opened at the start of a run, closed at its end.
#pragma once
#include "zu_file.h"
#include "zu_screen.h"
#include "zu_testpack.h"
#include "zu_winbox.h"

// Sets the screen and installs the toolkit from the built-in pack; false
// (the screen reset again) when the toolkit did not install.
inline bool zu_fuzz_opentoolkit()
{
    zu_screen_insertmode(320, 240, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(320, 240, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    if (zu_test_installtoolkit() == 0) return true;
    zu_screen_reset();
    return false;
}

// Uninstalls the toolkit and resets it, the screen and the file layer.
inline void zu_fuzz_closetoolkit()
{
    zu_winbox_uninstall();
    zu_winbox_reset();
    zu_screen_reset();
    zu_file_reset();
}
