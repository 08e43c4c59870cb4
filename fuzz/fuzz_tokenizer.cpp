// The field tokenizer, the memory line readers and the value controls on
// arbitrary text. The first byte picks the field number; the rest is the line
// (8-bit and, unit by unit, 16-bit), the memory the readers walk, and the
// value and control of a key.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zu_field.h"
#include "zu_fuzzseeds.h"
#include "zu_kosline.h"

namespace {

template <class C> std::unique_ptr<C[]> exactbuffer(size_t n) { return std::unique_ptr<C[]>(new C[n]); }

void readall(const uint8_t* data, int32_t end)
{
    char line8[512];
    char16_t line16[512];
    using reader8 = int32_t (*)(const void*, int32_t, char*, int32_t*);
    using reader16 = int32_t (*)(const void*, int32_t, char16_t*, int32_t*);
    for (reader8 r : {reader8(zu_kos_readvirtualrawline), reader8(zu_kos_readvirtualline)}) {
        int32_t pos = 0;
        while (r(data, end, line8, &pos) == 0) {
            char field[512];
            for (int32_t n = 0; n < 4; ++n) zu_kos_getfield(field, line8, n);
        }
    }
    for (reader16 r : {reader16(zu_kos_unicodereadvirtualrawline), reader16(zu_kos_unicodereadvirtualline)}) {
        int32_t pos = 0;
        while (r(data, end, line16, &pos) == 0) {
            char16_t field[512];
            for (int32_t n = 0; n < 4; ++n) zu_kos_unicodegetfield(field, line16, n);
        }
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int32_t n = int32_t(data[0] % 12) - 1;
    const uint8_t* text = data + 1;
    const size_t len = size - 1 > 511 ? 511 : size - 1;

    // The tokenizer over exactly-sized lines: any read past the terminator
    // or write past 511 characters shows.
    auto line8 = exactbuffer<char>(len + 1);
    std::memcpy(line8.get(), text, len);
    line8[len] = 0;
    auto out8 = exactbuffer<char>(512);
    zu_kos_getfield(out8.get(), line8.get(), n);

    const size_t units = len / 2;
    auto line16 = exactbuffer<char16_t>(units + 1);
    for (size_t i = 0; i < units; ++i) line16[i] = char16_t(text[2 * i] | (text[2 * i + 1] << 8));
    line16[units] = 0;
    auto out16 = exactbuffer<char16_t>(512);
    zu_kos_unicodegetfield(out16.get(), line16.get(), n);

    // The line readers over the whole input.
    readall(text, int32_t(size - 1));

    // A key whose value and control are the two halves of the line.
    zu_tfield* f = zu_field_new();
    const char* split = static_cast<const char*>(std::memchr(line8.get(), '|', len));
    std::string value(line8.get(), split ? size_t(split - line8.get()) : len);
    std::string control(split ? split + 1 : "");
    zu_field_insertkey(f, "k", value.c_str(), control.c_str());
    zu_field_controlkey(f, 0);
    zu_field_getindexedkeyint(f, 0, n);
    zu_field_getindexedkeyfloat(f, 0, n);
    zu_field_free(f);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const char* lines[] = {
        "\x02  go   there , now",
        "\x03name(\"3\",\"int1\")",
        "\x03x(\"a\"\"b\",'c''d') ; note",
        "\x06int2limit,0,10,0,10",
        "\x01y = 1 /* one */ + 2\r\nx = \"a;b\" ; c\n// all\n#x",
        "\x00" "12,-3|int2limit,0,10,0,10",
        "\x01MEDIUM|list,low,medium,high",
        "\x00" "300,20,-1,128|color",
        "\x00" "1.5,2|float2limit,0,1,0,1",
        "\x00" "255|id",
    };
    for (const char* l : lines) {
        const size_t n = 1 + std::strlen(l + 1);
        seeds.emplace_back(reinterpret_cast<const uint8_t*>(l), reinterpret_cast<const uint8_t*>(l) + n);
    }
    // 16-bit text with an odd byte at the end, and a line longer than 511.
    std::vector<uint8_t> wide = {2};
    for (char c : std::string("k(\"v\",w) # x\r\nnext")) {
        wide.push_back(uint8_t(c));
        wide.push_back(0);
    }
    wide.push_back('X');
    seeds.push_back(wide);
    std::vector<uint8_t> longline(700, 'a');
    longline[0] = 1;
    longline[300] = ',';
    seeds.push_back(longline);
}
