// Class facade of the level editor: no data, no virtual operations; the
// framework reads the render modes' short names through it.
#pragma once
#include <cstdint>

#include "zu_baseed.h"

class zu_baseed {
public:
    // The mode (0-25) whose short name equals the text, case ignored; -1 when none.
    static int32_t getrendershortnameindex(char* name) { return zu_baseed_getrendershortnameindex(name); }
};
