// Taking a free-list cell and giving it back, shared by the growable arrays
// and the general allocator's size classes.
//
// The allocator takes and gives back its small cells inline rather than
// through the array calls; both must make exactly the same changes (counts,
// reference counts, block lists, the order of both cell lists), so the take
// and the give-back are written once here, with the list operations of
// zu_list_add and zu_list_delete minus their null checks (every pointer here
// is known). A cell in use holds a reference of its array: the array's count
// goes up with each cell taken and down with each given back.
#pragma once
#include <cstdint>
#include <cstring>

#include "zu_memlayout.h"
#include "zu_owner.h"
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

// Takes the slot at the head of the free slots (there is one) for a new live
// cell: off the free slots, its block among the used blocks once it holds a
// cell. The slot is left on no list: the caller links it among the cells in
// use where the cell goes, and clears the cell.
inline zu_txarraycell* take(zu_txarray* x)
{
    zu_txarraynode* node = x->freecells;
    auto* slot = static_cast<zu_txarraycell*>(node->pointer);
    zu_txarrayblock* block = slot->block;
    slot->ref = 0;
    x->nbcell++;
    x->nbcellmax = x->nbcell;
    zu_owner_addref(x);
    if (++block->nbused == 1) {
        node_unlink(&x->emptyblocks, &block->node);
        node_push(&x->usedblocks, &block->node);
    }
    node_unlink(&x->freecells, node);
    return slot;
}

// Drops one reference of a live cell; the last one puts its slot at the head
// of the free slots. A slot that is already free (a cell given back twice) is
// left alone rather than unlinked from a list it is not on.
inline void give(zu_txarray* x, void* cell)
{
    zu_txarraycell* slot = slot_of(cell);
    if (slot->ref < 0) return;
    slot->ref--;
    zu_owner_release(x);  // a cell's reference never destroys the array: its free does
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
