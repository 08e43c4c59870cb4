// Level editor: what the element tools ask of the kernel, through its table:
// the 3D install and the full redraw of the tree window, the menu bar and one
// editor frame after each change, so that the view behind a dialog shows it.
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

void zu_baseed_kerneltreerefresh()
{
    if (const auto display = zu_kestruneimports_get()->display) display(1);
}
