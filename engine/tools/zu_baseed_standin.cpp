// Level editor: STAND-IN for the editing display and the kernel's rows that
// the element tools call, until the display loop (zu_baseed_installdisplay,
// zu_baseed_display, zu_baseed_uninstalldisplay) and the kernel's 3D
// install and tree window redraw rows of zu_kestruneimports are built. The
// display here only keeps the edit mode and the cameras as the real one
// does (the level is not installed and nothing is drawn); the 3D install
// is the kernel's without its option reads.
#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_eng3d.h"
#include "zu_screen.h"

void zu_baseed_installdisplay(zu_tbase* level)
{
    ptr_tbaseed.editmode = ZU_BASEED_EDITDISPLAY;
    if (!level) return;
    const zu_tbaseed& e = ptr_tbaseed;
    zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
    zu_base_setcameraang(level, e.cameraangx, e.cameraangy, e.cameraangz);
}

void zu_baseed_display(zu_tbase*) {}

void zu_baseed_uninstalldisplay(zu_tbase* level)
{
    if (level) {
        zu_tbaseed& e = ptr_tbaseed;
        zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
        zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
    }
    ptr_tbaseed.editmode = ZU_BASEED_EDITNONE;
}

void zu_baseed_kernelinstalleng3d()
{
    if (zu_eng3d_isinstalled()) return;
    zu_eng3d_install(0, 0);
    zu_eng3d_setclipping(0, zu_screen_getsizex() - 1, 0, zu_screen_getsizey() - 1, 32767);
}

void zu_baseed_kerneltreerefresh() {}
