#include "zu_winbox.h"

#include "zu_driver.h"

void zu_winbox_printdirectconsol(const char* text, uint16_t)
{
    // The debug output gets the text whether or not the toolkit is installed.
    zu_driver_printconsol(text ? text : "");
}

void zu_winbox_printconsol(const char* text) { zu_winbox_printdirectconsol(text, 0); }

void zu_winbox_printcolorconsol(const char* text, uint16_t color) { zu_winbox_printdirectconsol(text, color); }

// STAND-IN: headless, there is nothing to show and the press is taken at once.
void zu_winbox_directconsol() {}

void zu_winbox_reset() {}
