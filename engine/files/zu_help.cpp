#include "zu_help.h"
void zu_help_reset() {}
