// Host keyboard and wheel: what the input timeline types, holds and turns
// for the engine's keyboard and pointer wheel (the console's USB keyboard
// and a wheel on the pointer).
//
// Typed keys queue in order; every key read (keyboardRead, the driver's key
// read) takes one, 0 when none is waiting. A read does not advance the input
// service: the timeline's keys arrive with the remote read that applies them
// (host_remote.h, inputAdvance), as its other events do. Held keys are a set of codes 0 to 255
// that the back end copies into the engine's key state table at each remote
// step. The wheel of a channel adds up its turns until the channel's next
// wheel take (the back end's remote step of that channel), which hands the
// sum over once.
//
// Codes out of 0 to 255 and channels out of 0 to 3 do nothing (reads answer 0).
#pragma once
#include <cstdint>

namespace host {

constexpr int32_t kKeyCodes = 256;
constexpr size_t kKeyQueueMax = 4096;  // typed keys past this are dropped

// ---- the library side ----

// The next typed key (0: none).
int32_t keyboardRead();
// Whether the key is held (0 or 1).
int32_t keyboardHeld(int32_t code);
// How many times the held set has changed: a reader copies it only when this moves.
uint64_t keyboardHeldChanges();
// The wheel turned on the channel since its last take, handed over once.
int32_t wheelTake(int32_t channel);

// ---- test control (the input timeline drives the same calls) ----

void keyboardType(int32_t code);
void keyboardHold(int32_t code);
void keyboardRelease(int32_t code);
void keyboardReleaseAll();
void wheelTurn(int32_t channel, int32_t amount);

// ---- observation ----

size_t keyboardQueued();

// Back to program start: nothing typed, held or turned.
void keyboardReset();

}  // namespace host
