// The compression module's script twins (a part of zu_crunch by name, on the
// script floor where the binder lives).
#pragma once

struct zu_tkos;

// Registers zu_crunch_ginstall, zu_crunch_getsize, zu_crunch_pack and
// zu_crunch_unpack in the class (null: the native callback list).
void zu_crunch_ginstall(zu_tkos* klass);
