// The scene converter's shared pieces (zu_converter3d*.cpp only).
#pragma once
#include <cstdint>
#include <vector>

struct zu_tscn3d;
struct zu_timporter3d;

// The name written for a material without a texture bitmap.
constexpr const char* ZU_CONVERTER3D_NULLMATERIAL = "Nullmaterial";

// True when the name (backslashes read as slashes) stays inside the disc and
// work roots; otherwise the red console line "<function>() error: path
// refused: <name>" and false. A null or empty name is refused without a line.
bool zu_converter3d_pathallowed(const char* function, const char* name);
// The name a scene material is written under (see zu_converter3d.h);
// *texture (when given) tells whether it has a bitmap.
const char* zu_converter3d_materialname(zu_tscn3d* scene, int32_t index, bool* texture);
// Reads the whole file of that name (the rule above applied) into bytes:
// the line readers then take each byte from memory. False when the file is
// missing, empty or refused.
bool zu_converter3d_loadtext(const char* function, const char* name, std::vector<uint8_t>* bytes);
// The OBJ file read into a new importer, as zu_converter3d_importobj reads
// it before converting (null when the file is missing or empty).
zu_timporter3d* zu_converter3d_readobj(const char* name);
// The same with every line read the general way (blanks made commas, the
// field tokenizer, the number readers), without the one-pass reading of the
// plain "v", "vt" and "f" lines; the tests compare the two.
zu_timporter3d* zu_converter3d_readobjgeneral(const char* name);
