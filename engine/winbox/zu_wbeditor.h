// The window editor's design: the settings of one toolkit window and the
// descriptions of its resources, their normalising, the resource script
// (".rsc") that stores them, and the C and Kos listings written after the
// script that build the window (zu_wbeditor_listing.cpp).
//
// Decisions of this module:
// - Every text is a 512-byte buffer of at most 511 characters. The resource
//   list is a raw array (count, data) of the engine's allocator.
// - The script writes texts between double quotes with a quote inside
//   doubled (the line reader takes two as one), so every value reads back.
//   A line that would pass 511 characters (line feed included) is cut in its
//   value; its closing quote and parenthesis are kept.
// - The reader changes nothing before it has found "wbeditor_start": a file
//   without one leaves the design, its resources and its current file as
//   they were. A resource count above the file's size in bytes, or one the
//   allocator refuses, loads no resources (a console line says why).
// - A save writes through the file layer's replace mode (after the ".bak"
//   copy of the old file for "Save"), so a failed save keeps the old file.
// - The listings write every line whole (a long name is never cut), and a
//   flag with none of the bits 1, 2 and 4 writes "zu_wbwindow_flagnone".
#pragma once
#include <cstdint>

constexpr int32_t ZU_WBEDITOR_TEXTSIZE = 512;
// The resource kinds 0..22 and the text fields of a description.
constexpr int32_t ZU_WBEDITOR_NBKIND = 23;
constexpr int32_t ZU_WBEDITOR_NBFIELD = 19;
// The first engine version whose scripts hold a flag line.
constexpr int32_t ZU_WBEDITOR_FLAGVERSION = 4688;
// Window flag bits.
constexpr int32_t ZU_WBEDITOR_NOHEADER = 1;
constexpr int32_t ZU_WBEDITOR_LOCKPOSX = 2;
constexpr int32_t ZU_WBEDITOR_LOCKPOSY = 4;
// Window size at start and the smallest one the reader keeps.
constexpr int32_t ZU_WBEDITOR_SIZEX = 256;
constexpr int32_t ZU_WBEDITOR_SIZEY = 128;
constexpr int32_t ZU_WBEDITOR_MINSIZE = 8;

// Field indices of a description's texts, in the script's order.
enum zu_wbeditorfield : int32_t {
    ZU_WBEDITOR_NAME,
    ZU_WBEDITOR_TEXT,
    ZU_WBEDITOR_BITMAP,
    ZU_WBEDITOR_FSIZEX,
    ZU_WBEDITOR_FSIZEY,
    ZU_WBEDITOR_MIN,
    ZU_WBEDITOR_MAX,
    ZU_WBEDITOR_PTRMIN,
    ZU_WBEDITOR_PTRMAX,
    ZU_WBEDITOR_MASK,
    ZU_WBEDITOR_COMP,
    ZU_WBEDITOR_LONG,
    ZU_WBEDITOR_CHAR,
    ZU_WBEDITOR_INERTIA,
    ZU_WBEDITOR_ALPHA,
    ZU_WBEDITOR_RED,
    ZU_WBEDITOR_GREEN,
    ZU_WBEDITOR_BLUE,
    ZU_WBEDITOR_SHORTCUT,
};

struct zu_twbeditorresource {
    int32_t type;  // the kind, 0..22
    int32_t posx;  // in layout units
    int32_t posy;
    char field[ZU_WBEDITOR_NBFIELD][ZU_WBEDITOR_TEXTSIZE];
};

struct zu_twbeditor {
    int32_t sizex;
    int32_t sizey;
    int32_t flag;
    char windowname[ZU_WBEDITOR_TEXTSIZE];
    char ptrwindowname[ZU_WBEDITOR_TEXTSIZE];
    char menuname[ZU_WBEDITOR_TEXTSIZE];
    char bitmapname[ZU_WBEDITOR_TEXTSIZE];
    int32_t nbresource;
    zu_twbeditorresource* resources;
    char filename[ZU_WBEDITOR_TEXTSIZE];  // the script last loaded or saved
};

