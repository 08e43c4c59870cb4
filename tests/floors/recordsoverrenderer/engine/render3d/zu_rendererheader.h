// Check fixture: a header of the renderer's floor.
#pragma once
#include "zu_lowrecord.h"
