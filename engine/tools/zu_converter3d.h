// The scene converter: scene scripts (".axa") and Wavefront OBJ files read
// into scenes through the 3D importer, and scenes written as either.
//
// A scene script is a text file of one call per line: a keyword, then its
// arguments in parentheses (or after a blank), separated by commas, as in
//   material_channel('wood.tga','gm_texture',255,255,255,255)
// The reader (zu_converter3d_preimportaxa) fills a new importer, one importer
// operation per line, from the "axa_start" line to "axa_end" or the end of
// the file; zu_converter3d_importaxa converts that importer into a scene. The
// line rules (zu_converter3d_axaline): lines of at most 511 bytes (a longer
// one reads on as the next line), carriage returns and zero bytes dropped,
// tabs read as blanks; the keyword compared without regard to case; blanks
// outside quotes dropped wherever they stand ("1 2" reads "12"); commas in a
// row one separator; single or double quotes around a text, the quote written
// twice standing for one; "#", ";", "//" and "/*" outside quotes end the line
// (a ")" in front of such a comment stays in the last argument); after
// "keyword(" the line must end with ")", which is removed, else its last
// argument reads empty. Unknown keywords, blank and comment lines are ignored
// without a message; integers read with zu_str_dectoint, floats with
// zu_str_dectofloat.
//
// The writers: zu_converter3d_exportaxa writes every import option with one
// fixed value, every material with fixed options, every object with its
// name, pivot, flags, points and faces (as fans of triangles) so that the
// script imports again; zu_converter3d_exportobj writes points, texture
// coordinates, groups and material names (no material library).
//
// Decisions of this module:
// - Texts are written between double quotes with a quote inside doubled, so
//   the reader gives the same text back.
// - A material without a texture bitmap, and a face whose material names no
//   material of the scene, are written as the material "Nullmaterial" with an
//   empty texture file (a face channel's texture is left empty), so the
//   script imports again without a missing texture.
// - The OBJ export writes a texture coordinate u, v as u / 256 and
//   1 - v / 256, which the import's u x 256 and (1 - v) x 256 undo.
// - OBJ import: a corner "a//n" reads as vertex a without a texture
//   coordinate (the tokenizer would take "//" for a comment); a face read
//   while no vertex is known is skipped; a corner without a texture
//   coordinate to name reads (0, 0).
// - Paths that scripts name ("scene_mergescene", the target files, the
//   script read beside an OBJ file, the script itself) must stay inside the
//   disc and work roots: any other is refused with the red console line
//   "<operation>() error: path refused: <path>" (the importer's form) and
//   the line or the call does nothing.
// - The writers replace the file through the file layer's replace mode: a
//   file that cannot be written leaves the old one as it was.
#pragma once
#include <cstdint>

struct zu_tscn3d;
struct zu_tkos;
struct zu_timporter3d;

// Reads a scene script into a new importer (owned by the caller); null when
// the file is missing or empty, its name is refused or it has no
// "axa_start" line.
zu_timporter3d* zu_converter3d_preimportaxa(const char* name);
// Reads a scene script, converts it and frees the importer; the new scene
// (owned by the caller), or null.
zu_tscn3d* zu_converter3d_importaxa(const char* name);
// Writes the scene as a scene script; a null scene writes nothing.
void zu_converter3d_exportaxa(zu_tscn3d* scene, const char* name);
// Imports an OBJ file (with the scene script name + ".axa" beside it when
// there is one); the new scene (owned by the caller), or null when the file
// is missing or empty.
zu_tscn3d* zu_converter3d_importobj(const char* name);
// Writes the scene's objects as an OBJ file; a null scene writes nothing.
void zu_converter3d_exportobj(zu_tscn3d* scene, const char* name);
// Registers the module's six script operations in the class (null: the
// native callback list).
void zu_converter3d_ginstall(zu_tkos* klass);

// ---- the line reader, shared by the reader, its tests and benchmarks ----

// One scene script line split into its keyword (folded to lower case) and
// its arguments, numbered from 1.
constexpr int32_t ZU_CONVERTER3D_MAXARG = 256;
struct zu_tconverter3dline {
    char keyword[512];
    int32_t nbarg;
    int16_t start[ZU_CONVERTER3D_MAXARG + 1];  // offsets of the arguments in text
    char text[1024];                           // the arguments, each with its terminator
};
// Splits a line (at most 511 characters are read); false for a line without
// a keyword (blank or comment).
bool zu_converter3d_axaline(zu_tconverter3dline* out, const char* line);
// Argument n (from 1) of a split line; "" when it is not written.
const char* zu_converter3d_axaarg(const zu_tconverter3dline* line, int32_t n);
