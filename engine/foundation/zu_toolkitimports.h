// The window toolkit's import table: what the floors below the toolkit reach
// of it.
//
// The report sink keeps the console history and shows the console view
// through it; the heap picture and the profiler's 2D display print their
// titles and lines with the toolkit's font printer and theme colour 4; the
// field trees, the line readers and the script machine make and read text
// documents through it; the bitmaps' text drawing asks it for a font; the
// script debugger opens its window through it, and the script shell its
// interactive console window. The toolkit's link step
// (zu_winbox_link) sets the table once; the registration outlives the
// modules' resets and the toolkit's removals.
//
// Every row is null unless the toolkit fills it; a reader calls a row only
// when it is there and otherwise does what is written beside the row (its
// failure value), so every lower module works while no toolkit is linked.
//
// The console history only lives while the toolkit is installed: its row is
// set by the link step like the others, and the toolkit's function keeps no
// line while the toolkit is not installed (no history buffers), so the
// history is kept from installation to removal exactly as before. No other
// row needs the toolkit installed: without fonts the printer draws nothing,
// and documents need no skins.
//
// Adding an upward need of the toolkit: a row here and its entry in the
// toolkit's table (zu_winbox.cpp).
#pragma once
#include <cstdint>

struct zu_tfieldtext;
struct zu_tbitmapfont;
struct zu_tkos;

struct zu_ttoolkitimports {
    // ---- console (the report sink) ----
    // Keeps a printed line in the console history; null or not installed: nothing.
    void (*history)(const char* text, uint16_t color) = nullptr;
    // Draws and presents the full-screen console, without a wait; null: nothing.
    void (*consoleview)() = nullptr;
    // Runs the interactive console window at (x, y) (-1, -1 centres), which
    // passes each typed line to the script shell, until it is closed; null:
    // the shell shows the full-screen console instead.
    void (*consolewindow)(int32_t x, int32_t y) = nullptr;
    // ---- text of the debug displays (heap picture, profiler's 2D display) ----
    // Prints with one of the toolkit's fonts in an RGB565 colour; null: no text.
    void (*printfont)(const char* text, int32_t x, int32_t y, int32_t font, int32_t color) = nullptr;
    // The theme's text colour (colour 4); null: white (0xFFFF).
    int32_t (*getcolor4)() = nullptr;
    // ---- text documents (field trees, line readers, script machine) ----
    // The document operations (zu_field.h); null: none, so no document is
    // made, copied, freed or read, and a written one is its empty chunk.
    const zu_tfieldtext* (*documents)() = nullptr;
    // ---- text drawing of the bitmaps ----
    // Fills the bitmap, size and widths of a toolkit font; null or false: the
    // font is unknown and no text is drawn.
    bool (*fontquery)(int32_t font, zu_tbitmapfont* out) = nullptr;
    // ---- script debugger ----
    // The debugger's window at a stop outside text-console mode, answering
    // the debugger's command; null: the stop is reported on the console and
    // the class runs on.
    int32_t (*debuggerwindow)(zu_tkos* klass, int32_t index) = nullptr;
};

// Registers the toolkit's table (null removes it).
void zu_toolkitimports_set(const zu_ttoolkitimports* table);
// The registered table; never null: an all-null table while none is set.
const zu_ttoolkitimports* zu_toolkitimports_get();
