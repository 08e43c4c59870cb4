// Check fixture: a header of the scene modules' floor, above the renderer.
#pragma once
#include "zu_rendererheader.h"
