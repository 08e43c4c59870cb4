// Script registration of the sound module.
//
// Every twin whose first argument is a sound checks it first: a null sound
// is a script error named "zu_sound" with the twin's line, answered with 0
// (null for the address twins, -1 for free). The editor takes a null sound
// (it then works on a new one), copysound a null source (nothing is copied);
// appendsound and mixsound refuse a null source like a null destination.
// getsample answers the left and right values in its by-reference arguments
// 2 and 3. loadwav and initmusic ask the file's size first: a missing or
// empty file is a script error (null, -1) and nothing is opened.
#pragma once

struct zu_tkos;

// Registers the module's 97 twins in the class (null: the native callback list).
void zu_sound_ginstall(zu_tkos* klass);
