// Script registration of the native callback registry. The registry sits
// below the script machine, so its twins live here, on the script floor.
#pragma once

struct zu_tkos;

// Registers the registry's twins in the class (null: the native callback
// list), then gives native code its chance to register more: every callback
// named "zu_externplugin_ginstallcb" is run with the class in pointer
// parameter slot 0 (extern libraries, which would be asked next, are never
// opened here).
void zu_plugin_ginstall(zu_tkos* klass);
