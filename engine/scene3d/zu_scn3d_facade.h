// Class facade of a scene: one pointer, registered on the record as its
// parent class with deleteclass as the delete callback. Freeing the scene
// (through the facade or from a script) deletes the facade; deleting the
// facade never frees the scene.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_scn3d.h"

class zu_obj3d;

class zu_scn3d {
public:
    explicit zu_scn3d(zu_tscn3d* scene);
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The record's delete callback: destroys the facade, never the record.
    static void deleteclass(void* handle);

    // A new facade on the loaded scene; null when loading fails.
    static zu_scn3d* load(const char* name);
    zu_tscn3d* getbaseclass() const { return scene; }
    // Frees the record; this facade dies with it.
    void free();
    int32_t getindexedparentobj3d(int32_t n);
    int32_t getnbobj3d();
    // The facade of object n (the one registered on the row, else a new
    // one); null when there is no such object.
    zu_obj3d* getindexedobj3d(int32_t n);
    zu_obj3d* getnamedobj3d(const char* name);
    void setcustommatrixtype(int32_t type);
    void clearlight();
    void addambient(int32_t red, int32_t green, int32_t blue);
    int32_t getquaternspeed();
    void setquaternspeed(int32_t speed);

private:
    ~zu_scn3d() = default;
    zu_tscn3d* scene;
};
