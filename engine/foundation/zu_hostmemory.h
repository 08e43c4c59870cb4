// zu_hostmemory: a standard allocator over the C library's heap.
//
// For the engine's own lists that live longer than one life of the driver
// (registration tables, scratch kept between calls) and for the heap
// manager's directory: a program may route its global operators into the
// engine's heaps, and these lists must not sit there when the heaps are
// counted at the stop and given back.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

template <class T>
struct zu_hostmemory {
    using value_type = T;
    zu_hostmemory() = default;
    template <class U>
    zu_hostmemory(const zu_hostmemory<U>&) {}
    T* allocate(std::size_t n)
    {
        if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    bool operator==(const zu_hostmemory&) const { return true; }
};

template <class T>
using zu_hostvector = std::vector<T, zu_hostmemory<T>>;
