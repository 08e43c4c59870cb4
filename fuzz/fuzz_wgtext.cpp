// The framework's texts on arbitrary bytes: each input is split at its first
// zero byte into a localisation source and the rest. A source the table
// compiler takes becomes the table of a language slot; otherwise the bytes
// themselves are registered as the slot's packed table. Then the ids, texts
// and voices of the table are looked up (and ids that are not there), the
// rest of the input is used as a text with macros and as a value, and the
// formatting functions take numbers and separators from it.
#include <cstring>
#include <string>
#include <vector>

#include "WGDate.h"
#include "WGLocales.h"
#include "WGUtils.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_localizer.h"
#include "zu_locgen.h"
#include "zu_singleton.h"

namespace {

std::u16string widen(const uint8_t* data, size_t size)
{
    std::u16string s;
    for (size_t i = 0; i + 1 < size && s.size() < 1500; i += 2) {
        const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        if (!c) break;
        s.push_back(c);
    }
    return s;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (64u << 10)) return 0;
    static const uint8_t kNone[1] = {0};
    if (size == 0) data = kNone;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t head = zero ? size_t(zero - data) : size;
    const uint8_t* rest = zero ? zero + 1 : data + size;
    const size_t restsize = size_t(data + size - rest);

    zu_locgenlanguage language;
    language.code = "EN";
    zu_locgenerror error;
    std::string packed;
    if (zu_locgen_parse(std::string(reinterpret_cast<const char*>(data), head), "fuzz.txt", language, &error))
        packed = zu_locgen_pack(zu_locgen_table(language.entries), "EN");
    else
        packed.assign(reinterpret_cast<const char*>(data), head);
    if (!packed.empty()) {
        WGLocales::AddLanguage(LANGUAGE_EN, "EN", packed.data(), int32_t(packed.size()), 1);
        WGLocales::AddLanguage(LANGUAGE_DU, "DU", packed.data(), int32_t(packed.size()), 0);
    }

    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    locales->SetDefaultSoundLanguage(LANGUAGE_EN);
    const std::u16string text = widen(rest, restsize);
    const std::u16string value = text.substr(0, text.size() / 4);
    char16_t out[kWGTextSize];
    char sound[kWGNameSize];
    for (eLanguage slot : {LANGUAGE_EN, LANGUAGE_DU, LANGUAGE_PT}) {
        locales->SetLanguage(slot);
        std::vector<std::string> ids;
        for (const zu_locgenentry& e : language.entries) ids.push_back(e.id);
        ids.emplace_back("NOT_THERE");
        ids.emplace_back(reinterpret_cast<const char*>(rest), restsize < 40 ? restsize : 40);
        for (const std::string& id : ids) {
            locales->IsValidID(id.c_str());
            const char16_t* t = locales->GetUnicodeFromID(id.c_str());
            WGLocales::ReplaceMacro(out, t, value.c_str());
            locales->GetSoundFromID(id.c_str(), sound);
        }
    }
    WGLocales::ReplaceMacro(out, text.c_str(), value.c_str());
    WGLocales::ReplaceMacro(out, out, text.c_str());

    ZuFuzzBytes bytes(rest, restsize);
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t n = bytes.int32();
        WGUtils::SetAgeString(out, n);
        WGUtils::SetWeightString(out, n);
        WGUtils::SetHeightString(out, n);
        WGUtils::SetTimeString(out, n, value.c_str());
    }

    zu_string datetext;
    for (int32_t i = 0; i < 2; ++i) {
        WGDate date(bytes.int32(), bytes.int32(), bytes.int32());
        date.AddDays(bytes.int32());
        date.ToString1(datetext);
        date.ToString2(datetext);
    }

    zu_singleton_deleteall();
    WGLocales_ResetStatics();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    auto add = [&](const std::string& source, const std::u16string& text) {
        std::vector<uint8_t> s(source.begin(), source.end());
        s.push_back(0);
        for (char16_t c : text) {
            s.push_back(uint8_t(c & 0xff));
            s.push_back(uint8_t(c >> 8));
        }
        seeds.push_back(s);
    };
    add("YEARSOLD, \"\", \"years old\", 0\nPUSHA, \"PushA\", \"Press %%BUTTON_A%% to start\", 0\n",
        u"Hello %%NAME%%, %%X%% and %%Y%%\x0102\x0304");
    add("HELLO, \"Hi01\", \"Hi %%A%%\", 100\n", u"open %%unclosed");
    add("NOT A TABLE", u"%%%%%%");
    add("", u"");
}
