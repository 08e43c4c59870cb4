// The registration of an import table (see zu_toolkitimports.h and its
// neighbours): each zu_<provider>imports.cpp defines its table's set and get
// with ZU_IMPORTS_DEFINE(<provider>).
//
// The registered table is a plain pointer, constant-initialised, so that it is
// in place before any constructor of the program runs. Null removes the
// registration; get never answers null: an all-null table (every row answers
// its failure value) while none is set.
#pragma once

template <class Table>
struct zu_importtable {
    static constinit inline const Table* registered = nullptr;
    static constexpr Table none{};
    static void set(const Table* table) { registered = table; }
    static const Table* get() { return registered ? registered : &none; }
};

#define ZU_IMPORTS_DEFINE(provider)                                                                  \
    void zu_##provider##imports_set(const zu_t##provider##imports* table)                            \
    {                                                                                                \
        zu_importtable<zu_t##provider##imports>::set(table);                                         \
    }                                                                                                \
    const zu_t##provider##imports* zu_##provider##imports_get() { return zu_importtable<zu_t##provider##imports>::get(); }
