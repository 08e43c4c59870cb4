// The paint tool.
//
// One global record, zu_tvoxem (ptr_tvoxem), holds the tool's state: the
// picture being edited, the brush, the one-level undo copy, the file names,
// the view (zoom, scroll, channel flags), the palette indexes and the drawing
// colour, mode and precision. The module is split over several files:
//   zu_voxem.cpp          record, opening and closing, the picture view and
//                         the window pass, undo, pointer mapping, accessors
//                         and the link step
//   zu_voxem_main.cpp     the main window, its menus and their dispatch
//   zu_voxem_picture.cpp  new picture, canvas and resampled sizes, load, save
//                         and save as, view and picture scrolling, the media
//                         viewer
//   zu_voxem_draw.cpp     the pointer loops, the ten drawing tools and the
//                         fills' colour test
//   zu_voxem_brush.cpp    the brush operations
//   zu_voxem_colors.cpp   the palette operations
//   zu_voxem_filter.cpp   the pixel filters
//   zu_voxem_video.cpp    the movie entry and the video information
//
// Decisions of this module:
// - The record is open from zu_voxem_open (zu_voxem_main's opening) to
//   zu_voxem_close. While it is closed every operation of the tool does
//   nothing (the record still names the picture handed back to the caller,
//   which the tool no longer owns), and the accessors answer 0 or null.
// - A bitmap made the picture or the brush from outside (the script's
//   setbitmap and setbrush) gets a reference of the tool's own, so that the
//   caller's handle and its later free stay valid.
// - A copy, resize or new picture the allocator refuses leaves the picture
//   as it was, with a console line; the picture is never null while open.
// - The picture view builds only what the screen shows: the pixels of the
//   visible part of the filtered and resampled picture are computed from the
//   picture directly, the same pixels the whole resampled copy would give.
// - Saving over a file copies it to ".bak" first; the writers replace the
//   file only once the new one is complete (the file layer's replace mode).
//
// - zu_voxem_main is not reentrant: called while the tool is open (from a
//   plug-in it launched) it answers the bitmap unchanged with a console line.
// - A "Load" that is cancelled or fails keeps the picture (the undo copy is
//   taken all the same).
// - Headless runs answer the tool at once through the modal responder
//   (ZU_WINBOX_DIALOG_PAINT): result 0 with a picture file's name gives that
//   picture loaded (the bitmap given is dropped), anything else the bitmap
//   given, unchanged.
// - The video maker ("Make video") refuses an output path equal to its input
//   (the source would be overwritten while it is read), and its CD-Rom
//   presets keep the budget at 0 frames per second.
#pragma once
#include <cstddef>
#include <cstdint>

struct zu_tbitmap;
struct zu_tkos;
struct zu_tkosbinding;
struct zu_twbwindow;
struct zu_twinboxmenu;

// View flags.
constexpr int32_t ZU_VOXEM_DRAWBAR = 1;
constexpr int32_t ZU_VOXEM_COORDINATE = 2;
constexpr int32_t ZU_VOXEM_CHANGEPALETTE = 4;
constexpr int32_t ZU_VOXEM_ALPHA = 8;
constexpr int32_t ZU_VOXEM_RED = 16;
constexpr int32_t ZU_VOXEM_GREEN = 32;
constexpr int32_t ZU_VOXEM_BLUE = 64;
constexpr int32_t ZU_VOXEM_CHANNELS = 120;
// Start values of an opening.
constexpr int32_t ZU_VOXEM_STARTMODE = 10;  // "flatalpha"
constexpr int32_t ZU_VOXEM_STARTPRECISION = 255;
// Largest picture side the size dialogs accept.
constexpr int32_t ZU_VOXEM_MAXSIZE = 8192;

