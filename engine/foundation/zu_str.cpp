// 8-bit strings: the plain operations over the shared string core.
#include "zu_str.h"

#include "zu_crcslices.h"
#include "zu_strcore.h"

#include <bit>
#include <cstring>

namespace core = zu_strcore;

namespace {

using u8 = uint8_t;

inline u8* StrB(char* p) { return reinterpret_cast<u8*>(p); }
inline const u8* T(const char* p) { return reinterpret_cast<const u8*>(p); }

// 8-bit text ranks bytes as signed values: 128-255 sort before ASCII.
inline int32_t signedrank(u8 c) { return int32_t(int8_t(c)); }

// Thresholds of the float writer: the single-precision value of d * 10^9.
const float kStep[11] = {
    0.0f,          1000000000.0f, 2000000000.0f, 3000000000.0f, 4000000000.0f, 5000000000.0f,
    6000000000.0f, 7000000000.0f, 8000000000.0f, 9000000000.0f, 10000000000.0f,
};

// The digit d (9 down to 1) with kStep[d] <= x <= kStep[d + 1], or 0.
int32_t stepdigit(float x)
{
    for (int32_t d = 9; d >= 1; --d)
        if (kStep[d] <= x && x <= kStep[d + 1]) return d;
    return 0;
}

// Eight bytes with 'A'-'Z' turned to lower case and every other byte kept
// (bytes of 128 and above included): a byte's low seven bits are compared
// with the letters' bounds in its own high bit, so no carry crosses bytes.
inline uint64_t fold8(uint64_t x)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t h = x & kLow7;
    const uint64_t atleasta = h + 0x3F3F3F3F3F3F3F3Full;  // high bit: low bits >= 'A'
    const uint64_t abovez = h + 0x2525252525252525ull;    // high bit: low bits > 'Z'
    const uint64_t upper = atleasta & ~abovez & ~x & kHigh;
    return x | (upper >> 2);
}

inline uint32_t fold4(uint32_t x)
{
    const uint32_t h = x & 0x7F7F7F7Fu;
    const uint32_t upper = (h + 0x3F3F3F3Fu) & ~(h + 0x25252525u) & ~x & 0x80808080u;
    return x | (upper >> 2);
}

// The CRC step of the system services eight and four bytes at a time
// through its slicing tables. Names are short, so the loop measures the
// text first and takes the last bytes one by one through the step's own
// table (table 0).
uint32_t crc8(const char* text, bool casefold)
{
    if constexpr (std::endian::native != std::endian::little) return core::getcrc(T(text), casefold);
    if (!text) return 0;
    const u8* p = T(text);
    size_t n = std::strlen(text);
    const auto& t = zu_crcslices.t;
    uint32_t crc = 0;
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        if (casefold) x = fold8(x);
        x ^= crc;
        crc = t[7][x & 0xFFu] ^ t[6][(x >> 8) & 0xFFu] ^ t[5][(x >> 16) & 0xFFu] ^ t[4][(x >> 24) & 0xFFu] ^
              t[3][(x >> 32) & 0xFFu] ^ t[2][(x >> 40) & 0xFFu] ^ t[1][(x >> 48) & 0xFFu] ^ t[0][x >> 56];
    }
    if (n >= 4) {
        uint32_t x;
        std::memcpy(&x, p, 4);
        if (casefold) x = fold4(x);
        x ^= crc;
        crc = t[3][x & 0xFFu] ^ t[2][(x >> 8) & 0xFFu] ^ t[1][(x >> 16) & 0xFFu] ^ t[0][x >> 24];
        n -= 4;
        p += 4;
    }
    for (; n > 0; --n, ++p) {
        const u8 c = casefold ? core::fold(*p) : *p;
        crc = (crc >> 8) ^ t[0][(crc ^ c) & 0xFFu];
    }
    return crc;
}

void inttodec8(u8* b, int32_t v) { core::inttodec(b, v); }
void inttohex8(u8* b, int32_t v) { core::inttohex(b, v); }
void inttobin8(u8* b, int32_t v) { core::inttobin(b, v); }
void floattodec8(u8* b, float v) { zu_str_floattodec(reinterpret_cast<char*>(b), v); }

}  // namespace

int32_t zu_str_getchar(const char* text, uint32_t index) { return core::getchar(T(text), index); }
void zu_str_setchar(char* buffer, uint32_t index, int32_t character) { core::setchar(StrB(buffer), index, character); }
void zu_str_clear(char* buffer) { core::clear(StrB(buffer)); }
void zu_str_copy(char* buffer, const char* text) { core::copy(StrB(buffer), T(text), true); }
int32_t zu_str_getsize(const char* text) { return core::getsize(T(text)); }
uint32_t zu_str_getcrc(const char* text) { return crc8(text, false); }
uint32_t zu_str_getcrccase(const char* text) { return crc8(text, true); }

void zu_str_append(char* buffer, const char* text) { core::append(StrB(buffer), T(text)); }
void zu_str_appendcr(char* buffer) { core::appendchar(StrB(buffer), u8(10)); }
void zu_str_appendtab(char* buffer) { core::appendchar(StrB(buffer), u8(9)); }
void zu_str_appendchar(char* buffer, int32_t character) { core::appendchar(StrB(buffer), u8(uint32_t(character))); }
void zu_str_appenddirseparator(char* buffer) { core::appenddirseparator(StrB(buffer)); }

