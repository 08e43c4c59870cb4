// The ground generator: an authoring tool that turns pictures into a scene.
//
// Terrain mode: a height picture gives the ground's relief (R + G + B of a
// pixel, 4 units each, upwards), a ground picture its texture cut into one
// 512 x 512 tile texture per 16 x 16 pixels of the height picture, and an
// optional pair of ceiling pictures a ceiling above it. World mode (flag bit
// 0, the default): the height picture is a floor plan, each light pixel a
// square room cell with floor, ceiling and walls. The result is a new scene
// named "Groundgenerator" with one object; the editor window hands it to the
// level editor as its working scene. The settings (four pictures and the
// flag word) are kept as a GRND chunk, in ".gnd" files.
//
// State: one global record, private to the module (zu_groundgenerator*.cpp).
// The record holds its pictures; the setters never release the picture that
// was in a slot before (zu_groundgenerator_free releases all four).
//
// Decisions:
// - The ground and ceiling ground setters refuse a resize past the picture
//   limit of the bitmap files (ZU_BITMAP_MAXPICTURE raw bytes at the
//   picture's own depth): a red console line, the picture and the slot stay
//   as they were.
// - Terrain generation refuses, with a red console line and no scene, tile
//   textures that would cut more than that limit out of a ground picture.
// - Faces carry their tile's material (ground tiles 0 to T - 1, ceiling
//   tiles T to 2T - 1); in World mode floors and ceilings carry material 0
//   and walls material 1.
// - A GRND bitmap sub-chunk holding an empty BMPK chunk (a null picture when
//   written) reads back as an empty slot without a console line.
// - Saves write a new file that replaces the old one when complete.
// - The editor's paint tool: a picture that comes back other than the one
//   given replaces it (the old one is released); none coming back keeps it.
#pragma once
#include <cstdint>

struct zu_tbitmap;
struct zu_tscn3d;
struct zu_tkos;

constexpr uint32_t ZU_GROUNDGENERATOR_WORLD = 0x1;  // flag bit 0: World mode

// Open at or above this R + G + B, a World mode pixel is a room cell.
constexpr int32_t ZU_GROUNDGENERATOR_OPEN = 384;

struct zu_tgroundgenerator {
    zu_tbitmap* height;         // BHGH
    zu_tbitmap* ground;         // BGRD
    zu_tbitmap* heightceiling;  // BHCL
    zu_tbitmap* groundceiling;  // BGCL
    uint32_t flag;              // FLAG
};

void zu_groundgenerator_install();
void zu_groundgenerator_uninstall();
// Program-start state (nothing released: as the uninstall).
void zu_groundgenerator_reset();
void zu_groundgenerator_free();

zu_tbitmap* zu_groundgenerator_getbitmapheight();
void zu_groundgenerator_setbitmapheight(zu_tbitmap* bitmap);
zu_tbitmap* zu_groundgenerator_getbitmapground();
void zu_groundgenerator_setbitmapground(zu_tbitmap* bitmap);
zu_tbitmap* zu_groundgenerator_getbitmapheightceiling();
void zu_groundgenerator_setbitmapheightceiling(zu_tbitmap* bitmap);
zu_tbitmap* zu_groundgenerator_getbitmapgroundceiling();
void zu_groundgenerator_setbitmapgroundceiling(zu_tbitmap* bitmap);
uint32_t zu_groundgenerator_getflag();
void zu_groundgenerator_setflag(uint32_t flag);

// Reads the GRND chunk found from offset (inside the open chunk, or up to
// size); answers what closing it answers, -1 when it is missing.
int32_t zu_groundgenerator_loadchunck(int32_t file, int32_t size, int32_t offset);
// Writes the record as a GRND chunk; 0.
int32_t zu_groundgenerator_savechunck(int32_t file);
// The file forms: a missing or empty file does nothing.
void zu_groundgenerator_load(const char* name);
void zu_groundgenerator_save(const char* name);

// A new scene built from the record, or null (zu_groundgenerator_generate.cpp).
zu_tscn3d* zu_groundgenerator_generatescn3d();

// The editor window, until it is closed (zu_groundgenerator_window.cpp).
void zu_groundgenerator_launch();
