// The registration of an import table (see zu_toolkitimports.h and its
// neighbours): each zu_<provider>imports.cpp defines its table's set and get
// with ZU_IMPORTS_DEFINE(<provider>).
//
// The registered table is a plain pointer, constant-initialised, so that it is
// in place before any constructor of the program runs. Null removes the
// registration; get never answers null: an all-null table (every row answers
// its failure value) while none is set.
//
// ZU_IMPORTS_DEFINE also enters the table in one list of every table of the
// program (its name, its registered table and its row count), so that a check
// walks them all and a new table cannot be left out of it. Each entry is
// constant-initialised; only its link into the list is made at start-up, by
// its file's own initialiser, before main (nothing reads the list earlier:
// the registrations themselves never go through it). The entry sits in the
// file of the table's set and get, which every provider's link step and every
// reader reference, so a static link keeps it wherever the table is used.
#pragma once
#include <cstdint>

template <class Table>
struct zu_importtable {
    static_assert(sizeof(Table) % sizeof(void*) == 0, "an import table holds only rows");
    static constinit inline const Table* registered = nullptr;
    static constexpr Table none{};
    static constexpr int32_t nbrow = static_cast<int32_t>(sizeof(Table) / sizeof(void*));
    static void set(const Table* table) { registered = table; }
    static const Table* get() { return registered ? registered : &none; }
    // The registered table, null while none is set (an entry's accessor).
    static const void* current() { return registered; }
};

// One table in the list of every import table.
struct zu_timportentry {
    const char* name;              // "zu_<provider>imports"
    const void* (*registered)();   // the registered table (null while none is set)
    int32_t nbrow;                 // its rows, each one function pointer
    const zu_timportentry* next;   // the next entry (null after the last)
};

// Enters the entry in the list (ZU_IMPORTS_DEFINE's initialiser; once each).
void zu_importtable_enter(zu_timportentry* entry);
// The first entry of the list (null while it is empty); the order is the
// start-up order of the tables' files, not a fixed one.
const zu_timportentry* zu_importtable_getfirst();

#define ZU_IMPORTS_DEFINE(provider)                                                                  \
    void zu_##provider##imports_set(const zu_t##provider##imports* table)                            \
    {                                                                                                \
        zu_importtable<zu_t##provider##imports>::set(table);                                         \
    }                                                                                                \
    const zu_t##provider##imports* zu_##provider##imports_get() { return zu_importtable<zu_t##provider##imports>::get(); } \
    namespace {                                                                                      \
    constinit zu_timportentry s_##provider##importentry = {                                          \
        "zu_" #provider "imports", zu_importtable<zu_t##provider##imports>::current,                 \
        zu_importtable<zu_t##provider##imports>::nbrow, nullptr};                                    \
    const bool s_##provider##importentered = (zu_importtable_enter(&s_##provider##importentry), true); \
    }
