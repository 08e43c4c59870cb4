// Window toolkit: the value-modify dialogs for an integer, a float, a text,
// a password and a 32-bit id mask (see zu_winbox.h).
//
// Each builds its window from the toolkit's resources, runs the blocking
// event step until the user leaves, and writes its local copy back once. The
// password dialog keeps its text out of every printer: the field shows
// masking characters, and its local copy is wiped before it returns.
#include <cstdlib>
#include <cstring>

#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

// Lets the user edit a caller's value in a small window, working on a local copy that the input
// fields point at. Each dialog first looks for a queued answer to its title and, if there is one,
// applies it without opening a window. Otherwise it loops over display and tests until Ok or until
// the window test gives -1, and both of these keep the edit. Cancel brings back the caller's
// value; the integer and float dialogs then close, while the text, password and mask dialogs stay
// open.
constexpr int32_t kWinboxModifyLast = zu_winboxlayout::kTextSize - 1;

// Copies at most kTextSize - 1 characters and always terminates, so the destination needs room for
// kTextSize bytes. A null source gives an empty text.
void winbox_modify_copytext(char* destination, const char* source)
{
    const size_t n = source ? strnlen(source, kWinboxModifyLast) : 0;
    if (n) memmove(destination, source, n);
    destination[n] = 0;
}

// Clears a buffer in a way the compiler keeps.
void wipe(char* buffer, size_t size)
{
    // The buffer is not read again after wiping, so plain stores could be dropped as dead;
    // volatile ones have to be carried out.
    volatile char* p = buffer;
    for (size_t i = 0; i < size; i++) p[i] = 0;
}

zu_twbwindow* makewindow(const char* name, int32_t w, int32_t h, int32_t x, int32_t y)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap(name, w, h, nullptr, ptr_twinbox.color[1].packed,
                                                 ptr_twinbox.color[2].packed, ptr_twinbox.color[3].packed);
    return zu_winbox_windowcreate(name, b, nullptr, 0, x, y);
}

// The name is both the caption and the key that the loops later test, so the two must change
// together. Positions are doubled when the resource is added: 2, 14 becomes pixel 4, 28.
void button(zu_twbwindow* w, const char* name, int32_t x, int32_t y)
{
    zu_winbox_windowcreatebuttonressource(w, name, name, nullptr, x, y, 0, 0, 0);
}

// A queued answer: 1 when one was taken; *ok when it was Ok, with its text.
bool winbox_modify_answered(const char* title, bool* ok, char* text)
{
    // Only 0 means Ok, so the starting value of -1 counts as a refusal.
    int32_t r = -1;
    if (!zu_winbox_answertaketitled(ZU_WINBOX_DIALOG_MODIFY, title, &r, text, zu_winboxlayout::kTextSize)) return false;
    *ok = r == 0;
    return true;
}

