// STAND-IN for the keyboard module (zu_keyboard): only the key read with its
// push-back and the last key, with the module's final interface, until the
// input devices are built. The file has its own name so that it does not
// collide with the module's own; it goes when the module comes.
//
// A read gives the driver's key when there is one (there is none on this
// console), else the key pushed back for the next read; the pushed-back key is
// then cleared and the result becomes the last key. Only one key can be pushed
// back: a second push replaces the first.
#pragma once
#include <cstdint>

int32_t zu_keyboard_inkey();
void zu_keyboard_outkey(int32_t key);
int32_t zu_keyboard_getlastkey();
void zu_keyboard_setlastkey(int32_t key);
// Program-start state: no key pushed back, last key 0.
void zu_keyboard_reset();
