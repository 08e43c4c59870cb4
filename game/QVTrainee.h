// The player's 3D trainees: QVTraineeMan and QVTraineeWoman make the
// trainee of a workout, its mirrored reflection and the dance guest from a
// trainee configuration file ("config/Workout/Trainee" + origin + sex, with
// "_Mirror" or "Dance" before ".cfg").
//
// STAND-IN until the trainee entities are built: Create records what it was
// asked to make (the class, the configuration file, the second name and the
// index) and returns null, so that the profile's choice of file can be
// followed and the callers' null paths run.
#pragma once
#include <cstdint>

class QVTrainee;

class QVTraineeMan {
public:
    static QVTrainee* Create(const char* configFile, const char* name, int index);
};

class QVTraineeWoman {
public:
    static QVTrainee* Create(const char* configFile, const char* name, int index);
};

// The last Create of either class (stand-in record): its class name, its
// configuration file, its second name (empty for none) and its index; the
// count of calls since the reset. Fixed texts (cut at 127 bytes), so that
// the record holds no memory of the program's heaps.
struct QVTraineeRequest {
    char className[16];
    char configFile[128];
    char name[128];
    int index;
    int count;
};
const QVTraineeRequest& QVTrainee_GetLastRequest();

void QVTrainee_ResetStatics();
