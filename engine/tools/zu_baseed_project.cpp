// Level editor: freeing and closing the project, its working directory.
#include <cstring>

#include "zu_array.h"
#include "zu_baseed_internal.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_wbtexteditor.h"

void zu_baseed_freeprojectrecords()
{
    if (ptr_tbaseed.pchdata) zu_mem_deallocdebug(ptr_tbaseed.pchdata, kBaseedSource, __LINE__);
    ptr_tbaseed.pchdata = nullptr;
    ptr_tbaseed.pchsize = 0;
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        zu_tbaseedbasic& b = ptr_tbaseed.basic[i];
        if (b.texteditor) zu_winbox_texteditorfree(b.texteditor);
        if (b.object) zu_mem_deallocdebug(b.object, kBaseedSource, __LINE__);
    }
    zu_array_freedebug(&ptr_tbaseed.nbbasic, reinterpret_cast<void**>(&ptr_tbaseed.basic), kBaseedSource, __LINE__);
    ptr_tbaseed.nbbasic = 0;
    ptr_tbaseed.basic = nullptr;
    if (ptr_tbaseed.projectfield) zu_field_free(ptr_tbaseed.projectfield);
    ptr_tbaseed.projectfield = nullptr;
}

void zu_baseed_freeproject()
{
    zu_baseed_freeprojectrecords();
    zu_baseed_freehelpermodel();
    ptr_tbaseed.basefilename[0] = 0;
    memset(ptr_tbaseed.password, 0, sizeof ptr_tbaseed.password);
    zu_baseed_freebase();
    ptr_tbaseed.workingdirectory[0] = 0;
    zu_material3d_setcachedtexturememory(0);
    zu_material3d_setcachedtexturedirectory("");
}

// STAND-IN: the save question needs the project file; until it is built the
// project is freed without it.
void zu_baseed_closeproject() { zu_baseed_freeproject(); }

void zu_baseed_projectgotoworkingdirectory()
{
    if (ptr_tbaseed.workingdirectory[0]) zu_driver_setcurrentdirectory(ptr_tbaseed.workingdirectory);
}

int32_t zu_baseed_projectkeyint(const char* key)
{
    return ptr_tbaseed.projectfield ? zu_field_getnamedkeyint(ptr_tbaseed.projectfield, key, 0) : 0;
}
