// Script registration of the video stream module and its player.
#pragma once

struct zu_tkos;

// Registers the module's 52 twins in the class (null: the native callback list).
void zu_videostream_ginstall(zu_tkos* klass);
