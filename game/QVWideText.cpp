#include "QVWideText.h"

void QVWideText_Append(char16_t* text, int32_t units, const char16_t* more)
{
    if (!text || !more || units <= 0) return;
    int32_t length = 0;
    while (length < units - 1 && text[length]) length++;
    for (int32_t i = 0; more[i] && length < units - 1; i++) text[length++] = more[i];
    text[length] = 0;
}

void QVWideText_AppendAscii(char16_t* text, int32_t units, const char* more)
{
    if (!text || !more || units <= 0) return;
    int32_t length = 0;
    while (length < units - 1 && text[length]) length++;
    for (int32_t i = 0; more[i] && length < units - 1; i++) text[length++] = char16_t(uint8_t(more[i]));
    text[length] = 0;
}

void QVWideText_AppendDecimal(char16_t* text, int32_t units, int32_t value)
{
    char digits[16];
    int32_t n = 0;
    // In unsigned arithmetic so that INT32_MIN has a magnitude.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do {
        digits[n++] = char('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude && n < 12);
    if (value < 0) digits[n++] = '-';
    char ordered[16];
    for (int32_t i = 0; i < n; i++) ordered[i] = digits[n - 1 - i];
    ordered[n] = 0;
    QVWideText_AppendAscii(text, units, ordered);
}
