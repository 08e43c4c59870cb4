// Text documents: an ordered list of lines of at most 511 characters, each
// with an extra word and the index of an embedded bitmap (-1 for none).
//
// STAND-IN: only the operations that the field trees and the line readers use
// exist here, over a minimal record, until the toolkit's text document is
// built. The chunk operations do not know the ETXT layout yet: saving writes
// an empty ETXT chunk (the form of "no document") whatever the document holds,
// and loading answers null. The interfaces are final.
#pragma once
#include <cstdint>

// Stand-in record: the lines and their two extra words.
struct zu_ttexteditorline {
    char text[512];
    int32_t extra;
    int32_t bitmap;
};

struct zu_ttexteditor {
    int32_t nbline;
    zu_ttexteditorline* line;  // nbline rows
};

// A new empty document.
zu_ttexteditor* zu_winbox_texteditornew();
// Frees the document with its lines; null is ignored.
void zu_winbox_texteditorfree(zu_ttexteditor* document);
// A deep copy; null for null.
zu_ttexteditor* zu_winbox_texteditorcopy(zu_ttexteditor* document);
// The line count (0 for null).
int32_t zu_winbox_texteditorgetnbline(zu_ttexteditor* document);
// The address of the stored text of a line, its extra word and bitmap index;
// each out-parameter may be null; all of them 0 for an index outside the document.
void zu_winbox_texteditorgetline(zu_ttexteditor* document, char** text, int32_t* extra, int32_t* bitmap,
                                 int32_t line);
// Inserts a line (cut to 511 characters) at a position from 0 to the line
// count (the count appends); a position outside that range does nothing.
void zu_winbox_texteditorinsertline(zu_ttexteditor* document, const char* text, int32_t extra, int32_t bitmap,
                                    int32_t position);
// Reads the ETXT chunk found from the offset; null when it is missing (with a
// console line) or holds no document.
zu_ttexteditor* zu_winbox_texteditorloadchunck(int32_t handle, int32_t limit, int32_t offset);
// Writes the document as an ETXT chunk (an empty one for null).
void zu_winbox_texteditorsavechunck(zu_ttexteditor* document, int32_t handle);
