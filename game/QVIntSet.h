// A small set of the integers 0 to size - 1 held in a bit mask, with a random
// draw: the advice planner's bags of set indices, drawn without repetition
// and refilled when empty.
//
// A saved record (inside a profile): plain data, no pointers and no virtual
// operations, 12 bytes in memory; in the save file 16 bytes, a type word
// (written 0) before the three fields, each written big-endian by the
// profile's writer. The fields are public for that writer and its checks.
//
// The size may be up to 64 while the mask holds 32 values: the values 32 and
// above are never members (Fill leaves them out, Remove refuses them), so the
// count always equals the bits set in the mask.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

constexpr int32_t kQVIntSetMaxSize = 64;   // largest size SetSize accepts
constexpr int32_t kQVIntSetMaskBits = 32;  // values the mask can hold

class QVIntSet : public WGAlloc {
public:
    QVIntSet();  // size 64, empty

    // 0 and no change when size is above 64; otherwise empties the set, sets
    // the size and returns 1.
    int32_t SetSize(int32_t size);
    int32_t GetSize() const { return m_iSize; }
    int32_t GetCount() const { return m_iCount; }
    // 1 when the count is 0.
    int32_t IsEmpty() const { return m_iCount == 0 ? 1 : 0; }
    // Every value from 0 to size - 1 that the mask can hold becomes a member.
    void Fill();
    // 0 when the value is out of range or not a member; otherwise removes it
    // and returns 1.
    int32_t Remove(int32_t value);
    // 1 when the value is a member.
    int32_t Contains(int32_t value) const;
    // A member drawn uniformly (zu_sys::getsegmentrandom), or -1 when empty.
    int32_t GetRandom() const;

    // Fields, in declared order.
    int32_t m_iSize;   // the universe is 0 to size - 1, at most 64
    int32_t m_iCount;  // members
    uint32_t m_uMask;  // bit i set when i is a member
};

static_assert(sizeof(QVIntSet) == 12, "QVIntSet holds its three fields only");
