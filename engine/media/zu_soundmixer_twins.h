// Script registration of the software voice mixer.
//
// Init and allocvoice answer an address, every other twin an int (0 for the
// operations without a result). getvoicestate takes the voice as argument 0
// and writes the six outputs back into arguments 1 to 6. The registration
// twin refuses a null class as a script error named "zu_soundmixer".
#pragma once

struct zu_tkos;

// Registers the mixer's 18 twins in the class (null: the native callback list).
void zu_soundmixer_ginstall(zu_tkos* klass);
