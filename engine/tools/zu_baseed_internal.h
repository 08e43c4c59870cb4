// The level editor's record and the helpers its files share.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "zu_baseed.h"

extern zu_tbaseed ptr_tbaseed;

constexpr char kBaseedSource[] = "zu_baseed";

// Copies text into a 512-byte buffer of the record, cut at 511 characters.
void zu_baseed_copyname(char* buffer, const char* text);

// The free actor name (zu_baseed_freeactorname) for an operation that names
// many new actors after one base: the numbers the level's names hold are
// read in one pass at the start, and the operation tells of each name it
// gives an actor (take) and of each such actor it deletes again (drop), so
// that next() always answers what the single free name would answer for the
// level at that moment. adding: at most how many actors the operation
// appends; the level changes only through those appends and deletes.
class zu_baseedfreenames {
public:
    zu_baseedfreenames(zu_tbase* level, const char* base, int32_t adding);
    // The free name into name (512 bytes); its number.
    int32_t next(char* name);
    void take(int32_t number);
    void drop(int32_t number);

private:
    char stem_[ZU_BASEED_TEXTSIZE];
    int32_t last_ = 0;            // the largest number a free name can take
    int32_t first_ = 0;           // every number below it is held
    std::vector<uint32_t> held_;  // the actors holding each number 0..last_
};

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
// The level text reader's fields of one line: field n's text and code as
// zu_kos_getfield gives them for the line (the text empty where the code is
// -1), taken apart in one walk over the line as far as the fields asked for
// instead of a walk from the line's start for each field. The line must stay
// unchanged while it is held.
class zu_baseedlinefields {
public:
    void take(const char* line);
    const char* text(int32_t n);
    int32_t code(int32_t n);

private:
    static constexpr int32_t kHeld = 12;  // fields kept; later ones are read alone
    void split(int32_t n);
    const char* line_ = "";
    int32_t known_ = 0;      // fields 0 to known_ - 1 are held
    int32_t position_ = 0;   // where the walk stands past them
    bool open_ = false;      // a next field may exist
    bool paren_ = false;
    bool parenconsumed_ = false;
    int32_t code_[kHeld] = {};
    char field_[kHeld][512] = {};
    char far_[512] = {};
};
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
// The overlays' sphere: the polygons of zu_render_sphere (x, y, z, radius, 6),
// from a unit table made once.
void zu_baseed_sphere(float x, float y, float z, float radius);
// The 3D shapes inside a level display pass: pass 0 the first, 1 the wire one.
void zu_baseed_overlay3d(zu_tbase* level, const zu_tbaseedcamera& cam, int32_t pass);
void zu_baseed_selectionoutline();
void zu_baseed_overlay2d(zu_tbase* level, const zu_tbaseedcamera& cam);
void zu_baseed_cursormarker(const zu_tbaseedcamera& cam);

// ---- zu_baseed_world.cpp: what the world and scene tools share ----
constexpr int32_t ZU_BASEED_ESCAPE = 27;
// Frees the world; the editor's own world is forgotten with it.
void zu_baseed_dropworld3d(zu_tworld3d* world);
// The editor forgets its scene: no scene, current object 0, an empty
// selection (the scene is not freed).
void zu_baseed_forgetscn3d();
// Frees the scene; when it is the editor's own, the editor forgets it first.
void zu_baseed_dropscn3d(zu_tscn3d* scene);
// The 3D engine installed through the kernel with the flags (when it is not).
void zu_baseed_installeng3dflags(int32_t flags);
// The list of the five render batch kinds: the position picked, -1.
int32_t zu_baseed_selectgeomkind();
// The editor camera as fly controls, and back.
zu_tbaseedfly zu_baseed_editorfly();
void zu_baseed_seteditorfly(const zu_tbaseedfly& fly);
// One frame's input of the test views: the typed key read, the pointer's
// buttons, movement and wheel applied (pan with the middle button, else the
// turn fed and forward or back with the left or right one), "+" and "-",
// and "c" toggling the collision; the typed key.
int32_t zu_baseed_flyframe(zu_tbaseedfly* fly, int32_t* collision);

// ---- zu_baseed_object.cpp: the selection's cells ----
constexpr int32_t ZU_BASEED_NBRENDERMODE = 26;
constexpr int32_t ZU_BASEED_CREATERENDER = 12;  // "map", the created shapes' first mode
int32_t zu_baseed_selcount();
int32_t zu_baseed_selget(int32_t i);  // -1 outside the list
void zu_baseed_seladd(int32_t object);

// ---- zu_baseed_scene.cpp ----
// Unused materials purged, then the scene repaired.
void zu_baseed_scn3drepair(zu_tscn3d* scene);
// The recorder's track from its samples (n time stamps in 8 ms ticks,
// positions and angles): frames keys, positions on a spline through the
// samples, angles linear between neighbouring samples the short way round.
void zu_baseed_scn3dbuildtrack(zu_tscn3d* scene, int32_t n, const int32_t* stamp, const float* x, const float* y,
                               const float* z, const int32_t* ax, const int32_t* ay, const int32_t* az,
                               int32_t frames);
// The merge of the named file by its extension (the selector gives its
// first filter's extension to a name typed with another one).
void zu_baseed_mergescn3dfile(zu_tscn3d* scene, const char* name);
// The recorder's rate line, "Fps: " and 1000 / t (0 for a frame of no
// time), into a 512-byte buffer.
void zu_baseed_scn3dfpstext(char* line, int32_t t);
// The rendered pictures' base name: the chosen name less its last 8
// characters ("shot0000.bpk" gives "shot"), empty for a shorter name.
void zu_baseed_scn3drenderbase(const char* chosen, char* base);

// ---- zu_baseed_texture.cpp ----
// The file name of a texture's import or export: the bitmap name after its
// last '\\', '/' or ':', and the extension.
std::string zu_baseed_texturefilename(const char* bitmapname, const char* extension);
// width*height*bits*packing*rgb (or argb with alpha).
struct zu_tbitmap;
std::string zu_baseed_textureproperties(zu_tbitmap* b);
// The statistics of the world's textures on the console, its window opened.
void zu_baseed_texturestatistic(zu_tworld3d* world);
// File menu's "Export all" and "Import all": the format list, the directory,
// then every world texture saved, or loaded back (and the level's own
// bitmap materials after them).
void zu_baseed_textureexportall(zu_tworld3d* world);
void zu_baseed_textureimportall(zu_tbase* level, zu_tworld3d* world);
