// Window toolkit: the console log (the rest of the toolkit follows).
//
// Every module prints its notes and errors through these. A printed text goes
// to the driver's debug output as one line, unchanged (never used as a
// format); the console history and the log file follow with the toolkit.
#pragma once
#include <cstdint>

// Prints the text as one console line (attribute 0).
void zu_winbox_printconsol(const char* text);
// The same, the line shown in an RGB565 colour.
void zu_winbox_printcolorconsol(const char* text, uint16_t color);
// Sends the text to the driver's console output (and the history once active).
void zu_winbox_printdirectconsol(const char* text, uint16_t attribute);

// Shows the last console lines and waits for a press of pointer device 0.
void zu_winbox_directconsol();

void zu_winbox_reset();

// Class facade.
class zu_winbox {
public:
    static void printconsol(const char* text) { zu_winbox_printconsol(text); }
};
