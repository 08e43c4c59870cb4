// Fifos for scripts: a ring of values with typed push and pop.
//
// A fifo of capacity c holds at most c - 1 values: one slot always stays free
// so that full (write one behind read) and empty (both indexes equal) differ.
// Slots are pointer-wide so that an address survives a push and a pop; the
// int, float and long views store their 32 bits zero-extended and read the
// low 32 bits back, so a float pushed and popped as an int gives its bit
// pattern.
//
// A push into a full fifo or a pop from an empty one is a caller error: in
// debug mode it raises an assertion naming the operation; in every mode the
// push then stores nothing and the pop gives 0 without moving, so the ring is
// never corrupted. A capacity below 1 makes no fifo; a capacity of 1 makes a
// fifo that never holds a value.
//
// Operations take a null fifo as "nothing": 0, 0.0, null or no change.
#pragma once
#include <cstdint>

#include "zu_owner.h"

namespace zu_fifolayout {
constexpr int32_t kSlotSize = sizeof(void*);  // bytes per slot
}

typedef void (*zu_tfifodeletecallback)(void* owner);

struct zu_tfifo {
    void* owner;                            // handed to the delete callback
    zu_tfifodeletecallback deletecallback;
    int32_t ref;                            // signed; 0 at creation
    int32_t nbcell;                         // capacity in slots
    int32_t read;                           // slot of the next value to pop
    int32_t write;                          // slot the next push writes
    uint64_t* slots;                        // nbcell slots, not zero-filled
};

zu_tfifo* zu_fifo_new(int32_t capacity);
// Takes one reference off; below 0 the delete callback runs (owner set) and
// the fifo is released.
void zu_fifo_free(zu_tfifo* fifo);
// zu_fifo_getparentclass, _setparentclass, _addref (answers 0) and _getref.
ZU_OWNER_DECLARATIONS(zu_fifo, zu_tfifo, zu_tfifodeletecallback)

int32_t zu_fifo_getnbcell(zu_tfifo* fifo);      // the capacity
int32_t zu_fifo_getnbusedcell(zu_tfifo* fifo);  // values held
int32_t zu_fifo_getnbfreecell(zu_tfifo* fifo);  // values that can still be pushed

void zu_fifo_pushint(zu_tfifo* fifo, int32_t value);
void zu_fifo_pushfloat(zu_tfifo* fifo, float value);
void zu_fifo_pushlong(zu_tfifo* fifo, int32_t value);
void zu_fifo_pushvoid(zu_tfifo* fifo, void* value);
int32_t zu_fifo_popint(zu_tfifo* fifo);
float zu_fifo_popfloat(zu_tfifo* fifo);
int32_t zu_fifo_poplong(zu_tfifo* fifo);
void* zu_fifo_popvoid(zu_tfifo* fifo);