struct zu_tvoxem {
    zu_tbitmap* windowbitmap;   // the tool window's background (the window frees it)
    zu_twbwindow* window;
    zu_twinboxmenu* menu;       // the window's menu (the window frees it)
    zu_tbitmap* picture;        // never null while open
    zu_tbitmap* brush;          // null: no brush
    zu_tbitmap* undopicture;    // null: nothing to undo
    char filename[512];
    char undofilename[512];
    char picturename[512];
    int32_t width;
    int32_t height;
    int32_t bitpixel;
    int32_t zoom;               // 0 to 3: a picture pixel covers 2^zoom screen pixels
    int32_t viewflag;           // ZU_VOXEM_* bits
    int32_t oldpalette;
    int32_t lastpalette;
    int32_t currentpalette;
    int32_t brushalpha;
    int32_t brushred;
    int32_t brushgreen;
    int32_t brushblue;
    int32_t drawmode;           // 0 to 11
    char drawmodename[512];
    int32_t precision;          // 0 to 255
    int32_t viewx;              // scroll in displayed (zoomed) pixels
    int32_t viewy;
};
extern zu_tvoxem* ptr_tvoxem;

// --- record ---
// Opens the record on the bitmap (null: a new 24-bit "Voxem" picture of the
// screen's size): zero-filled, start values, the picture taken over. Answers
// 1, or 0 when the tool is open already (nothing changes) or no picture can
// be made.
int32_t zu_voxem_open(zu_tbitmap* bitmap);
// Drops the brush and the undo copy, closes the record and answers the
// picture, which the caller then owns; null when the tool is not open. The
// window is killed by zu_voxem_main before.
zu_tbitmap* zu_voxem_close();
// 1 while the tool is open.
int32_t zu_voxem_isopen();

// --- view, undo, pointer ---
void zu_voxem_display();
void zu_voxem_displaywindow();
void zu_voxem_recordundo();
void zu_voxem_undo();
int32_t zu_voxem_getmousex();
int32_t zu_voxem_getmousey();
// The channel write mask the view flags give (8 alpha -> 1, 16 red -> 2,
// 32 green -> 4, 64 blue -> 8).
int32_t zu_voxem_channelmask(int32_t viewflag);

// --- accessors (script twins only; their plain forms serve the twins) ---
zu_tbitmap* zu_voxem_getbitmap();
zu_tbitmap* zu_voxem_getbrush();
// With a bitmap: the tool takes a reference of its own to it and drops its
// reference to the former picture (brush). Null: answers -1, nothing changes
// (the twin reports the script error).
int32_t zu_voxem_setbitmap(zu_tbitmap* bitmap);
int32_t zu_voxem_setbrush(zu_tbitmap* bitmap);
void zu_voxem_getbrushcolor(int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue);
void zu_voxem_setbrushcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
int32_t zu_voxem_getprecision();
int32_t zu_voxem_getoldpalette();
int32_t zu_voxem_getlastpalette();
int32_t zu_voxem_getcurrentpalette();

// --- pictures and files ---
void zu_voxem_newpicture();
void zu_voxem_setsize();
void zu_voxem_changesize();
// Asks for a picture file through the file selector "Load picture" (the
// engine's formats and the plug-ins' loaders) and answers it loaded; null
// when cancelled or unreadable. The caller owns the bitmap. While the tool is
// open the chosen path becomes its file name.
zu_tbitmap* zu_voxem_load();
void zu_voxem_save(zu_tbitmap* bitmap);
void zu_voxem_saveas(zu_tbitmap* bitmap);
void zu_voxem_shiftview();
void zu_voxem_shiftpicture();
void zu_voxem_viewpict();
// The packing level list's texts, and the file selector's lists.
extern const char* const zu_voxem_crunchlevels[12];

// --- drawing tools ---
void zu_voxem_drawpoint();
void zu_voxem_drawline();
void zu_voxem_drawsquare();
void zu_voxem_drawbox();
void zu_voxem_drawcurve();
void zu_voxem_drawcircle();
void zu_voxem_drawelipse();
void zu_voxem_drawfill();
void zu_voxem_drawfillh();
void zu_voxem_drawfillv();
// The fills' colour test: 1 when (a, r, g, b) is near enough to the
// reference for the precision.
int32_t zu_voxem_colormatch(int32_t a, int32_t r, int32_t g, int32_t b, int32_t a0, int32_t r0, int32_t g0,
                            int32_t b0, int32_t precision);

