// Intrusive doubly linked lists of caller-owned nodes.
//
// A node is embedded in the caller's own record; a list is nothing but a head
// pointer that the caller keeps (the first node, or null when empty). The
// module never allocates, frees or copies: it only rewires links, in constant
// time. "Last" means the previous node, as everywhere in the containers.
//
// The caller guarantees that a node given to an operation is in the list of
// the given head (or, for the adding operations, in no list): membership is
// never checked. Every operation returns at once, changing nothing, when a
// pointer it needs is null; the getters then return null.
#pragma once

struct zu_tlist {
    void* pointer;    // the record that carries the node
    zu_tlist* last;   // previous node, null for the first
    zu_tlist* next;   // following node, null for the final one
};

// Empties the list (the former nodes are left as they are).
void zu_list_init(zu_tlist** head);
void zu_list_setpointer(zu_tlist* node, void* pointer);
void* zu_list_getpointer(const zu_tlist* node);
// Pushes the node at the front.
void zu_list_add(zu_tlist** head, zu_tlist* node);
// Inserts newnode before node (through the head when node is the first).
void zu_list_addlast(zu_tlist** head, zu_tlist* node, zu_tlist* newnode);
// Inserts newnode after node; the head never changes.
void zu_list_addnext(zu_tlist* node, zu_tlist* newnode);
// Unlinks the node; it keeps its own links and pointer until inserted again.
void zu_list_delete(zu_tlist** head, zu_tlist* node);
zu_tlist* zu_list_getlast(const zu_tlist* node);
zu_tlist* zu_list_getnext(const zu_tlist* node);
