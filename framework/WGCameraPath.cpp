/*
 * Both steps answer 0 and leave the path's fields untouched.
 */
#include "WGCameraPath.h"

int32_t WGCameraPath::ComputeStep(float) { return 0; }
int32_t WGCameraPath::AdvanceToNextPoint() { return 0; }
