/*
 * Keeps a set of small integers as bits of one word, with a count that every change updates
 * alongside the mask, since GetRandom relies on the two agreeing.
 */
#include "QVIntSet.h"

#include "zu_sys.h"

QVIntSet::QVIntSet() : m_iSize(kQVIntSetMaxSize), m_iCount(0), m_uMask(0) {}

int32_t QVIntSet::SetSize(int32_t size)
{
    if (size > kQVIntSetMaxSize) return 0;
    m_iCount = 0;
    m_uMask = 0;
    m_iSize = size;
    return 1;
}

void QVIntSet::Fill()
{
    m_iCount = 0;
    m_uMask = 0;
    for (int32_t i = 0; i < m_iSize && i < kQVIntSetMaskBits; ++i) {
        m_uMask |= uint32_t(1) << i;
        ++m_iCount;
    }
}

int32_t QVIntSet::Contains(int32_t value) const
{
    // The range test must come first: shifting a 32-bit value by 32 or more, or by a negative
    // amount, is undefined.
    if (value < 0 || value >= m_iSize || value >= kQVIntSetMaskBits) return 0;
    return (m_uMask >> value) & 1u ? 1 : 0;
}

int32_t QVIntSet::Remove(int32_t value)
{
    if (!Contains(value)) return 0;
    m_uMask &= ~(uint32_t(1) << value);
    --m_iCount;
    return 1;
}

int32_t QVIntSet::GetRandom() const
{
    if (m_iCount <= 0) return -1;
    // r is a rank among the members, not a value: with members 1, 2 and 4, r = 2 passes over 1 and
    // 2 and returns 4.
    const int32_t r = zu_sys::getsegmentrandom(0, m_iCount - 1);
    int32_t seen = 0;
    for (int32_t i = 0; i < m_iSize && i < kQVIntSetMaskBits; ++i) {
        if (!((m_uMask >> i) & 1u)) continue;
        if (seen == r) return i;
        ++seen;
    }
    return -1;
}
