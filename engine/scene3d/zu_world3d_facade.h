// Class facade of a world: one pointer, registered on the record as its
// parent class with deleteclass as the delete callback. Freeing the world
// deletes the facade; deleting the facade never frees the world.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_world3d.h"

class zu_material3d;

class zu_world3d {
public:
    explicit zu_world3d(zu_tworld3d* world);
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The record's delete callback: destroys the facade, never the record.
    static void deleteclass(void* handle);

    zu_tworld3d* getbaseclass() const { return world; }
    zu_tmatrix* getmatrix();
    // The facade of the world material with that bitmap name: the row's own,
    // else a new one registered on the row; null when there is no such row.
    // The world releases these facades when its list grows, is purged or freed.
    zu_material3d* getnamedmaterial3d(const char* name);
    int32_t getmaterial3dindex(zu_material3d* material);

private:
    ~zu_world3d() = default;
    zu_tworld3d* world;
};
