// The pack builder makes the built-in pack, so it cannot hold it: the kernel
// it links (through the module table) gets an empty one, which it never
// mounts here.
#include "zu_kestrune_filebuffer.h"

const uint8_t zu_kestrune_filebuffer[1] = {0};
const int32_t zu_kestrune_filebuffersize = 0;
