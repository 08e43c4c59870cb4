/*
 * Keeps a ring of 64-bit slots shared by typed push and pop functions. Each typed push turns its
 * value into slot bits and goes through push, which stores at the write index; each typed pop goes
 * through pop, which takes from the read index. The two indexes are the whole state of the ring,
 * and the used and free counts are worked out from them.
 */
#include "zu_fifo.h"

#include <cstring>

#include "zu_mem.h"
#include "zu_owner.h"
#include "zu_sys.h"

namespace {

constexpr const char* kFifoSource = "zu_fifo";

// Wraps to 0 after the last slot; with a capacity of 1 it gives 0 each time, so such a ring is
// full from the start.
int32_t nextindex(const zu_tfifo* f, int32_t i) { return i + 1 >= f->nbcell ? 0 : i + 1; }

bool isfull(const zu_tfifo* f) { return nextindex(f, f->write) == f->read; }

void push(zu_tfifo* f, uint64_t bits, const char* message)
{
    if (!f) return;
    if (isfull(f)) {
        if (zu_sys_getdebugmode() != 0) zu_sys_assert(message, kFifoSource, __LINE__);
        return;
    }
    f->slots[f->write] = bits;
    f->write = nextindex(f, f->write);
}

bool pop(zu_tfifo* f, uint64_t* bits, const char* message)
{
    *bits = 0;
    // The zero stored above lets the int, long and address pops ignore the result on failure.
    if (!f) return false;
    if (f->read == f->write) {
        if (zu_sys_getdebugmode() != 0) zu_sys_assert(message, kFifoSource, __LINE__);
        return false;
    }
    *bits = f->slots[f->read];
    f->read = nextindex(f, f->read);
    return true;
}

// Copies the bit pattern instead of converting the value: 1.0f gives 0x3F800000, with the upper 32
// bits zero.
uint64_t floatbits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

zu_tfifo* zu_fifo_new(int32_t capacity)
{
    // The product is taken in 64 bits so that it cannot wrap before the test, which keeps the
    // 32-bit size below exact.
    if (capacity < 1 || static_cast<uint64_t>(capacity) * zu_fifolayout::kSlotSize > 0xFFFFFFFFu) return nullptr;
    auto* f = static_cast<zu_tfifo*>(zu_mem_clearallocdebug(sizeof(zu_tfifo), kFifoSource, __LINE__));
    if (!f) return nullptr;
    f->slots = static_cast<uint64_t*>(
        zu_mem_allocdebug(static_cast<uint32_t>(capacity) * zu_fifolayout::kSlotSize, kFifoSource, __LINE__));
    if (!f->slots) {
        zu_mem_deallocdebug(f, kFifoSource, __LINE__);
        return nullptr;
    }
    f->nbcell = capacity;
    return f;
}

void zu_fifo_free(zu_tfifo* f)
{
    if (!zu_owner_release(f)) return;
    // The callback runs while the fifo's own memory still exists, since the owner and callback are
    // read from it.
    zu_owner_notify(f);
    zu_mem_deallocdebug(f->slots, kFifoSource, __LINE__);
    zu_mem_deallocdebug(f, kFifoSource, __LINE__);
}

// zu_fifo_getparentclass, _setparentclass, _addref and _getref.
ZU_OWNER_OPERATIONS(zu_fifo, zu_tfifo, zu_tfifodeletecallback)

int32_t zu_fifo_getnbcell(zu_tfifo* f) { return f ? f->nbcell : 0; }

int32_t zu_fifo_getnbusedcell(zu_tfifo* f)
{
    if (!f || f->read == f->write) return 0;
    if (f->read < f->write) return f->write - f->read;
    // The values wrap past the end: with 4 slots, read 3 and write 1, this gives 1 + 4 - 3 = 2.
    return f->write + f->nbcell - f->read;
}

int32_t zu_fifo_getnbfreecell(zu_tfifo* f)
{
    if (!f) return 0;
    if (f->read == f->write) return f->nbcell - 1;
    // The extra 1 is the slot kept free: with 4 slots, read 1 and write 3, this is -3, and adding
    // 4 leaves 1.
    int32_t n = f->read - f->write - 1;
    if (f->read < f->write) n += f->nbcell;
    return n;
}

// The cast through uint32_t prevents sign extension, so -1 is stored as 0x00000000FFFFFFFF.
void zu_fifo_pushint(zu_tfifo* f, int32_t v) { push(f, static_cast<uint32_t>(v), "zu_fifo_pushint() error!"); }
void zu_fifo_pushfloat(zu_tfifo* f, float v) { push(f, floatbits(v), "zu_fifo_pushfloat() error!"); }
void zu_fifo_pushlong(zu_tfifo* f, int32_t v) { push(f, static_cast<uint32_t>(v), "zu_fifo_pushlong() error!"); }

void zu_fifo_pushvoid(zu_tfifo* f, void* v)
{
    push(f, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v)), "zu_fifo_pushvoid() error!");
}

int32_t zu_fifo_popint(zu_tfifo* f)
{
    uint64_t b;
    pop(f, &b, "zu_fifo_popint() error!");
    return static_cast<int32_t>(static_cast<uint32_t>(b));
}

float zu_fifo_popfloat(zu_tfifo* f)
{
    uint64_t b;
    if (!pop(f, &b, "zu_fifo_popfloat() error!")) return 0.0f;
    const uint32_t low = static_cast<uint32_t>(b);
    float v;
    std::memcpy(&v, &low, sizeof v);
    return v;
}

int32_t zu_fifo_poplong(zu_tfifo* f)
{
    uint64_t b;
    pop(f, &b, "zu_fifo_poplong() error!");
    return static_cast<int32_t>(static_cast<uint32_t>(b));
}

void* zu_fifo_popvoid(zu_tfifo* f)
{
    uint64_t b;
    pop(f, &b, "zu_fifo_popvoid() error!");
    return reinterpret_cast<void*>(static_cast<uintptr_t>(b));
}
