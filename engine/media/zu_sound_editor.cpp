// STAND-IN for the sound editor (a modal window tool built with the window
// toolkit): it opens no window and answers as a user who quits at once. The
// editor replaces it.
#include "zu_sound.h"

int32_t zu_sound_editor(zu_tsound*) { return 0; }
zu_tsound* zu_sound_editorload() { return nullptr; }
int32_t zu_sound_editorsave(zu_tsound*) { return 0; }
int32_t zu_sound_editorsaveas(zu_tsound*) { return 0; }
