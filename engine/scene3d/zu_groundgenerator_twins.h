// Script registration of the ground generator.
//
// The module has no handle: only the two ceiling setters refuse a null
// picture, as a script error named "zu_groundgenerator" with the twin's line
// (the slot does not change); the height and ground setters take null as
// "clear the slot". zu_groundgenerator_load and zu_groundgenerator_save take
// a file name; loadchunck answers 0 whatever the chunk held.
#pragma once

struct zu_tkos;

// Registers the module's 18 twins in the class (null: the native callback list).
void zu_groundgenerator_ginstall(zu_tkos* klass);
