// Operand reads and writes of the interpreter (private to engine/script).
//
// An operand is a constant (negative kind: its int, float or address form),
// a variable (kind 0 or more: the slot its address value points at, read by
// the variable's value type held in the int value), or, with an access code
// of 1 to 13, a typed memory cell at base + offset, the base being the
// constant's address or the variable's value. A null base reads 0 and takes
// no write.
#pragma once
#include "zu_kos_internal.h"
#include "zu_sys.h"

inline bool kosmemory(const zu_tkosparam* p) { return static_cast<uint32_t>(p->access - 1) < 13u; }
inline uint64_t* kosslot(const zu_tkosparam* p) { return reinterpret_cast<uint64_t*>(p->address); }

// The base address of a memory access.
inline void* kosbase(const zu_tkosparam* p)
{
    const uintptr_t a = p->kind >= 0 ? kostypedaddress(p->intvalue, *kosslot(p)) : p->address;
    return reinterpret_cast<void*>(a);
}

// A typed value: what a memory cell read gives.
struct zu_tkosvalue {
    int32_t type;
    uint64_t slot;
};

zu_tkosvalue kosmemread(const zu_tkosparam* p, bool longread);
void kosmemwrite(const zu_tkosparam* p, zu_tkosvalue value, bool longwrite);

// The value type of the constant kinds, indexed by -kind (1 to 17).
extern const int8_t kosconstanttype[18];
// The value type of the access codes 1 to 13, indexed by code.
extern const int8_t kosaccesstype[14];

inline int32_t kostype(const zu_tkosparam* p)
{
    if (kosmemory(p)) return kosaccesstype[p->access];
    if (p->kind >= 0) return p->intvalue;
    return p->kind >= -17 ? kosconstanttype[-p->kind] : ZU_KOS_TYPE_INT;
}

inline int32_t kosgetint(const zu_tkosparam* p)
{
    if (!kosmemory(p)) return p->kind >= 0 ? kostypedint(p->intvalue, *kosslot(p)) : p->intvalue;
    const zu_tkosvalue v = kosmemread(p, false);
    return kostypedint(v.type, v.slot);
}

inline float kosgetfloat(const zu_tkosparam* p)
{
    if (!kosmemory(p)) return p->kind >= 0 ? kostypedfloat(p->intvalue, *kosslot(p)) : p->floatvalue;
    const zu_tkosvalue v = kosmemread(p, false);
    return kostypedfloat(v.type, v.slot);
}

inline uintptr_t kosgetaddress(const zu_tkosparam* p)
{
    if (!kosmemory(p)) return p->kind >= 0 ? kostypedaddress(p->intvalue, *kosslot(p)) : p->address;
    const zu_tkosvalue v = kosmemread(p, false);
    return kostypedaddress(v.type, v.slot);
}

// The long read: the address form cut to 32 bits (4 bytes through access code 3).
inline int32_t kosgetlong(const zu_tkosparam* p)
{
    if (!kosmemory(p)) return kosintofaddress(p->kind >= 0 ? kostypedaddress(p->intvalue, *kosslot(p)) : p->address);
    const zu_tkosvalue v = kosmemread(p, true);
    return kosintofaddress(kostypedaddress(v.type, v.slot));
}

inline void kossetint(zu_tkosparam* p, int32_t v)
{
    if (!kosmemory(p)) {
        if (p->kind >= 0) kosslotofint(p->intvalue, v, kosslot(p));
        return;
    }
    kosmemwrite(p, {ZU_KOS_TYPE_INT, kosfromint(v)}, false);
}

inline void kossetfloat(zu_tkosparam* p, float f)
{
    if (!kosmemory(p)) {
        if (p->kind >= 0) kosslotoffloat(p->intvalue, f, kosslot(p));
        return;
    }
    kosmemwrite(p, {ZU_KOS_TYPE_FLOAT, kosfromfloat(f)}, false);
}

inline void kossetaddress(zu_tkosparam* p, uintptr_t a)
{
    if (!kosmemory(p)) {
        if (p->kind >= 0) kosslotofaddress(p->intvalue, a, kosslot(p));
        return;
    }
    kosmemwrite(p, {ZU_KOS_TYPE_ADDRESS, uint64_t(a)}, false);
}

inline void kossetlong(zu_tkosparam* p, int32_t v)
{
    if (!kosmemory(p)) {
        if (p->kind >= 0) kosslotofaddress(p->intvalue, kosaddressofint(v), kosslot(p));
        return;
    }
    kosmemwrite(p, {ZU_KOS_TYPE_ADDRESS, uint64_t(kosaddressofint(v))}, true);
}

// Fills a data-stack entry from the operand in its own type; a variable of
// another value type leaves the entry as it was.
inline void kosputstack(zu_tkosdata* entry, const zu_tkosparam* p)
{
    switch (kostype(p)) {
    case ZU_KOS_TYPE_INT: entry->type = ZU_KOS_TYPE_INT; entry->value = kosfromint(kosgetint(p)); break;
    case ZU_KOS_TYPE_FLOAT: entry->type = ZU_KOS_TYPE_FLOAT; entry->value = kosfromfloat(kosgetfloat(p)); break;
    case ZU_KOS_TYPE_ADDRESS: entry->type = ZU_KOS_TYPE_ADDRESS; entry->value = kosgetaddress(p); break;
    default: break;
    }
}

// Writes a typed value into an operand in the operand's own conversion.
inline void kossetvalue(zu_tkosparam* p, int32_t type, uint64_t slot)
{
    switch (type) {
    case ZU_KOS_TYPE_INT: kossetint(p, kosslotint(slot)); break;
    case ZU_KOS_TYPE_FLOAT: kossetfloat(p, kosslotfloat(slot)); break;
    case ZU_KOS_TYPE_ADDRESS: kossetaddress(p, uintptr_t(slot)); break;
    default: break;
    }
}
