/*
 * Adds wide text, Latin-1 bytes and decimal numbers to fixed-size buffers. The writer's
 * constructor finds the end of the text once; an append then writes from the kept length, stops at
 * the terminator's last place and ends the text again. The free functions build a writer for one
 * call, so they look for the end anew.
 */
#include "QVWideText.h"

QVWideTextWriter::QVWideTextWriter(char16_t* text, int32_t units)
    : m_pText(text && units > 0 ? text : nullptr), m_iLast(units - 1), m_iLength(0)
{
    // An unterminated text counts as full.
    if (m_pText)
        while (m_iLength < m_iLast && m_pText[m_iLength]) m_iLength++;
}

void QVWideTextWriter::Append(const char16_t* more)
{
    if (!m_pText || !more) return;
    for (int32_t i = 0; more[i] && m_iLength < m_iLast; i++) m_pText[m_iLength++] = more[i];
    m_pText[m_iLength] = 0;
}

void QVWideTextWriter::AppendAscii(const char* more)
{
    if (!m_pText || !more) return;
    // Through uint8_t, so a byte such as 0xE9 becomes unit 0x00E9 and is not sign-extended.
    for (int32_t i = 0; more[i] && m_iLength < m_iLast; i++) m_pText[m_iLength++] = char16_t(uint8_t(more[i]));
    m_pText[m_iLength] = 0;
}

void QVWideTextWriter::AppendDecimal(int32_t value)
{
    if (!m_pText) return;
    // The digits from the last, then written in order as far as they fit.
    char16_t digits[12];
    int32_t n = 0;
    // In unsigned arithmetic so that INT32_MIN has a magnitude.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    // A do loop, so 0 still gives one digit; -120 is stored as 0, 2, 1, - and read backwards.
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude);
    if (value < 0) digits[n++] = u'-';
    while (n > 0 && m_iLength < m_iLast) m_pText[m_iLength++] = digits[--n];
    m_pText[m_iLength] = 0;
}

void QVWideText_Append(char16_t* text, int32_t units, const char16_t* more)
{
    if (!more) return;
    QVWideTextWriter(text, units).Append(more);
}

void QVWideText_AppendAscii(char16_t* text, int32_t units, const char* more)
{
    if (!more) return;
    QVWideTextWriter(text, units).AppendAscii(more);
}

void QVWideText_AppendDecimal(char16_t* text, int32_t units, int32_t value)
{
    QVWideTextWriter(text, units).AppendDecimal(value);
}
