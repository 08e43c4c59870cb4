// Class facade of a model: one pointer, registered on the record as its
// parent class with deleteclass as the delete callback. Releasing the model
// deletes the facade; deleting the facade never frees the model. A model has
// at most one facade: load and the callers find it again through
// zu_model_getparentclass.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_model.h"

class zu_scn3d;
class zu_skin;

class zu_model {
public:
    explicit zu_model(zu_tmodel* model);
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The record's delete callback: destroys the facade, never the record.
    static void deleteclass(void* handle);

    // Loads the model into the level (its table, its world): the facade
    // registered on the record, else a new one; null when loading fails.
    static zu_model* load(zu_tbase* level, const char* name);
    // The same from the level's facade, which lives above this module: any
    // facade whose getbaseclass() answers the level record.
    template <class Level>
    static zu_model* load(Level* level, const char* name)
    {
        return load(level ? level->getbaseclass() : static_cast<zu_tbase*>(nullptr), name);
    }

    zu_tmodel* getbaseclass() const { return model; }
    // Takes the scene: it is consumed, and its facade dies with it.
    void insertanim(zu_scn3d* scene, const char* name);
    // The target borrows this model's animations and groups.
    void cloneanim(zu_model* target);
    void uncloneanim();
    void deleteanim(int32_t n);
    void setdynamiclighttype(int32_t value);
    void setflagdynamiccollision();
    void unsetflagdynamiccollision();
    // The facade of the model's skin (the one registered on the skin, else a
    // new one); null when the model has no skin.
    zu_skin* getskin();
    void freegroupanim();

private:
    ~zu_model() = default;
    zu_tmodel* model;
};
