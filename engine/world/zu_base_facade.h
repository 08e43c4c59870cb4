// Class facade of a level: one pointer, registered on the record as its
// parent class with deleteclass as the release callback. Releasing the level
// (zu_base_free, free) deletes the handle; deleting the handle never frees
// the level, and clears the record's link when it is still the record's
// facade, so the record never calls back into a dead handle.
//
// The members forward to the level operations of the same name, the level
// first. The element getters answer the element's own facade: the one the
// record already has, else a new one registered on the record (released with
// the element); null for no element or when the handle cannot be allocated.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_base.h"

class zu_actor;
class zu_bitmap;
class zu_light;
class zu_material3d;
class zu_model;
class zu_world3d;

class zu_base {
public:
    // A new level with its handle; null when either cannot be allocated.
    static zu_base* newbase();
    // The level read from the file with a new handle; null (and no handle)
    // when it cannot be read.
    static zu_base* load(const char* name);
    // The record's release callback: destroys the handle, never the level.
    static void deleteclass(void* handle);
    ~zu_base();
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);

    zu_tbase* getbaseclass() const { return level; }
    // Releases the level, which in the end deletes this handle.
    void free();

    void getkoz(int32_t* size, void** code);
    void setkoz(int32_t size, void* code);
    void install();
    void uninstall();
    int32_t startmanage();
    void endmanage();
    // The quit value once after a quit request, else -1.
    int32_t flush();
    void setflagquit(int32_t value);
    void setblendmode(int32_t on);
    void lock();
    void unlock();
    void getcamerapos(float* x, float* y, float* z);
    void setcamerapos(float x, float y, float z);
    void getcameraang(int32_t* x, int32_t* y, int32_t* z);
    void setcameraang(int32_t x, int32_t y, int32_t z);
    void setcamerafollow(float* x, float* y, float* z, int32_t ax, int32_t ay, int32_t az, float height,
                         float distance);
    int32_t insertmodel(const char* name);
    int32_t insertactor(const char* name, int32_t model, float x, float y, float z, int32_t ax, int32_t ay,
                        int32_t az);
    void deleteactor(int32_t index);
    int32_t insertlight(const char* name);
    int32_t getnblight();
    int32_t testcol3dcylinder(uint32_t mask, float startx, float starty, float startz, float radius, float* endx,
                              float* endy, float* endz, float* nx, float* ny, float* nz, int32_t flag);
    void setdistancelod1(float distance);
    void setdistancelod2(float distance);
    void setglobalshadowcolor(int32_t a, int32_t r, int32_t g, int32_t b);
    void setglobalshadowrender(int32_t render);
    void setglobalshadowmaterial(int32_t material);
    void setglobalshadowdistance(float distance);

    // Element handles in: the records behind them (null for a null handle).
    int32_t getmodelindex(zu_model* model);
    int32_t getactorindex(zu_actor* actor);
    int32_t insertbitmap(zu_bitmap* bitmap);
    int32_t getbitmapindex(zu_bitmap* bitmap);

    // Element handles out.
    zu_world3d* getworld3d();
    zu_model* getnamedmodel(const char* name);
    zu_actor* getnamedactor(const char* name);
    zu_light* getindexedlight(int32_t index);
    zu_light* getnamedlight(const char* name);
    zu_bitmap* getnamedbitmap(const char* name);
    zu_material3d* getindexedbitmapmaterial3d(int32_t index);

private:
    explicit zu_base(zu_tbase* record) : level(record) {}
    // Allocates the handle around the level and registers it on the record;
    // null when the handle cannot be allocated.
    static zu_base* bind(zu_tbase* record);
    zu_tbase* level;
};
