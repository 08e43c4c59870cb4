// The video player.
// STUB: replaced whole by the player.
#include "zu_videostream.h"

zu_tvideoplayer* zu_videostream_newplayer(zu_tvideostream*, int32_t) { return nullptr; }
void zu_videostream_setplayeraudiostream(zu_tvideoplayer*, const char*) {}
int32_t zu_videostream_streamplayer(zu_tvideoplayer*) { return 0; }
void zu_videostream_runplayer(zu_tvideoplayer*) {}
void zu_videostream_freeplayer(zu_tvideoplayer*) {}
