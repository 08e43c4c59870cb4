// Script registration of the video stream module and its player.
//
// Every twin whose first argument is a stream or a player checks it first: a
// null one is a script error named "zu_videostream" with the twin's line,
// answered with 0 (null for the address twins); free, close and runplayer
// then do nothing. The picture of setbitmap and the sound of setsound may be
// null: nothing is copied. Twins that exist only for scripts:
// - getsizex, getsizey: the frame bitmap's width or height when the stream
//   has one, else the stored frame size; getsoundfrequency and
//   getsoundstereo alike with the frame sound;
// - the stored fields' getters (methods, quantisation, sizes, file mode,
//   current frame) and the back ends' data pointers;
// - setcurrentframe, setsampleperframe, setnbframe store the value unchecked
//   (the readers compare the current frame with the frame count, so a value
//   past the end only ends the stream); setvideopointer and setsoundpointer
//   store an address;
// - getplayervideostream answers the player's stream.
#pragma once

struct zu_tkos;

// Registers the module's 52 twins in the class (null: the native callback list).
void zu_videostream_ginstall(zu_tkos* klass);
