// The paint tool.
//
// Built: the movie player's entry (zu_voxem_video.cpp): zu_voxem_viewvideo,
// its facade zu_voxem::viewvideo, zu_voxem_printvideoinfo and their two
// script twins, kept in a table for the paint tool's script installer (they
// are not registered until it comes); the picture loader zu_voxem_load (the
// tool's record, which would keep the chosen file name, is not built).
//
// STAND-IN: the rest of the paint tool is not built yet. zu_voxem_main keeps its final
// interface: it records the call (zu_voxem_standincalls) and answers the
// bitmap it was given, unchanged. Its link step lends it to the materials'
// property dialog ("Edit texture", zu_voxemimports.h).
#pragma once
#include <cstddef>
#include <cstdint>

struct zu_tbitmap;
struct zu_tkosbinding;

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
// Their registration rows (count in *count), for the paint tool's installer.
const zu_tkosbinding* zu_voxem_videobindings(size_t* count);

// Runs the paint tool on the bitmap; answers the bitmap to keep.
zu_tbitmap* zu_voxem_main(zu_tbitmap* bitmap);

// Asks for a picture file through the file selector "Load picture" (the
// engine's formats and the plug-ins' loaders) and answers it loaded; null
// when cancelled or unreadable. The caller owns the bitmap.
zu_tbitmap* zu_voxem_load();

// Hands the paint tool down to the materials (zu_voxemimports.h).
void zu_voxem_link();

// Calls made to the stand-in since the last reset, and the bitmap of the last.
int32_t zu_voxem_standincalls();
zu_tbitmap* zu_voxem_standinlast();
void zu_voxem_reset();
