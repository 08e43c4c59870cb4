// The dance's countdown prop: a plain entity (WGEntity) on
// "config/Workout/Starter.cfg".
//
// Create answers null, and keeps nothing, when the entity could not take a
// model (its configuration or model file missing, or no level to put it in).
#pragma once
#include <cstdint>

#include "WGEntity.h"

class QVStarter : public WGEntity {
public:
    // A new entity, its actor named Name + "_QVStarter_" + its instance; null
    // when it has no model.
    static QVStarter* Create(const char* configFile, const char* name, int32_t index);
    // Deletes it (null ignored).
    static void Destroy(QVStarter* entity);
    ~QVStarter() override;

private:
    QVStarter(char* configFile, char* name, int32_t index);
};
