// The scene converter: scene scripts (.axa) and Wavefront OBJ files read
// into scenes and written from them.
//
// STAND-IN: the converter belongs to the authoring tools and is not built
// yet. Its four entries keep their final interface: the importers answer
// null (no scene) and the exporters write nothing; each records its call
// and the file name it was given (zu_converter3d_standincalls,
// zu_converter3d_standinlast), so the level editor's scene files can be
// tested through them.
#pragma once
#include <cstdint>

struct zu_tscn3d;

// Imports a scene script; the new scene, or null.
zu_tscn3d* zu_converter3d_importaxa(const char* name);
// Imports an OBJ file; the new scene, or null.
zu_tscn3d* zu_converter3d_importobj(const char* name);
// Writes the scene as a scene script.
void zu_converter3d_exportaxa(zu_tscn3d* scene, const char* name);
// Writes the scene as an OBJ file with its material library.
void zu_converter3d_exportobj(zu_tscn3d* scene, const char* name);

// The stand-in's record: the calls of each entry since the last reset
// (0 importaxa, 1 importobj, 2 exportaxa, 3 exportobj) and the last name.
enum : int32_t {
    ZU_CONVERTER3D_IMPORTAXA = 0,
    ZU_CONVERTER3D_IMPORTOBJ,
    ZU_CONVERTER3D_EXPORTAXA,
    ZU_CONVERTER3D_EXPORTOBJ,
    ZU_CONVERTER3D_ENTRIES
};
int32_t zu_converter3d_standincalls(int32_t entry);
const char* zu_converter3d_standinlast();
void zu_converter3d_reset();