// --- brushes ---
void zu_voxem_brushgetpoint();
void zu_voxem_brushgetcolor();
void zu_voxem_brushcreate();
void zu_voxem_brushcreatesmooth();
void zu_voxem_brushmove();
void zu_voxem_brushcopy();
void zu_voxem_brushmirrorh();
void zu_voxem_brushmirrorv();
void zu_voxem_brushrotate();
void zu_voxem_brushsetsize();
void zu_voxem_brushchangesize();
void zu_voxem_brushsetsmalltext();
void zu_voxem_brushsettext();

// --- palette ---
void zu_voxem_colorsimport();
void zu_voxem_colorsdefault();
void zu_voxem_colorscopy();
void zu_voxem_colorsgradient();
void zu_voxem_colorsscan();
void zu_voxem_colorsmonochrome();
void zu_voxem_colorsadjust();
void zu_voxem_colorscopyblock();
void zu_voxem_colorsreduce();
void zu_voxem_colorsorganize();

// --- filters ---
void zu_voxem_filtersmooth();
void zu_voxem_filtermonochrome();
void zu_voxem_filteraddcolor();
void zu_voxem_filterreplacecolor();
void zu_voxem_filterrgbtoalpha();
void zu_voxem_filteralphatorgb();

// --- movie entry (zu_voxem_video.cpp) ---
// Plays a movie full screen and returns when it ends or the user skips it:
// starts the sound module afresh, opens the stream for reading, names it
// after the path without its extension (so the default separate sound is
// the movie's path with ".snd" in place of its extension), runs the player
// with the flags plus 2 (draw) and the separate sound file (empty: that
// default), frees everything and resets the sound module. The two ints are
// not used. A movie that does not open draws nothing.
void zu_voxem_viewvideo(const char* filename, const char* soundname, int32_t unused0, int32_t unused1,
                        int32_t flags);

// Lets the user pick a video file ("Select video") and prints its properties
// on the console, then opens the console window. Nothing when cancelled or
// when the file does not open.
void zu_voxem_printvideoinfo();

// The facade through which the game plays its movies.
class zu_voxem {
public:
    static void viewvideo(const char* filename, const char* soundname, int32_t unused0, int32_t unused1,
                          int32_t flags)
    {
        zu_voxem_viewvideo(filename, soundname, unused0, unused1, flags);
    }
};

// Script twins: zu_voxem_viewvideo (file, sound file, int, int, flags) and
// zu_voxem_printvideoinfo (no argument); both answer 0.
int32_t zu_gvoxem_viewvideo();
int32_t zu_gvoxem_printvideoinfo();
// Their registration rows (count in *count), which zu_voxem_ginstall registers last.
const zu_tkosbinding* zu_voxem_videobindings(size_t* count);

// Runs the paint tool on the bitmap (null: a new 24-bit "Voxem" picture of
// the screen's size) until the user quits; answers the picture then, which
// the caller owns (the bitmap given or the one that replaced it).
zu_tbitmap* zu_voxem_main(zu_tbitmap* bitmap);

// The video maker ("Make video", zu_voxem_video.cpp): a modal "Create video"
// dialog that converts a video stream, a picture sequence or a sound file
// into a new video stream file with the packing, quantization, frame budget,
// rate and size chosen; "View" plays the result.
void zu_voxem_createvideo();
// The live "Create video" dialog window, null outside zu_voxem_createvideo
// (what the headless tests read the dialog's values from).
zu_twbwindow* zu_voxem_videodialog();

// Registers the tool's 69 script twins in the class (null: the native
// callback list), in the tool's order, the movie entry's two last
// (zu_voxem_twins.cpp).
void zu_voxem_ginstall(zu_tkos* klass);

// Hands the paint tool down to the materials (zu_voxemimports.h).
void zu_voxem_link();
// Program start: the record closed (a picture still held is dropped).
void zu_voxem_reset();
