// Projectiles: short-lived actors that scripts launch at run time (bullets,
// thrown objects, spells). A projectile is an actor record in a cell of the
// installed level's projectile list, driven by its own script class through
// three labels: install (run once at creation), manage (run by the level's
// frame) and uninstall (run when it is deleted). The level makes the list at
// its start, manages and removes the projectiles its frame finds marked for
// deletion (actor flag 0x2), and uninstalls the ones left at its stop
// (zu_base.h). Scripts reach the module through its three twins.
//
// A projectile's class variables are kept between runs in a cell of the
// level's projectile snapshot list, whose cells the level sizes at its
// start for the largest class carrying the label "base::classprojectile".
//
// Decisions of this module:
// - Without an installed level (or before its start has made the projectile
//   list) creation gives null and touches nothing.
// - A class whose variables need more than the snapshot cells hold (0 bytes
//   when no class carries "base::classprojectile") is refused: null and a
//   console line, nothing created.
// - Arguments are pushed for the install label only when it is one of the
//   class's instructions, so a label of -1 leaves nothing on the script data
//   stack; the variables are still saved into the snapshot cell.
// - The projectile's model index is the one it was created with, its
//   display labels (2D, 3D, memory card) are -1.
// - Deleting a projectile already marked does nothing: its uninstall label
//   ran at the first deletion.
#pragma once
#include <cstdint>

struct zu_tactor;
struct zu_tkos;

// The new projectile of the installed level's model at the index, at the
// position and angles (8192 a turn), or null. The class may be null (no
// script: nothing runs, no snapshot); labels are instruction indices of the
// class (zu_kos_getlabeladress), -1 for none.
zu_tactor* zu_projectile_create(int32_t model, zu_tkos* klass, int32_t labelinstall, int32_t labeluninstall,
                                int32_t labelmanage, float x, float y, float z, int32_t ax, int32_t ay, int32_t az);
// Restores the class's variables from the snapshot, runs the uninstall
// label and marks the projectile for removal by the level's frame.
void zu_projectile_delete(zu_tactor* projectile);
// Registers the module's three twins in the class (null: the native
// callback list): zu_projectile_ginstall, zu_projectile_create and
// zu_projectile_delete. Refuses a null class argument from a script.
void zu_projectile_ginstall(zu_tkos* klass);
