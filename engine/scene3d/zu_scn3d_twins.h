// Script registration of the scenes.
//
// The script names zu_scn3d_addambientdst and zu_scn3d_mulambientdst run the
// baked-colour operations (zu_scn3d_addambient with three integers,
// zu_scn3d_mulambient with three floats), not the per-frame ones of the same
// names: scripts rely on these names, so they are kept. Every twin checks
// its scene handle, the root queries zu_scn3d_getnbparentobj3d and
// zu_scn3d_getindexedparentobj3d included (the operation checks the index).
#pragma once

struct zu_tkos;

// Registers the scene twins in the class (null: the native callback list).
void zu_scn3d_ginstall(zu_tkos* klass);
