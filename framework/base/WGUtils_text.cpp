// WGUtils: the menus' text formatting. Every function writes a whole text
// into a buffer of kWGTextSize units, cut to fit.
#include <cstdint>

#include "WGDiscNames.h"
#include "WGLocales.h"
#include "WGUtils.h"
#include "zu_singleton.h"

namespace {

// Appends to a wide text of kWGTextSize units, keeping the terminator.
class WideWriter {
public:
    explicit WideWriter(char16_t* out) : m_out(out) { m_out[0] = 0; }

    // Text beyond kWGTextSize - 1 units is dropped without a sign to the caller. The terminator is
    // rewritten after each unit, so the buffer is a valid string at every moment.
    void put(char16_t c)
    {
        if (m_length >= kWGTextSize - 1) return;
        m_out[m_length++] = c;
        m_out[m_length] = 0;
    }
    void text(const char* s)
    {
        // The cast through uint8_t keeps bytes above 127 positive: 0xE9 becomes 0x00E9, not
        // 0xFFE9. A null text adds nothing.
        for (; s && *s; s++) put(char16_t(uint8_t(*s)));
    }
    void wide(const char16_t* s)
    {
        for (; s && *s; s++) put(*s);
    }
    void decimal(int32_t value)
    {
        // Widened to 64 bits so that the lowest int32_t can be negated.
        int64_t v = value;
        if (v < 0) {
            put(u'-');
            v = -v;
        }
        char digits[16];
        int32_t n = 0;
        // Digits come out lowest first and are written back in reverse: 120 is stored as 0, 2, 1.
        // The do loop gives zero its one digit.
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0);
        while (n > 0) put(char16_t(digits[--n]));
    }

private:
    char16_t* m_out;
    int32_t m_length = 0;
};

}  // namespace

void WGUtils::SetAgeString(char16_t* out, int32_t age)
{
    if (!out) return;
    WideWriter w(out);
    w.decimal(age);
    w.put(u'\t');
    // Without the locales the text ends at the tab.
    if (WGLocales* locales = zu_singleton<WGLocales>::getinstance()) w.wide(locales->GetUnicodeFromID(WGDisc::kYearsOld));
}

void WGUtils::SetWeightString(char16_t* out, int32_t kilograms)
{
    if (!out) return;
    WideWriter w(out);
    w.decimal(kilograms);
    w.text("\tkg");
}

void WGUtils::SetHeightString(char16_t* out, int32_t centimetres)
{
    if (!out) return;
    WideWriter w(out);
    int32_t rest = centimetres % 100;
    w.decimal(centimetres / 100);
    // Pads the centimetres to two digits: 185 gives 1m85 and 205 gives 2m05.
    w.text(rest < 10 ? "m0" : "m");
    w.decimal(rest);
}

void WGUtils::SetTimeString(char16_t* out, int32_t seconds, const char16_t* separator)
{
    if (!out) return;
    WideWriter w(out);
    int32_t rest = seconds % 60;
    // Minutes are not folded into hours: with a colon as separator, 3725 seconds give 62:05.
    w.decimal(seconds / 60);
    w.wide(separator);
    if (rest < 10) w.put(u'0');
    w.decimal(rest);
}
