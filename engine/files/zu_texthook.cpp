/*
 * Keeps one table of function pointers, copied from the caller, and sends each document operation
 * through it. A forwarder tests its own pointer and not whether a table is set, so a partly filled
 * table works and an operation left null gets its fallback.
 */
#include "zu_texthook.h"

#include "zu_filechunck.h"

namespace {
// A copy, so the caller's table need not outlive the call that set it.
zu_ttexthook s_hook{};
bool s_set = false;
}  // namespace

void zu_texthook_set(const zu_ttexthook* hook)
{
    // Kept apart from the pointers: a table whose pointers are all null still counts as set.
    s_set = hook != nullptr;
    s_hook = hook ? *hook : zu_ttexthook{};
}

int32_t zu_texthook_isset() { return s_set ? 1 : 0; }

void zu_texthook_reset() { zu_texthook_set(nullptr); }

zu_ttexteditor* zu_texthook_new() { return s_hook.create ? s_hook.create() : nullptr; }

void zu_texthook_free(zu_ttexteditor* document)
{
    if (s_hook.free) s_hook.free(document);
}

zu_ttexteditor* zu_texthook_copy(zu_ttexteditor* document)
{
    return s_hook.copy ? s_hook.copy(document) : nullptr;
}

int32_t zu_texthook_getnbline(zu_ttexteditor* document) { return s_hook.getnbline ? s_hook.getnbline(document) : 0; }

void zu_texthook_getline(zu_ttexteditor* document, char** text, int32_t* user, int32_t* bitmap, int32_t index)
{
    if (s_hook.getline) {
        s_hook.getline(document, text, user, bitmap, index);
        return;
    }
    // Without a getline operation the outputs are still written, so a caller can test them without
    // initialising them first.
    if (text) *text = nullptr;
    if (user) *user = 0;
    if (bitmap) *bitmap = 0;
}

void zu_texthook_insertline(zu_ttexteditor* document, const char* text, int32_t user, int32_t bitmap,
                            int32_t position)
{
    if (s_hook.insertline) s_hook.insertline(document, text, user, bitmap, position);
}

zu_ttexteditor* zu_texthook_loadchunck(int32_t handle, int32_t limit, int32_t offset)
{
    return s_hook.loadchunck ? s_hook.loadchunck(handle, limit, offset) : nullptr;
}

void zu_texthook_savechunck(zu_ttexteditor* document, int32_t handle)
{
    if (s_hook.savechunck) {
        s_hook.savechunck(document, handle);
        return;
    }
    zu_filechunck_openwrite(handle, "ETXT");
    zu_filechunck_close(handle);
}
