// Video stream back ends besides ZUVD: picture sequences, WAV sound, the
// "snd" and "avi" names and the plug-ins.
// STUB: replaced whole by the sequence back ends.
#include "zu_videostream.h"

int32_t zu_videostream_openbitmap(zu_tvideostream*, const char*, const char*, int32_t) { return 0; }
int32_t zu_videostream_readbitmap(zu_tvideostream*) { return -1; }
int32_t zu_videostream_writebitmap(zu_tvideostream*) { return -1; }
void zu_videostream_closebitmap(zu_tvideostream*) {}
int32_t zu_videostream_openwav(zu_tvideostream*, const char*, int32_t) { return 0; }
int32_t zu_videostream_readwav(zu_tvideostream*) { return 0; }
int32_t zu_videostream_writewav(zu_tvideostream*) { return -1; }
void zu_videostream_closewav(zu_tvideostream*) {}
int32_t zu_videostream_opensnd(zu_tvideostream*, const char*, int32_t) { return 0; }
int32_t zu_videostream_readsnd(zu_tvideostream*) { return 0; }
int32_t zu_videostream_writesnd(zu_tvideostream*) { return -1; }
void zu_videostream_closesnd(zu_tvideostream*) {}
int32_t zu_videostream_openavi(zu_tvideostream*, const char*, int32_t) { return 0; }
int32_t zu_videostream_readavi(zu_tvideostream*) { return -1; }
int32_t zu_videostream_writeavi(zu_tvideostream*) { return -1; }
void zu_videostream_closeavi(zu_tvideostream*) {}
int32_t zu_videostream_openplugin(zu_tvideostream*, const char*, const char*, int32_t) { return 0; }
int32_t zu_videostream_callplugin(zu_tvideostream*, int32_t) { return 0; }
