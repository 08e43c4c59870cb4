// Class facade of a skin: one pointer, registered on the record as its
// parent class with deleteclass as the delete callback. Releasing the skin
// deletes the facade; deleting the facade never frees the skin. A skin has
// at most one facade: callers find it again through zu_skin_getparentclass
// (zu_model::getskin does).
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_skin.h"

class zu_scn3d;

class zu_skin {
public:
    explicit zu_skin(zu_tskin* skin);
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The record's delete callback: destroys the facade, never the record.
    static void deleteclass(void* handle);

    zu_tskin* getbaseclass() const { return skin; }
    // The facade of the level's scene (the one registered on the scene, else
    // a new one); null when the level has no scene.
    zu_scn3d* getscn3d(int32_t level);
    void clonelodanim();
    int32_t getnbanim();
    int32_t getnamedanim(const char* name);  // -1 when none
    char* getanimname(int32_t n);
    int32_t getanimstart(int32_t n);
    int32_t getanimsize(int32_t n);

private:
    ~zu_skin() = default;
    zu_tskin* skin;
};
