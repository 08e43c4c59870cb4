// Script registration of the driver. The driver sits below the script
// machine, so its twins live here, on the script floor.
#pragma once

struct zu_tkos;

// Registers the driver's twins in the class (null: the native callback list)
// and answers zu_driver_ginstalldriver (class).
void* zu_driver_ginstall(zu_tkos* klass);
// The console's own registration step: registers nothing more and answers
// the class's facade object (a zu_kos), made when the class has none; null
// for a null class.
void* zu_driver_ginstalldriver(zu_tkos* klass);
