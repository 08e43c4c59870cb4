// Keyboard module.
#include "zu_keyboard.h"

#include "zu_driver.h"
#include "zu_dsp.h"
#include "zu_mouse.h"

namespace {

// Holds the keyboard record and answers reads and writes on it. Key numbers reach the state table
// through the translation table, while table indexes address it directly. The next key comes from
// the driver or from the single pushed-back slot, and the flag bit keeps repeated installs and
// uninstalls from reaching the driver.
zu_tkeyboard ptr_tkeyboard;

bool validkey(int32_t key) { return key >= 0 && key < ZU_KEYBOARD_KEYS; }
bool validindex(int32_t index) { return index >= 0 && index < ZU_KEYBOARD_TABLESIZE; }

int32_t keyboard_answer(int32_t value)
{
    if (value != 0) zu_mouse_resetpower();
    return value;
}

}  // namespace

void zu_keyboard_install()
{
    if (ptr_tkeyboard.flags & ZU_KEYBOARD_INSTALLED) return;
    zu_driver_installkeyboard();
    ptr_tkeyboard.flags |= ZU_KEYBOARD_INSTALLED;
}

void zu_keyboard_uninstall()
{
    if (!(ptr_tkeyboard.flags & ZU_KEYBOARD_INSTALLED)) return;
    zu_driver_uninstallkeyboard();
    ptr_tkeyboard.flags &= ~ZU_KEYBOARD_INSTALLED;
}

int32_t zu_keyboard_isinstalled() { return (ptr_tkeyboard.flags & ZU_KEYBOARD_INSTALLED) ? 1 : 0; }

void zu_keyboard_cleartable() { zu_dsp_fill(ptr_tkeyboard.table, 0, ZU_KEYBOARD_TABLESIZE); }

int8_t* zu_keyboard_gettable() { return ptr_tkeyboard.table; }

int32_t zu_keyboard_gettablevalue(int32_t index) { return validindex(index) ? ptr_tkeyboard.table[index] : 0; }

void zu_keyboard_settablevalue(int32_t index, int32_t value)
{
    // The entry is signed, so 255 is stored as -1 and reads back as -1.
    if (validindex(index)) ptr_tkeyboard.table[index] = static_cast<int8_t>(value & 0xFF);
}

void zu_keyboard_settranslation(int32_t key, int32_t index)
{
    if (validkey(key)) ptr_tkeyboard.translation[key] = static_cast<uint8_t>(index & 0xFF);
}

int32_t zu_keyboard_gettranslation(int32_t key) { return validkey(key) ? ptr_tkeyboard.translation[key] : 0; }

int32_t zu_keyboard_getkey(int32_t key)
{
    if (!validkey(key)) return 0;
    // A translation entry is a byte and so stays inside the 256 entries. Until translations are
    // set they are all 0, and every key reads entry 0.
    return keyboard_answer(ptr_tkeyboard.table[ptr_tkeyboard.translation[key]]);
}

void zu_keyboard_setkey(int32_t key, int32_t value)
{
    if (validkey(key)) ptr_tkeyboard.table[ptr_tkeyboard.translation[key]] = static_cast<int8_t>(value & 0xFF);
}

int32_t zu_keyboard_inkey()
{
    int32_t key = zu_driver_inkey();
    if (key == 0) key = ptr_tkeyboard.pushedkey;
    // Cleared even when the driver supplied the key, so a pushed-back key lasts for one read at
    // most.
    ptr_tkeyboard.pushedkey = 0;
    ptr_tkeyboard.lastkey = key;
    return keyboard_answer(key);
}

void zu_keyboard_outkey(int32_t key) { ptr_tkeyboard.pushedkey = key; }

int32_t zu_keyboard_getlastkey() { return keyboard_answer(ptr_tkeyboard.lastkey); }

void zu_keyboard_setlastkey(int32_t key) { ptr_tkeyboard.lastkey = key; }

// The installed flag goes too, without a driver call, so the next install reaches the driver
// again.
void zu_keyboard_reset() { ptr_tkeyboard = zu_tkeyboard{}; }
