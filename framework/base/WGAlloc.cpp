/*
 * Swaps the primary heap in the constructor and puts the old one back in the destructor, so nested
 * scopes must end in reverse order.
 */
#include "WGAlloc.h"

#include "zu_driver.h"
#include "zu_lowmem.h"

WGDriverHeapScope::WGDriverHeapScope() : m_pPrevious(zu_lowmem::getprimaryheap()), m_bSwitched(false)
{
    if (void* driverHeap = zu_driver::extgetvoid(kWGOptionDriverHeap)) {
        zu_lowmem::setprimaryheap(driverHeap);
        m_bSwitched = true;
    }
}

WGDriverHeapScope::~WGDriverHeapScope()
{
    if (m_bSwitched) zu_lowmem::setprimaryheap(m_pPrevious);
}
