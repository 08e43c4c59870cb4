/*
 * One parser serves both readers and reports success apart from the value, so QVMenuUserData_Int
 * can turn a failure into 0 while QVMenuUserData_InRange still tells a real "0" from no number.
 */
#include "QVMenuUserData.h"

namespace {

// The decimal at the text's start: 1 with the value, 0 when no digit comes.
int32_t qvMenuUserDataParse(const void* user, int32_t* value)
{
    if (user == nullptr) {
        return 0;
    }
    const char* text = static_cast<const char*>(user);
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') {
        text++;
    }
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        text++;
    }
    if (*text < '0' || *text > '9') {
        return 0;
    }
    int64_t magnitude = 0;
    while (*text >= '0' && *text <= '9') {
        // Digits stop counting once the magnitude passes 2147483648, though they are still
        // skipped. The largest possible result, 21474836489, fits 64 bits, and the clamp below
        // brings it into 32.
        if (magnitude <= INT64_C(0x80000000)) {
            magnitude = magnitude * 10 + (*text - '0');
        }
        text++;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX) {
        signedValue = INT32_MAX;
    } else if (signedValue < INT32_MIN) {
        signedValue = INT32_MIN;
    }
    *value = static_cast<int32_t>(signedValue);
    return 1;
}

}  // namespace

int32_t QVMenuUserData_Int(const void* user)
{
    int32_t value = 0;
    return qvMenuUserDataParse(user, &value) ? value : 0;
}

int32_t QVMenuUserData_InRange(const void* user, int32_t lo, int32_t hi, int32_t* value)
{
    int32_t parsed = 0;
    // With a range of 0 to 3, "abc" is refused here, not taken as 0.
    if (!qvMenuUserDataParse(user, &parsed) || parsed < lo || parsed > hi) {
        return 0;
    }
    if (value != nullptr) {
        *value = parsed;
    }
    return 1;
}
