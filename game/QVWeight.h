// A dumbbell: a plain entity (WGEntity) on one of the dumbbell files
// ("config/Workout/HaltereLeft.cfg", "HaltereRight.cfg" and their "_Mirror"
// twins), which the workout links to a character's hand.
//
// Create answers null, and keeps nothing, when the entity could not take a
// model (its configuration or model file missing, or no level to put it in).
#pragma once
#include <cstdint>

#include "WGEntity.h"

class QVWeight : public WGEntity {
public:
    // A new entity, its actor named Name + "_QVWeight_" + its instance; null
    // when it has no model.
    static QVWeight* Create(const char* configFile, const char* name, int32_t index);
    // Deletes it (null ignored).
    static void Destroy(QVWeight* entity);
    ~QVWeight() override;

private:
    QVWeight(char* configFile, char* name, int32_t index);
};
