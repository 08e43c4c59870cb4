// The empty standard header of the program that builds the real one
// (zu_makestdheader): 0 bytes, so loading it does nothing.
#include "zu_kostools_ghz.h"

const uint8_t zu_kostools_ghz[1] = {0};
const int32_t zu_kostools_ghzsize = 0;
