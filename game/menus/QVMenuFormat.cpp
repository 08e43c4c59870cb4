/*
 * Builds each value text by emptying the caller's buffer and then appending number, separator and
 * unit in turn, so a text that is too long loses its end.
 */
#include "QVMenuFormat.h"

#include "QVWideText.h"
#include "WGDiscNames.h"
#include "WGLocales.h"
#include "zu_singleton.h"

void QVMenuFormat_Age(char16_t* out, int32_t units, int32_t age)
{
    if (!out || units <= 0) return;
    out[0] = 0;
    QVWideText_AppendDecimal(out, units, age);
    QVWideText_AppendAscii(out, units, "\t");
    if (WGLocales* locales = zu_singleton<WGLocales>::getinstance())
        QVWideText_Append(out, units, locales->GetUnicodeFromID(WGDisc::kYearsOld));
}

void QVMenuFormat_Height(char16_t* out, int32_t units, int32_t centimetres)
{
    if (!out || units <= 0) return;
    out[0] = 0;
    // The zero is added by hand to keep two digits: 105 gives 1 and 5, written "1m05", while 170
    // gives "1m70".
    const int32_t rest = centimetres % 100;
    QVWideText_AppendDecimal(out, units, centimetres / 100);
    QVWideText_AppendAscii(out, units, rest < 10 ? "m0" : "m");
    QVWideText_AppendDecimal(out, units, rest);
}

void QVMenuFormat_Weight(char16_t* out, int32_t units, int32_t kilograms)
{
    if (!out || units <= 0) return;
    out[0] = 0;
    QVWideText_AppendDecimal(out, units, kilograms);
    QVWideText_AppendAscii(out, units, "\tkg");
}
