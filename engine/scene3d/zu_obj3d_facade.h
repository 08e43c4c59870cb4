// Class facade of a mesh object row: one pointer, registered on the row as
// its parent class with deleteclass as the delete callback.
//
// A facade lives until its row drops it: inserting, deleting, sorting or
// merging objects of the scene, or freeing the scene, calls every row's
// delete callback and clears the link, so a facade pointer kept across such
// an operation is dead (fetch it again through the scene facade). A facade
// built on a row that already had one replaces the row's registration; the
// older facade is then no longer deleted by the row. Members pass a null row
// on to the operations, which do nothing or answer 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_obj3d.h"

class zu_obj3d {
public:
    explicit zu_obj3d(zu_tobj3d* row);
    // Facades live in the engine's heap, zeroed.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The row's delete callback: destroys the facade, never the row.
    static void deleteclass(void* handle);

    zu_tobj3d* getbaseclass() const { return object; }
    char* getname();
    void getabspos(float* x, float* y, float* z);
    void insertcustommatrix();
    zu_tmatrix* getcustommatrix();
    int32_t getnbpoint();
    void getnormalsrc(int32_t point, float* x, float* y, float* z);
    void setnormalsrc(int32_t point, float x, float y, float z);

private:
    ~zu_obj3d() = default;  // the row is untouched and not told
    zu_tobj3d* object;
};
