#include "QVTrainee.h"

#include <cstdio>

namespace {

QVTraineeRequest s_qvtraineeLast = {};

QVTrainee* QVTraineeRecord(const char* className, const char* configFile, const char* name, int index)
{
    std::snprintf(s_qvtraineeLast.className, sizeof s_qvtraineeLast.className, "%s", className);
    std::snprintf(s_qvtraineeLast.configFile, sizeof s_qvtraineeLast.configFile, "%s", configFile ? configFile : "");
    std::snprintf(s_qvtraineeLast.name, sizeof s_qvtraineeLast.name, "%s", name ? name : "");
    s_qvtraineeLast.index = index;
    ++s_qvtraineeLast.count;
    return nullptr;
}

}  // namespace

QVTrainee* QVTraineeMan::Create(const char* configFile, const char* name, int index)
{
    return QVTraineeRecord("QVTraineeMan", configFile, name, index);
}

QVTrainee* QVTraineeWoman::Create(const char* configFile, const char* name, int index)
{
    return QVTraineeRecord("QVTraineeWoman", configFile, name, index);
}

const QVTraineeRequest& QVTrainee_GetLastRequest() { return s_qvtraineeLast; }

void QVTrainee_ResetStatics() { s_qvtraineeLast = QVTraineeRequest{}; }
