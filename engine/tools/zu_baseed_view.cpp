// Level editor: the editor camera's fixed views.
#include "zu_baseed_internal.h"

void zu_baseed_resetview()
{
    ptr_tbaseed.cameraposx = ZU_BASEED_CAMERAX;
    ptr_tbaseed.cameraposy = ZU_BASEED_CAMERAY;
    ptr_tbaseed.cameraposz = ZU_BASEED_CAMERAZ;
    ptr_tbaseed.cameraangx = 0;
    ptr_tbaseed.cameraangy = 0;
    ptr_tbaseed.cameraangz = 0;
    ptr_tbaseed.cursorx = 0.0f;
    ptr_tbaseed.cursory = 0.0f;
    ptr_tbaseed.cursorz = 0.0f;
}
