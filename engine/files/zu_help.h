// Help writer: documentation written by scripts, call by call, as an HTML
// document, a plain text document, or both at once.
//
// Titles of four levels, lines of normal text, comments, code and warnings,
// horizontal rules, pictures, the lines of an included text file and raw
// HTML. Every title goes into each open document's index: the text document
// ends with its index, the HTML document with a linked index when asked, and
// the HTML index can be appended to a content file as one script call per
// title ("  zu_help_content \"title\",\"document title\",level,anchor").
//
// Each text style has a stored colour and an optional pair of HTML tags that
// replace the built-in markup. A call's colour of (255, 0, 0, 0) (opaque
// black) is the default and takes the style's stored colour instead; a stored
// colour that is itself the default switches titles, normal text, code and
// included files into highlighting (every character that is not an ASCII
// letter or digit in a blue font). Colours start at 0 (not the default).
//
// Text written into HTML is escaped ('&', '<', '>', '"', ';' and spaces);
// names and the document title are escaped too. Only the tags a script sets
// and the text given to zu_help_phtml are written as they are. Quotes inside
// the content file's script calls are doubled, as the script language reads
// them.
//
// Documents are files of the file layer, opened for writing (driver files
// land in the work root). Opening a document of a kind that is already open
// closes the old file as it stands (without its index) and starts the new
// one; closing a document that is not open does nothing.
#pragma once
#include <cstdint>

constexpr int32_t ZU_HELP_TEXTSIZE = 512;

struct zu_thelpstyle {
    int32_t color[4];                // alpha, red, green, blue
    char opentag[ZU_HELP_TEXTSIZE];  // empty: the built-in markup
    char closetag[ZU_HELP_TEXTSIZE];
};

struct zu_thelpdocument {
    int32_t handle;   // file layer handle
    int32_t line;     // line count, from 1
    int32_t page;     // page count, from 1
    int32_t nbindex;  // index: raw array of ZU_HELP_TEXTSIZE-byte cells
    void* index;
};

struct zu_thelp {
    int32_t flags;  // bit 1: text document open; bit 2: HTML document open; bit 3: write the HTML index
    int32_t background[4];
    zu_thelpstyle print;
    zu_thelpstyle titl[4];
    zu_thelpstyle index;
    zu_thelpstyle comnt;
    zu_thelpstyle codes;
    zu_thelpstyle warng;
    char hlinepicture[ZU_HELP_TEXTSIZE];  // empty: a drawn rule
    int32_t hlinecolor[4];
    zu_thelpdocument text;
    zu_thelpdocument html;
    char content[ZU_HELP_TEXTSIZE];  // content file name; empty: none
    char title[ZU_HELP_TEXTSIZE];    // the HTML document's title
};
extern zu_thelp ptr_thelp;

// Settings (kept across documents).
void zu_help_setflagcreateindex();
void zu_help_resetflagcreateindex();
void zu_help_setbackgroundcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_setprintcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_settitl0color(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_settitl1color(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_settitl2color(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_settitl3color(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_setindexcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_setcomntcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_setcodescolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_setwarngcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
// Opening and closing tags, each cut to 511 characters.
void zu_help_setprinthtmltag(const char* open, const char* close);
void zu_help_settitl0htmltag(const char* open, const char* close);
void zu_help_settitl1htmltag(const char* open, const char* close);
void zu_help_settitl2htmltag(const char* open, const char* close);
void zu_help_settitl3htmltag(const char* open, const char* close);
void zu_help_setindexhtmltag(const char* open, const char* close);
void zu_help_setcomnthtmltag(const char* open, const char* close);
void zu_help_setcodeshtmltag(const char* open, const char* close);
void zu_help_setwarnghtmltag(const char* open, const char* close);
// The rule picture (empty: a drawn rule) and the drawn rule's colour.
void zu_help_sethlinecolor(const char* picture, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_htmlsetcontent(const char* name);

// Documents.
void zu_help_textopen(const char* name);
void zu_help_textclose();
void zu_help_htmlopen(const char* name, const char* title);
void zu_help_htmlclose();

// Writing (to every open document).
void zu_help_titl0(const char* text, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_titl1(const char* text, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_titl2(const char* text, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_titl3(const char* text, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_print(const char* text, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_comnt(const char* text, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_codes(const char* text, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_warng(const char* text, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_hline(int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_pictr(const char* name);
void zu_help_ifile(const char* name, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_help_phtml(const char* text);

// Closes any open document file, frees the indexes and zeroes the state.
void zu_help_reset();
