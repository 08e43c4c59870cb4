// Script registration of the skins.
//
// Every twin checks the skin in first place: a null one is a script error
// named "zu_skin" with the twin's line, answered with 0 (name lookups
// included), and zu_skin_initanimblend answers 1.0. Further handles are
// checked where the operation cannot do without them: the world of install,
// uninstall and freescn3d, the world and the scene of setscn3d, the scene
// of insertanim. zu_skin_free and zu_skin_freelod check the skin only (the
// world is optional); the other handles of process, generatelod, cloneanim
// and replaceanim are passed on unchecked. The file twins (load, loadchunck,
// save, savechunck) check nothing: a null world loads nothing and a null
// skin is saved as an empty chunk. zu_skin_updateanim reads its counter from
// argument 3 and writes the kept counter back into it.
#pragma once

struct zu_tkos;

// Registers the module's 52 twins in the class (null: the native callback list).
void zu_skin_ginstall(zu_tkos* klass);
