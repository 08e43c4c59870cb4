// Level editor: the render modes' names (the renderer's table) and their
// choosers.
#include "zu_baseed_internal.h"
#include "zu_render.h"
#include "zu_winbox.h"

void zu_baseed_getindexedrendershortname(int32_t mode, char* name) { zu_render_getindexedrendershortname(mode, name); }
void zu_baseed_getindexedrendername(int32_t mode, char* name) { zu_render_getindexedrendername(mode, name); }
int32_t zu_baseed_getrendershortnameindex(const char* name) { return zu_render_getrendershortnameindex(name); }
int32_t zu_baseed_getrendernameindex(const char* name) { return zu_render_getrendernameindex(name); }

namespace {

constexpr int32_t kNbRenderMode = 26;

// The 26 names in mode order in the shared list, then "Select shader": the
// position picked is the mode; a cancelled chooser gives mode 0.
int32_t selectrender(void (*getname)(int32_t, char*))
{
    char name[ZU_BASEED_TEXTSIZE];
    for (int32_t mode = 0; mode < kNbRenderMode; ++mode) {
        getname(mode, name);
        zu_winbox_addselect(0, name, 0);
    }
    const int32_t picked = zu_winbox_select("Select shader", nullptr, nullptr, -1, -1, 0);
    return picked < 0 ? 0 : picked;
}

}  // namespace

int32_t zu_baseed_selectshortnamedrender() { return selectrender(zu_render_getindexedrendershortname); }
int32_t zu_baseed_selectnamedrender() { return selectrender(zu_render_getindexedrendername); }
