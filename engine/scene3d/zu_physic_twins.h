// Script registration of the per-actor physics.
#pragma once

struct zu_tkos;

// Registers the module's 15 twins in the class (null: the native callback
// list). A null physics object (or level, for zu_physic_install) is a script
// error named "zu_physic" with the twin's line, answered with 0 (0.0 for
// zu_physic_getgravity). zu_physic_setactor takes a null actor: it detaches.
void zu_physic_ginstall(zu_tkos* klass);
