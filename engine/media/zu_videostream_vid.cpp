// ZUVD files: the engine's own video stream chunk file.
// STUB: replaced whole by the ZUVD back end.
#include "zu_videostream.h"

int32_t zu_videostream_openvid(zu_tvideostream*, const char*, int32_t) { return 0; }
int32_t zu_videostream_readvid(zu_tvideostream*) { return 0; }
int32_t zu_videostream_writevid(zu_tvideostream*) { return 0; }
void zu_videostream_closevid(zu_tvideostream*) {}
