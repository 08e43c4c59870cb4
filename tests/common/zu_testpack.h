// The built-in pack in the tests: mounted as the kernel mounts it, and the
// toolkit installed from it as the kernel installs it.
#pragma once
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_kestrune_filebuffer.h"
#include "zu_winbox.h"

// Mounts the built-in pack: a memory file holding the archive, mounted at 0.
inline zu_tfilevirtual* zu_test_mountpack()
{
    zu_filememory_directinstall(ZU_KESTRUNE_FILEBUFFERNAME, zu_kestrune_filebuffer, zu_kestrune_filebuffersize);
    return zu_filevirtual_insert(ZU_KESTRUNE_FILEBUFFERNAME, 0);
}

inline void zu_test_unmountpack()
{
    zu_filevirtual_delete(zu_filevirtual_getnamedfilevirtual(ZU_KESTRUNE_FILEBUFFERNAME));
    zu_filememory_uninstall(ZU_KESTRUNE_FILEBUFFERNAME);
}

// Installs the toolkit from the built-in pack, which is unmounted again
// afterwards; answers the installation's result (-1 when the pack did not
// mount).
inline int32_t zu_test_installtoolkit()
{
    const int32_t r = zu_test_mountpack() ? zu_winbox_install() : -1;
    zu_test_unmountpack();
    return r;
}
