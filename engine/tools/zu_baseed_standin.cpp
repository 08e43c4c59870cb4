// Level editor: the kernel's 3D install through its table, and a STAND-IN
// for the kernel's tree window redraw that the element tools ask for after
// a change, until the kernel's table has a row for it.
#include "zu_baseed_element.h"
#include "zu_eng3d.h"
#include "zu_kestruneimports.h"

void zu_baseed_kernelinstalleng3d()
{
    if (zu_eng3d_isinstalled()) return;
    const zu_tkestruneimports* kernel = zu_kestruneimports_get();
    if (kernel->installeng3d) kernel->installeng3d(0);
    else zu_eng3d_install(0, 4096);
}

// STAND-IN: the tree window is not redrawn.
void zu_baseed_kerneltreerefresh() {}
