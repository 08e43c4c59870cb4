// Text document helpers shared by the in-memory operations and the file forms.
#pragma once
#include <cstdint>

#include "zu_wbtexteditor.h"

// Line extras as stored: per line the user word and the bitmap index, each a
// little-endian int32 (8 bytes a line).
void zu_wbtexteditor_encodeextras(const zu_ttexteditorextra* extra, int32_t count, uint8_t* out);
void zu_wbtexteditor_decodeextras(const uint8_t* in, int32_t count, zu_ttexteditorextra* extra);
// Cuts every line of an unpacked document at its terminator (511 characters
// at most) and zeroes the bytes behind it.
void zu_wbtexteditor_cleanlines(zu_ttexteditor* document);
// Sizes an unpacked document's blocks to count zeroed-on-growth rows; false
// when the memory is not there.
bool zu_wbtexteditor_setlinecount(zu_ttexteditor* document, int32_t count);

// Builds a new document line by line from bytes: each new line is empty with
// extras (-1, -1), characters past 511 of a line are dropped, and lines past
// the most a document holds too; cut tells whether anything was dropped.
struct zu_wbtexteditor_builder {
    zu_wbtexteditor_builder();
    ~zu_wbtexteditor_builder();
    zu_wbtexteditor_builder(const zu_wbtexteditor_builder&) = delete;
    zu_wbtexteditor_builder& operator=(const zu_wbtexteditor_builder&) = delete;
    bool newline();
    void add(uint8_t c);
    // The document (its blocks shrunk to its lines); the builder lets it go.
    zu_ttexteditor* finish();

    zu_ttexteditor* document;
    int32_t count = 0;     // lines made
    int32_t capacity = 0;  // rows allocated
    int32_t length = 0;    // characters in the last line
    bool full = false;     // no more lines fit
    bool cut = false;
};
