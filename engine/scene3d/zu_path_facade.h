// Class facade of a path: one pointer, registered on the record as its
// parent class with deleteclass as the delete callback. Freeing the path
// (through the facade or from a script) deletes the facade; deleting the
// facade never frees the path.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_path.h"

class zu_scn3d;

class zu_path {
public:
    // A new facade on a new empty path; null when either cannot be had.
    static zu_path* newpath();
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The record's delete callback: destroys the facade, never the record.
    static void deleteclass(void* handle);

    zu_tpath* getbaseclass() const { return path; }
    // Frees the record; this facade dies with it.
    void free();
    // The keys become a copy of the scene's camera track.
    void importscn3d(zu_scn3d* scene);
    int32_t getnbkey();
    void getkey(int32_t index, float* x, float* y, float* z, int32_t* ax, int32_t* ay, int32_t* az);

private:
    explicit zu_path(zu_tpath* record);
    ~zu_path() = default;
    zu_tpath* path;
};
