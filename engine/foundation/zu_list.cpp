/*
 * Edits doubly linked lists by rewriting only the links beside the change, and moves the caller's
 * head only when the first node changes.
 */
#include "zu_list.h"

// The module has no state of its own: a list lives entirely in its head and nodes.

void zu_list_init(zu_tlist** head)
{
    if (head) *head = nullptr;
}

void zu_list_setpointer(zu_tlist* node, void* pointer)
{
    if (node) node->pointer = pointer;
}

void* zu_list_getpointer(const zu_tlist* node) { return node ? node->pointer : nullptr; }

void zu_list_add(zu_tlist** head, zu_tlist* node)
{
    if (!head || !node) return;
    // Both links are overwritten, so a node that still holds old ones from zu_list_delete can be
    // pushed as it is.
    node->last = nullptr;
    node->next = *head;
    if (*head) (*head)->last = node;
    *head = node;
}

void zu_list_addlast(zu_tlist** head, zu_tlist* node, zu_tlist* newnode)
{
    if (!head || !node || !newnode) return;
    zu_tlist* before = node->last;
    // A null last marks the front: putting X before A in A, B gives X, A, B. zu_list_add links to
    // *head, not to node, so node must be the first of this very list.
    if (!before) {
        zu_list_add(head, newnode);
        return;
    }
    newnode->last = before;
    newnode->next = node;
    before->next = newnode;
    node->last = newnode;
}

void zu_list_addnext(zu_tlist* node, zu_tlist* newnode)
{
    if (!node || !newnode) return;
    zu_tlist* after = node->next;
    newnode->last = node;
    newnode->next = after;
    node->next = newnode;
    if (after) after->last = newnode;
}

void zu_list_delete(zu_tlist** head, zu_tlist* node)
{
    if (!head || !node) return;
    zu_tlist* before = node->last;
    zu_tlist* after = node->next;
    if (before) {
        before->next = after;
        if (after) after->last = before;
    } else {
        *head = after;
        // The new front needs a null last, because zu_list_addlast and this function recognise the
        // first node by that alone.
        if (after) after->last = nullptr;
    }
}

zu_tlist* zu_list_getlast(const zu_tlist* node) { return node ? node->last : nullptr; }

zu_tlist* zu_list_getnext(const zu_tlist* node) { return node ? node->next : nullptr; }
