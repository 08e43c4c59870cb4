// The level editor's record and the helpers its files share.
#pragma once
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
// Frees the helper model and sets it null.
void zu_baseed_freehelpermodel();
// The whole value of a project key as an int (0 without the key or a project).
int32_t zu_baseed_projectkeyint(const char* key);
// Frees the precompiled header image, the script sources and the project
// field (freeproject's own part, without the level and the texture cache).
void zu_baseed_freeprojectrecords();
