/*
 * Holds typed keys, held keys and wheel movement in one static record, written by the input side
 * and read by the consumer. Typed keys leave in order and a wheel's total is emptied by reading
 * it, while a held key stays until released. Typing and holding do not affect each other.
 */
#include "host/host_keyboard.h"

#include <bitset>
#include <deque>

#include "host/host_remote.h"  // kRemoteChannels

namespace host {

namespace {

struct KeyboardState {
    std::deque<int32_t> typed;
    std::bitset<kKeyCodes> held;
    uint64_t heldChanges = 0;
    // Wider than the amounts added, so a sum can be clamped before it overflows.
    int64_t wheel[kRemoteChannels] = {};
};
KeyboardState s_keyboard;

bool validCode(int32_t code) { return code >= 0 && code < kKeyCodes; }
bool validChannel(int32_t channel) { return channel >= 0 && channel < kRemoteChannels; }

}  // namespace

// 0 means nothing is queued, which is why keyboardType refuses code 0.
int32_t keyboardRead()
{
    if (s_keyboard.typed.empty()) return 0;
    const int32_t key = s_keyboard.typed.front();
    s_keyboard.typed.pop_front();
    return key;
}

// The range check must come first: bitset::test throws on an index out of range.
int32_t keyboardHeld(int32_t code) { return validCode(code) && s_keyboard.held.test(size_t(code)) ? 1 : 0; }

uint64_t keyboardHeldChanges() { return s_keyboard.heldChanges; }

int32_t wheelTake(int32_t channel)
{
    if (!validChannel(channel)) return 0;
    const int64_t v = s_keyboard.wheel[channel];
    s_keyboard.wheel[channel] = 0;
    return int32_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

void keyboardType(int32_t code)
{
    // A full queue drops the new key and keeps the older ones.
    if (validCode(code) && code != 0 && s_keyboard.typed.size() < kKeyQueueMax) s_keyboard.typed.push_back(code);
}

void keyboardHold(int32_t code)
{
    if (!validCode(code) || s_keyboard.held.test(size_t(code))) return;
    s_keyboard.held.set(size_t(code));
    ++s_keyboard.heldChanges;
}

void keyboardRelease(int32_t code)
{
    if (!validCode(code) || !s_keyboard.held.test(size_t(code))) return;
    s_keyboard.held.reset(size_t(code));
    ++s_keyboard.heldChanges;
}

// Counts as one change however many keys were down.
void keyboardReleaseAll()
{
    if (s_keyboard.held.none()) return;
    s_keyboard.held.reset();
    ++s_keyboard.heldChanges;
}

void wheelTurn(int32_t channel, int32_t amount)
{
    if (!validChannel(channel)) return;
    const int64_t v = s_keyboard.wheel[channel] + amount;
    // Movement beyond the limit is lost, so turning back counts from the limit.
    s_keyboard.wheel[channel] = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v;
}

size_t keyboardQueued() { return s_keyboard.typed.size(); }

void keyboardReset() { s_keyboard = KeyboardState{}; }

}  // namespace host