float clampfloat(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The text and password dialogs: Cancel reverts the edit and stays open.
void textdialog(const char* title, char* text, int32_t x, int32_t y, bool password)
{
    if (!text) return;
    char local[zu_winboxlayout::kTextSize];
    bool ok = false;
    if (winbox_modify_answered(title, &ok, local)) {
        if (ok) winbox_modify_copytext(text, local);
        wipe(local, sizeof local);
        return;
    }
    winbox_modify_copytext(local, text);
    zu_twbwindow* w = makewindow(title ? title : "", 264, 26, x, y);
    if (password) zu_winbox_windowcreatecharpasswordinputressource(w, "Name", "", 2, 2, 64, local, 0);
    else zu_winbox_windowcreatecharinputressource(w, "Name", "", 2, 2, 64, local, 0);
    button(w, "Ok", 2, 14);
    button(w, "Cancel", 234, 14);
    for (;;) {
        zu_winbox_windowdisplay(w);
        // The result is not needed, as the field was given the address of local.
        zu_winbox_windowtestressource(w, "Name");
        if (zu_winbox_windowtestressource(w, "Ok")) break;
        // Reloads the caller's text, still untouched at this point, and shows it; the loop then
        // goes on.
        if (zu_winbox_windowtestressource(w, "Cancel")) {
            winbox_modify_copytext(local, text);
            zu_winbox_windowdisplay(w);
        }
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    // The window's field points at local, so the window has to go before the function returns.
    zu_winbox_windowkill(w);
    winbox_modify_copytext(text, local);
    wipe(local, sizeof local);
}

}  // namespace

void zu_winbox_modify(const char* title, int32_t* value, int32_t min, int32_t max, int32_t x, int32_t y)
{
    if (!value) return;
    char answer[zu_winboxlayout::kTextSize];
    bool ok = false;
    if (winbox_modify_answered(title, &ok, answer)) {
        // A refused answer leaves the value alone. An accepted one is brought into range: with
        // limits 0 and 10, "25" stores 10.
        if (ok) {
            const int32_t v = zu_str_dectoint(answer);
            *value = v < min ? min : (v > max ? max : v);
        }
        return;
    }
    int32_t local = *value;
    zu_twbwindow* w = makewindow(title ? title : "", 136, 26, x, y);
    zu_winbox_windowcreateintinputressource(w, "Value", "", 2, 2, 32, min, max, &local, 0);
    button(w, "Ok", 3, 14);
    button(w, "Cancel", 106, 14);
    for (;;) {
        if (zu_winbox_windowtestressource(w, "Ok")) break;
        // Cancel leaves the loop with the original value in local, so the common write-back below
        // changes nothing.
        if (zu_winbox_windowtestressource(w, "Cancel")) {
            local = *value;
            zu_winbox_windowdisplay(w);
            break;
        }
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
    *value = local;
}

void zu_winbox_floatmodify(const char* title, float* value, int32_t x, int32_t y, float min, float max)
{
    if (!value) return;
    char text[zu_winboxlayout::kTextSize];
    bool ok = false;
    if (winbox_modify_answered(title, &ok, text)) {
        // Queued text goes through the same parse and clamp as typed text.
        if (ok) *value = clampfloat(zu_str_dectofloat(text), min, max);
        return;
    }
    float local = *value;
    zu_str_floattodec(text, local);
    // The title serves only to match a queued answer; the window itself has a fixed caption.
    zu_twbwindow* w = makewindow("Float modifier", 136, 26, x, y);
    button(w, "Ok", 3, 14);
    button(w, "Cancel", 106, 14);
    zu_winbox_windowcreatecharinputressource(w, "Value", "", 2, 1, 32, text, 0);
    for (;;) {
        if (zu_winbox_windowtestressource(w, "Ok")) break;
        if (zu_winbox_windowtestressource(w, "Cancel")) {
            local = *value;
            zu_winbox_windowdisplay(w);
            break;
        }
        // local follows the text only here. Writing the clamped number back shows the user what
        // was accepted: with limits 0 and 1, typing 3 sets local to 1 and rewrites the field.
        if (zu_winbox_windowtestressource(w, "Value")) {
            local = clampfloat(zu_str_dectofloat(text), min, max);
            zu_str_floattodec(text, local);
        }
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
    *value = local;
}

// The caller's buffer must hold kTextSize bytes, since an edit may fill it up to that size.
void zu_winbox_stringmodify(const char* title, char* text, int32_t x, int32_t y)
{
    textdialog(title, text, x, y, false);
}

// Differs from the plain text dialog only in the kind of field, so the buffer rule is the same.
void zu_winbox_passwordmodify(const char* title, char* text, int32_t x, int32_t y)
{
    textdialog(title, text, x, y, true);
}

void zu_winbox_idmodify(const char* title, uint32_t* mask, int32_t x, int32_t y)
{
    if (!mask) return;
    char answer[zu_winboxlayout::kTextSize];
    bool ok = false;
    if (winbox_modify_answered(title, &ok, answer)) {
        // Base 0 reads the prefix: "0x1F" gives 31, "010" gives 8 and "31" gives 31. Text without
        // a number gives 0.
        if (ok) *mask = uint32_t(strtoul(answer, nullptr, 0));
        return;
    }
    // Check boxes take a signed pointer; the conversions there and back keep all 32 bits.
    int32_t local = int32_t(*mask);
    zu_twbwindow* w = makewindow(title ? title : "", 130, 101, x, y);
    // One box per bit, four to a row. Bit 13 is named "13", sits at x = 2 + 32 * 1 = 34 and y = 2
    // + 10 * 3 = 32, and has mask 8192. Two digits keep the names distinct for lookup.
    for (int32_t n = 0; n < 32; n++) {
        const char name[3] = {char('0' + n / 10), char('0' + n % 10), 0};
        zu_winbox_windowcreatecheckboxressource(w, name, name, 2 + 32 * (n % 4), 2 + 10 * (n / 4), 1u << n, 0,
                                                &local, 0);
    }
    zu_winbox_windowcreatelineressource(w, "Name", "", 2, 83, 128, 0);
    button(w, "Ok", 1, 89);
    button(w, "None", 22, 89);
    button(w, "All", 45, 89);
    button(w, "Invert", 64, 89);
    button(w, "Cancel", 100, 89);
    for (;;) {
        zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtestressource(w, "Ok")) break;
        // Stays true when one of the four buttons below has replaced the whole mask, so that the
        // boxes are redrawn before the next event test.
        bool changed = true;
        if (zu_winbox_windowtestressource(w, "Cancel")) local = int32_t(*mask);
        else if (zu_winbox_windowtestressource(w, "None")) local = 0;
        else if (zu_winbox_windowtestressource(w, "All")) local = -1;
        else if (zu_winbox_windowtestressource(w, "Invert")) local = int32_t(~uint32_t(local));
        else changed = false;
        if (changed) zu_winbox_windowdisplay(w);
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    zu_winbox_windowkill(w);
    *mask = uint32_t(local);
}
