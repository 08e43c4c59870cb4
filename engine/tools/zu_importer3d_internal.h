// The importer's helpers shared by its files.
#pragma once
#include <cstdint>

#include "zu_importer3d.h"

constexpr char kImporter3dSource[] = "zu_importer3d";

// Copies text into a 512-byte buffer of a record, cut at 511 characters.
void zu_importer3d_copytext(char* buffer, const char* text, int32_t size = ZU_IMPORTER3D_TEXTSIZE);
// Clamps a colour component to 0-255.
int32_t zu_importer3d_clampcolor(int32_t value);

// Cells of the lists; null when the list or the index has none.
zu_timporter3dmaterial* zu_importer3d_getmaterial(zu_timporter3d* importer, int32_t index);
zu_timporter3dobject* zu_importer3d_getobject(zu_timporter3d* importer, int32_t index);
zu_timporter3dvertex* zu_importer3d_getvertex(zu_timporter3dobject* object, int32_t index);
zu_timporter3dface* zu_importer3d_getface(zu_timporter3dobject* object, int32_t index);
int32_t zu_importer3d_nbmaterial(zu_timporter3d* importer);
int32_t zu_importer3d_nbobject(zu_timporter3d* importer);
int32_t zu_importer3d_nbvertex(const zu_timporter3dobject* object);
int32_t zu_importer3d_nbface(const zu_timporter3dobject* object);
int32_t zu_importer3d_nbkey(const zu_timporter3dobject* object);
// A vertex's weights in the order given: their count (0 for a vertex out of
// range), and a copy of the index-th (its name, the object it resolved to,
// its weight); false out of range.
int32_t zu_importer3d_nbweight(zu_timporter3dobject* object, int32_t vertex);
bool zu_importer3d_getweight(zu_timporter3dobject* object, int32_t vertex, int32_t index, zu_timporter3dweight* weight);

// An allocated copy of the text (null for null).
char* zu_importer3d_duptext(const char* text);
// Frees a face's channel texts.
void zu_importer3d_freefacetexts(zu_timporter3dface* face);
// Frees every face's texts and empties the face list; empties the vertex
// list and the weight lists (the lists stay).
void zu_importer3d_emptyobject(zu_timporter3dobject* object);
// Frees the object's lists and their contents, leaving them null.
void zu_importer3d_releaseobject(zu_timporter3dobject* object);

// Gives the current object's vertex and face lists room for that many more
// cells, so that a reader that knows its counts ahead grows them once instead
// of step by step; no cell changes and the lists' counts stay.
void zu_importer3d_objreserve(zu_timporter3d* importer, int32_t nbvertex, int32_t nbface);

// Appends a weight to the object's vertex (the object's weight list made at
// the first weight); nothing for a vertex out of range.
void zu_importer3d_addweight(zu_timporter3dobject* object, int32_t vertex, int32_t weight, const char* name);

// Index of the first material of that name (case ignored), or -1.
int32_t zu_importer3d_findmaterial(zu_timporter3d* importer, const char* name);
// Index of the first object of that name (case ignored), or -1.
int32_t zu_importer3d_findobject(zu_timporter3d* importer, const char* name);

// The render mode of a channel's text (the level editor's names): short
// name, long name, the part before the first "_"; then, for a material's
// first channel, the material's name as a long name and its part before
// "_" as a short name (materialname non-null); mode 2 when nothing matches.
int32_t zu_importer3d_resolverender(const char* render, const char* materialname);

// True when a path given by a script resolves inside the disc root or the
// work root; otherwise prints "<function>() error: path refused: <path>".
bool zu_importer3d_pathallowed(const char* function, const char* path);

// ---- the conversion ----
struct zu_tquatern;
struct zu_twbwindow;

// The working state of one conversion.
struct zu_timporter3dconversion {
    zu_timporter3d* importer;
    zu_tscn3d* scene;
    zu_tquatern* scratch;  // passes the keys
    int32_t error;         // a texture was not found
};

// A progress window over n items: before item i it shows i x 256 / n when
// that differs from the value before; 256 at the end.
class zu_importer3dprogress {
public:
    zu_importer3dprogress(const char* text, int32_t n);
    ~zu_importer3dprogress();
    void item(int32_t i);
    void set(int32_t value);

private:
    zu_twbwindow* window_;
    const char* text_;
    int32_t n_;
};

void zu_importer3d_print(const char* text);
void zu_importer3d_printred(const char* text);
void zu_importer3d_showconsol();
// The scene object i was deleted: the importer objects' indices follow.
void zu_importer3d_sceneobjectdeleted(zu_timporter3d* importer, int32_t index);
// Step 3 alone: the weights resolved, the skinned faces moved to their
// bones (the benchmark times it).
void zu_importer3d_skinning(zu_timporter3dconversion& conversion);
// Steps 0 to 5 (the objects), then 6 to 31 (lights, optimisation, saving).
void zu_importer3d_buildscene(zu_timporter3dconversion& conversion);
void zu_importer3d_finishscene(zu_timporter3dconversion& conversion);
