// Giving a free-list cell back, shared by the growable arrays and the general
// allocator's size classes.
//
// The allocator takes and gives back its small cells inline rather than
// through the array calls; both must make exactly the same changes (counts,
// reference counts, block lists, the order of both cell lists), so the
// give-back is written once here, with the list operations of zu_list_add and
// zu_list_delete minus their null checks (every pointer here is known).
#pragma once
#include <cstdint>
#include <cstring>

#include "zu_memlayout.h"
#include "zu_sys.h"
#include "zu_xarray.h"

namespace zu_xarraycell {

inline zu_txarraycell* slot_of(void* cell)
{
    return reinterpret_cast<zu_txarraycell*>(static_cast<uint8_t*>(cell) - zu_memlayout::kXarrayCellPrefix);
}

inline void node_push(zu_txarraynode** head, zu_txarraynode* node)
{
    zu_txarraynode* first = *head;
    node->last = nullptr;
    node->next = first;
    if (first) first->last = node;
    *head = node;
}

inline void node_unlink(zu_txarraynode** head, zu_txarraynode* node)
{
    zu_txarraynode* before = node->last;
    zu_txarraynode* after = node->next;
    if (before) before->next = after;
    else *head = after;
    if (after) after->last = before;
}

// Drops one reference of a live cell; the last one puts its slot at the head
// of the free slots. A slot that is already free (a cell given back twice) is
// left alone rather than unlinked from a list it is not on.
inline void give(zu_txarray* x, void* cell)
{
    zu_txarraycell* slot = slot_of(cell);
    if (slot->ref < 0) return;
    slot->ref--;
    x->ref--;
    if (slot->ref >= 0) return;
    if (zu_sys_getdebugmode() != 0) std::memset(cell, zu_memlayout::kXarrayFill, size_t(x->size));
    x->nbcell--;
    x->nbcellmax = x->nbcell;
    zu_txarrayblock* block = slot->block;
    if (--block->nbused == 0) {
        node_unlink(&x->usedblocks, &block->node);
        node_push(&x->emptyblocks, &block->node);
    }
    node_unlink(&x->usedcells, &slot->node);
    node_push(&x->freecells, &slot->node);
}

}  // namespace zu_xarraycell
