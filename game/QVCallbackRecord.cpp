/*
 * Keeps one static record that each new call overwrites, while its counter goes on growing until
 * the record is reset.
 */
#include "QVCallbackRecord.h"

#include <cstdio>

namespace {

QVCallbackCall s_qvcallbackLast = {};

}  // namespace

int32_t QVCallbackRecord_Add(const char* function, WGEventType event, WGInput::eButtons button, void* user)
{
    // The "%s" format keeps percent signs in the name literal, and names over 95 characters are
    // cut.
    std::snprintf(s_qvcallbackLast.function, sizeof s_qvcallbackLast.function, "%s", function ? function : "");
    s_qvcallbackLast.event = event;
    s_qvcallbackLast.button = button;
    std::snprintf(s_qvcallbackLast.user, sizeof s_qvcallbackLast.user, "%.127s",
                  user ? static_cast<const char*>(user) : "");
    ++s_qvcallbackLast.count;
    return 1;
}

const QVCallbackCall& QVCallbackRecord_GetLast() { return s_qvcallbackLast; }

void QVCallbackRecord_ResetStatics() { s_qvcallbackLast = QVCallbackCall{}; }
