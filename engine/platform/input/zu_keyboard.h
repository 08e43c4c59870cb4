// Keyboard module: a key state table, a key translation table, one key
// pushed back for the next read and the last key read.
//
// The engine's key numbers 0 to 81 go through the translation table to the
// index of the key state table (256 signed bytes) that holds their state; the
// console back end sets the translation to identity at start. The driver's
// key read answers the keys the headless input timeline types (0 when none
// waits), and the back end's remote step writes the keys it holds and lets go
// into the table (1 held, 0 up) when they change; keys pushed back and values
// written into the table reach the readers too.
//
// Installing the keyboard tells the driver that one is in use, which stops
// the pointer emulation from the joysticks.
//
// Getters of input (a key's state, the next key, the last key) that answer a
// non-zero value count as user activity and reset the pointer module's idle
// counter. Keys and indexes out of range read 0 and are not written.
#pragma once
#include <cstdint>

constexpr int32_t ZU_KEYBOARD_KEYS = 82;
constexpr int32_t ZU_KEYBOARD_TABLESIZE = 256;
constexpr int32_t ZU_KEYBOARD_INSTALLED = 1;  // flag bit

struct zu_tkeyboard {
    int32_t flags;
    int32_t pushedkey;  // 0: none
    int32_t lastkey;
    int8_t table[ZU_KEYBOARD_TABLESIZE];
    uint8_t translation[ZU_KEYBOARD_KEYS];
};

void zu_keyboard_install();
void zu_keyboard_uninstall();
int32_t zu_keyboard_isinstalled();
void zu_keyboard_cleartable();
// The key state table (256 bytes) and its entries 0 to 255.
int8_t* zu_keyboard_gettable();
int32_t zu_keyboard_gettablevalue(int32_t index);
void zu_keyboard_settablevalue(int32_t index, int32_t value);
// Translation entry of key 0 to 81 (stored as a byte).
void zu_keyboard_settranslation(int32_t key, int32_t index);
int32_t zu_keyboard_gettranslation(int32_t key);
// State of key 0 to 81 at its translated index, and its store.
int32_t zu_keyboard_getkey(int32_t key);
void zu_keyboard_setkey(int32_t key, int32_t value);
// The next key: the driver's, else the pushed-back one (which is then
// cleared); it becomes the last key.
int32_t zu_keyboard_inkey();
// Pushes a key back for the next read (one only: a second push replaces it).
void zu_keyboard_outkey(int32_t key);
int32_t zu_keyboard_getlastkey();
void zu_keyboard_setlastkey(int32_t key);

// Back to program start: the record zeroed (the driver's keyboard flag is
// the driver's own).
void zu_keyboard_reset();

// Class facade.
class zu_keyboard {
public:
    static void install() { zu_keyboard_install(); }
    static void uninstall() { zu_keyboard_uninstall(); }
    static int32_t isinstalled() { return zu_keyboard_isinstalled(); }
    static void cleartable() { zu_keyboard_cleartable(); }
    static void settranslation(int32_t key, int32_t index) { zu_keyboard_settranslation(key, index); }
};
