// The level editor's record and the helpers its files share.
#pragma once
#include <string>

#include "zu_baseed.h"

extern zu_tbaseed ptr_tbaseed;

constexpr char kBaseedSource[] = "zu_baseed";

// Copies text into a 512-byte buffer of the record, cut at 511 characters.
void zu_baseed_copyname(char* buffer, const char* text);
// Frees the held level, world or scene (when there is one), clearing its
// pointer and its file name.
void zu_baseed_freebase();
void zu_baseed_freeworld3d();
void zu_baseed_freescn3d();
// The named file read whole into a new block allocated under the source
// tag; null (nothing held, size 0) when the file cannot be opened or is
// empty, when the allocator cannot give the block (a console line naming the
// caller) or when the read comes short ("<caller>() error: file truncated!").
void* zu_baseed_readwhole(const char* name, const char* caller, const char* source, int32_t* size);
// Replaces the named file with the bytes (written beside it and renamed into
// place when complete): 0, or -1 when the file was not replaced.
int32_t zu_baseed_writewhole(const char* name, const void* bytes, int32_t size);
// One source's outside files read in, or written out.
void zu_baseed_basicimportone(int32_t index);
void zu_baseed_basicexportone(int32_t index);
// Frees the helper model and sets it null.
void zu_baseed_freehelpermodel();
// The whole value of a project key as an int (0 without the key or a project).
int32_t zu_baseed_projectkeyint(const char* key);
// Frees the precompiled header image, the script sources and the project
// field (freeproject's own part, without the level and the texture cache).
void zu_baseed_freeprojectrecords();
// Clears the password buffer (the stores cannot be left out).
void zu_baseed_wipepassword();
// Writes the project file: 0, or -1 when it could not replace the file.
int32_t zu_baseed_writeproject(const char* name);
// The driver's current directory always reads "/": the editor enters its
// directories through here and keeps the one it entered ("/" at the start,
// from the top of the roots). 0, or -1 (nothing changed) for a refused or
// missing directory.
int32_t zu_baseed_enterdirectory(const char* directory);
const char* zu_baseed_currentdirectory();
void zu_baseed_resetdirectory();  // forgets it: "/" again
// The typed project name made a directory name (lower case, blanks "_")
// into out (512 bytes): false, out empty, for an empty name or one holding a
// separator, ":" or "..".
bool zu_baseed_projectname(const char* typed, char* out);
// The level's text lines as a new document, and a document's lines applied
// to the level (the level text file's writer and reader without the file).
zu_ttexteditor* zu_baseed_exportleveltext(zu_tbase* level);
void zu_baseed_importleveltext(zu_tbase* level, zu_ttexteditor* document);
// The "assetfield" blocks of a document into the project field, and the
// project field as such a block (the "project.cfg" reader and writer
// without the file).
void zu_baseed_importprojectfieldtext(zu_ttexteditor* document);
zu_ttexteditor* zu_baseed_exportprojectfieldtext();

// A view camera: position and integer angles (8192 units per turn).
struct zu_tbaseedcamera {
    float x, y, z;
    int32_t ax, ay, az;
};

// An engine option of the system field as a whole int; the fallback when the
// key is absent (the kernel inserts the editor's keys with their defaults).
int32_t zu_baseed_option(const char* key, int32_t fallback);
// The view mode read through the stored key index: ZU_BASEED_VIEW*, any
// other value taken as the four views.
int32_t zu_baseed_getviewmode();
// ---- zu_baseed_overlay.cpp: the overlays of one view ----
void zu_baseed_gridlines(const zu_tbaseedcamera& cam, int32_t mode);
void zu_baseed_gridlabels(const zu_tbaseedcamera& cam);
// The values labelled on one axis (0 x, 1 y, 2 z) near the view position, in
// order; at most max of them (the fine spacing has at most 65).
constexpr int32_t ZU_BASEED_MAXGRIDLABELS = 80;
int32_t zu_baseed_gridlabelvalues(const zu_tbaseedcamera& cam, int32_t axis, int32_t* values, int32_t max);
// A path key's label: its index, with " - " and the path's name at the
// middle key.
std::string zu_baseed_pathkeylabel(int32_t key, int32_t count, const char* name);
// The 3D shapes inside a level display pass: pass 0 the first, 1 the wire one.
void zu_baseed_overlay3d(zu_tbase* level, const zu_tbaseedcamera& cam, int32_t pass);
void zu_baseed_selectionoutline();
void zu_baseed_overlay2d(zu_tbase* level, const zu_tbaseedcamera& cam);
void zu_baseed_cursormarker(const zu_tbaseedcamera& cam);
