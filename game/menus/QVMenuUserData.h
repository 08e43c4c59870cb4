// The menus' widget callbacks read their user data (the widget's callback
// argument, a text) as a signed decimal. Where the value indexes a table or
// picks a screen's item, it is checked against the range its callback
// accepts, and an event whose user data is outside it is ignored.
#pragma once
#include <cstdint>

// The user data as a signed decimal (leading blanks and one sign allowed,
// reading stops at the first non-digit, as the C library's atoi does; a
// value beyond 32 bits saturates); 0 for null or no digits.
int32_t QVMenuUserData_Int(const void* user);
// 1 and the value in *value when the user data is a signed decimal within
// [lo, hi]; else 0 and *value untouched (null user data, no digits, or out
// of range). `value` may be null.
int32_t QVMenuUserData_InRange(const void* user, int32_t lo, int32_t hi, int32_t* value);