// The kind's type name ("Text" .. "Custombutton"); "" outside 0..22.
const char* zu_wbeditor_typename(int32_t kind);
// The kind whose type name this is (without regard to case), or -1.
int32_t zu_wbeditor_typeindex(const char* name);
// The creator's suffix after "windowcreate" ("textressource"); "" outside.
const char* zu_wbeditor_creatorsuffix(int32_t kind);
// The keyword of a text field ("wbeditor_resourcename" ..).
const char* zu_wbeditor_fieldkeyword(int32_t field);
// 1 when the kind uses the field (name and shortcut always).
int32_t zu_wbeditor_fieldused(int32_t kind, int32_t field);

// "New": the window settings of the start, the current file empty, no
// resources (a list held is freed).
void zu_wbeditor_clear(zu_twbeditor* design);
void zu_wbeditor_freeresources(zu_twbeditor* design);
// Appends a zero-filled description: its address, or null when the
// allocator refuses.
zu_twbeditorresource* zu_wbeditor_insertresource(zu_twbeditor* design);
void zu_wbeditor_deleteresource(zu_twbeditor* design, int32_t index);
// Brings the description to its kind's form: used fields left empty take
// their default, fields the kind does not use are emptied (the text of the
// kinds that do not name it and the bitmap of kind 15 excepted). A kind
// outside 0..22 is left alone.
void zu_wbeditor_normalize(zu_twbeditorresource* resource);
void zu_wbeditor_normalizeall(zu_twbeditor* design);
// 1 when both designs hold the same settings and descriptions (the current
// files aside).
int32_t zu_wbeditor_equal(const zu_twbeditor* a, const zu_twbeditor* b);

// Reads the resource script into the design: 0 when its start line was
// found (the path is then the current file), -1 when nothing changed.
int32_t zu_wbeditor_read(zu_twbeditor* design, const char* path);
// Writes the script and the listings under the path: 0, or -1 when the file
// could not be written (the old one is kept).
int32_t zu_wbeditor_write(const zu_twbeditor* design, const char* path);
// The script alone and the two listings alone, into an open file.
void zu_wbeditor_writescript(const zu_twbeditor* design, int32_t handle);
void zu_wbeditor_writec(const zu_twbeditor* design, int32_t handle);
void zu_wbeditor_writekos(const zu_twbeditor* design, int32_t handle);
// The two listings alone under the path (for tests and tools).
int32_t zu_wbeditor_writecode(const zu_twbeditor* design, const char* path);

// The menus' file operations: "Load" asks for a script ("Load resource"),
// "Save" writes to the current file after its ".bak" copy or asks as "Save
// as" does ("Save resource"). Each answers 0 when it read or wrote.
int32_t zu_wbeditor_load(zu_twbeditor* design);
int32_t zu_wbeditor_save(zu_twbeditor* design);
int32_t zu_wbeditor_saveas(zu_twbeditor* design);

// ---- the designer (zu_winbox_windoweditor.cpp) ----
struct zu_twbwindow;
// Runs the window editor until "Exit" is confirmed.
void zu_winbox_windoweditor();
// Its script twin: runs it, answers 0.
int32_t zu_gwinbox_windoweditor();
// Rebuilds the preview: the window in the holder is killed and a new one
// made from the design's settings with one resource per description, bound
// to the linked values (reset here); then every description's handle.
void zu_winbox_windoweditordisplay(int32_t count, zu_twbeditorresource* resources, zu_twbwindow** holder,
                                   const char* title, int32_t sizex, int32_t sizey, const char* menuname,
                                   int32_t flags, char* text, int32_t* value, int32_t* alpha, int32_t* red,
                                   int32_t* green, int32_t* blue, int32_t* ptrmin, int32_t* ptrmax, int32_t* scroll,
                                   int32_t* inertia);
