// Script twins of the video stream module.
// STUB: replaced whole by the twins.
#include "zu_videostream_twins.h"

void zu_videostream_ginstall(zu_tkos*) {}
