// Text documents as the files floor sees them.
//
// The text document (zu_ttexteditor) belongs to the window toolkit, which sits
// above this floor: its embedded pictures are bitmaps. Field trees keep one
// nested in their FIEL chunk and the script line readers read lines out of
// one, so the toolkit hands its document operations down through this table
// when it installs. The forwarders below call the table; while none is set
// they do nothing and answer the failure value of their operation (null, 0),
// except that saving still writes an empty ETXT chunk, the stored form of "no
// document", so that a field tree's chunk looks the same either way.
#pragma once
#include <cstdint>

struct zu_ttexteditor;

struct zu_ttexthook {
    zu_ttexteditor* (*create)();
    void (*free)(zu_ttexteditor* document);
    zu_ttexteditor* (*copy)(zu_ttexteditor* document);
    int32_t (*getnbline)(zu_ttexteditor* document);
    void (*getline)(zu_ttexteditor* document, char** text, int32_t* user, int32_t* bitmap, int32_t index);
    void (*insertline)(zu_ttexteditor* document, const char* text, int32_t user, int32_t bitmap, int32_t position);
    zu_ttexteditor* (*loadchunck)(int32_t handle, int32_t limit, int32_t offset);
    void (*savechunck)(zu_ttexteditor* document, int32_t handle);
};

// Sets the table (copied); null removes it.
void zu_texthook_set(const zu_ttexthook* hook);
// 1 while a table is set.
int32_t zu_texthook_isset();
// Program-start state: no table.
void zu_texthook_reset();

zu_ttexteditor* zu_texthook_new();
void zu_texthook_free(zu_ttexteditor* document);
zu_ttexteditor* zu_texthook_copy(zu_ttexteditor* document);
int32_t zu_texthook_getnbline(zu_ttexteditor* document);
// Every output may be null; all of them 0 without a table.
void zu_texthook_getline(zu_ttexteditor* document, char** text, int32_t* user, int32_t* bitmap, int32_t index);
void zu_texthook_insertline(zu_ttexteditor* document, const char* text, int32_t user, int32_t bitmap,
                            int32_t position);
zu_ttexteditor* zu_texthook_loadchunck(int32_t handle, int32_t limit, int32_t offset);
void zu_texthook_savechunck(zu_ttexteditor* document, int32_t handle);
