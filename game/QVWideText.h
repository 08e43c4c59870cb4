// Bounded appends to the game's fixed-size wide texts (a label's time,
// calories, points): each appends at the text's end within `units` units,
// terminator included, and cuts what does not fit; a null text or a null
// addition is ignored.
#pragma once
#include <cstdint>

void QVWideText_Append(char16_t* text, int32_t units, const char16_t* more);
// Latin-1 bytes, one unit each.
void QVWideText_AppendAscii(char16_t* text, int32_t units, const char* more);
// The value in decimal digits ('-' first when negative).
void QVWideText_AppendDecimal(char16_t* text, int32_t units, int32_t value);

// A run of the appends above to one text, which finds the text's end once
// and then keeps it: each call leaves the text as the function of the same
// name would. Nothing else may write the text while the writer is used.
class QVWideTextWriter {
public:
    QVWideTextWriter(char16_t* text, int32_t units);
    void Append(const char16_t* more);
    void AppendAscii(const char* more);
    void AppendDecimal(int32_t value);

private:
    char16_t* m_pText;  // null when the text takes nothing (null, or no units)
    int32_t m_iLast;    // units - 1: the terminator's last place
    int32_t m_iLength;
};