int32_t zu_str_cmp(const char* a, const char* b) { return core::cmp(T(a), T(b)); }
int32_t zu_str_cmpcase(const char* a, const char* b) { return core::cmpcase(T(a), T(b), signedrank); }
int32_t zu_str_find(const char* text, const char* pattern) { return core::find(T(text), T(pattern), false, false); }
int32_t zu_str_findcase(const char* text, const char* pattern) { return core::find(T(text), T(pattern), true, false); }
int32_t zu_str_findwordonly(const char* text, const char* pattern) { return core::find(T(text), T(pattern), false, true); }
int32_t zu_str_findcasewordonly(const char* text, const char* pattern) { return core::find(T(text), T(pattern), true, true); }

int32_t zu_str_replace(char* buffer, const char* pattern, const char* replacement)
{
    return core::replace(StrB(buffer), T(pattern), T(replacement), false, false);
}
int32_t zu_str_replacecase(char* buffer, const char* pattern, const char* replacement)
{
    return core::replace(StrB(buffer), T(pattern), T(replacement), true, false);
}
int32_t zu_str_replacewordonly(char* buffer, const char* pattern, const char* replacement)
{
    return core::replace(StrB(buffer), T(pattern), T(replacement), false, true);
}
int32_t zu_str_replacecasewordonly(char* buffer, const char* pattern, const char* replacement)
{
    return core::replace(StrB(buffer), T(pattern), T(replacement), true, true);
}

int32_t zu_str_middle(char* buffer, const char* text, int32_t start, int32_t count)
{
    return core::middle(StrB(buffer), T(text), start, count);
}
void zu_str_ucase(char* buffer) { core::ucase(StrB(buffer)); }
void zu_str_lcase(char* buffer) { core::lcase(StrB(buffer)); }
void zu_str_ltrim(char* buffer) { core::ltrim(StrB(buffer)); }
void zu_str_rtrim(char* buffer) { core::rtrim(StrB(buffer)); }

int32_t zu_str_dectoint(const char* text) { return core::dectoint(T(text)); }
int32_t zu_str_dectolong(const char* text) { return core::dectoint(T(text)); }
float zu_str_dectofloat(const char* text) { return core::dectofloat(T(text)); }

void zu_str_inttodec(char* buffer, int32_t value) { core::inttodec(StrB(buffer), value); }
void zu_str_inttohex(char* buffer, int32_t value) { core::inttohex(StrB(buffer), value); }
void zu_str_inttobin(char* buffer, int32_t value) { core::inttobin(StrB(buffer), value); }
void zu_str_longtodec(char* buffer, int32_t value) { core::inttodec(StrB(buffer), value); }
void zu_str_longtohex(char* buffer, int32_t value) { core::inttohex(StrB(buffer), value); }
void zu_str_longtobin(char* buffer, int32_t value) { core::inttobin(StrB(buffer), value); }

// The float is written with up to ten integer digits and exactly five
// decimals, each digit found by comparing with the thresholds kStep and never
// rounded; every step is rounded to single precision, so digits beyond about
// seven significant figures show that rounding.
void zu_str_floattodec(char* buffer, float value)
{
    if (!buffer) return;
    u8* b = StrB(buffer);
    int32_t k = 0;
    bool digits = false;
    float x = value;
    if (value < 0.0f) {
        b[k++] = u8('-');
        x = -value;
    }
    if (x >= kStep[10]) {
        b[k] = 0;
        core::append(b, T("10000000000.0"));
        return;
    }
    for (int32_t step = 0; step < 10; ++step) {
        int32_t d = stepdigit(x);
        if (d > 0) {
            b[k++] = u8('0' + d);
            digits = true;
            float rest = x - kStep[d];
            x = rest * 10.0f;
        } else {
            // 0 <= x <= kStep[1] gives a 0 digit (dropped while leading); a
            // value above every range (rounding) gives no digit at all.
            if (0.0f <= x && x <= kStep[1] && digits) b[k++] = u8('0');
            x = x * 10.0f;
        }
    }
    if (!digits) b[k++] = u8('0');
    b[k++] = u8('.');
    for (int32_t step = 0; step < 5; ++step) {
        int32_t d = stepdigit(x);
        if (d > 0) {
            b[k++] = u8('0' + d);
            x = x - kStep[d];
        } else {
            b[k++] = u8('0');
        }
        if (step < 4) x = x * 10.0f;
    }
    b[k] = 0;
}

void zu_str_appenddec(char* buffer, int32_t value) { core::appendnumber(StrB(buffer), value, inttodec8); }
void zu_str_appendhex(char* buffer, int32_t value) { core::appendnumber(StrB(buffer), value, inttohex8); }
void zu_str_appendbin(char* buffer, int32_t value) { core::appendnumber(StrB(buffer), value, inttobin8); }
void zu_str_appendlongdec(char* buffer, int32_t value) { core::appendnumber(StrB(buffer), value, inttodec8); }
void zu_str_appendlonghex(char* buffer, int32_t value) { core::appendnumber(StrB(buffer), value, inttohex8); }
void zu_str_appendlongbin(char* buffer, int32_t value) { core::appendnumber(StrB(buffer), value, inttobin8); }
void zu_str_appendfloat(char* buffer, float value) { core::appendnumber(StrB(buffer), value, floattodec8); }

void zu_str_convertunicode(char16_t* buffer, const char* text) { core::convert(buffer, T(text)); }

void zu_str_getfiledirectory(char* buffer, const char* path) { core::getfiledirectory(StrB(buffer), T(path), true); }
void zu_str_getfilename(char* buffer, const char* path) { core::getfilename(StrB(buffer), T(path)); }
void zu_str_getfileextension(char* buffer, const char* path) { core::getfileextension(StrB(buffer), T(path)); }

bool zu_str_samename(const char* a, const char* b)
{
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        if (zu_str_foldname(*a) != zu_str_foldname(*b)) return false;
        if (*a == '\0') return true;
    }
}
