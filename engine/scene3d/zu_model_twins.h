// Script registration of the models.
//
// Every twin checks the model in first place: a null one is a script error
// named "zu_model" with the twin's line, answered with 0, and
// zu_model_getnamedgroupanim answers -1. Further handles are checked where
// the operation cannot do without them: the level, model and scene of
// insertskin, the level and model of deleteskin, the scene of insertanim
// and replaceanim. The level comes first in load, insertskin, insertskinlod
// and deleteskin and is the handle checked there; loadchunck checks nothing
// (a null level loads nothing). zu_model_free checks the model only (the
// world is optional); the target of cloneanim, the scene of
// autocol3dcylinder and the field of setfield are passed on unchecked.
// zu_model_getcolcylinder writes height and radius into its by-reference
// arguments 1 and 2.
#pragma once

struct zu_tkos;

// Registers the module's 57 twins in the class (null: the native callback list).
void zu_model_ginstall(zu_tkos* klass);
