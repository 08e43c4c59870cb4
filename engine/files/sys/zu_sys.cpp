/*
 * Holds low-level state shared by the engine and the small services built on it, from CRC steps,
 * random numbers and unaligned memory access to bit streams, fixed point, assertions, frame time
 * and progress reports. Most of the state sits in one record, ptr_tsys, which installation clears
 * except for the command line; the random state, name counter and field pointer live beside it. A
 * bit stream runs from start through reads or writes to stop. Calls upward go through import
 * tables whose rows may be null. The shared state has no lock.
 */
#include "zu_sys.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zu_crcslices.h"
#include "zu_driver.h"
#include "zu_kosimports.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_syslogimports.h"

namespace {

// Copies slice 0 of the shared slice tables, the one that advances a CRC by a single byte, so the
// bytewise step and the sliced code work from the same numbers.
constexpr std::array<uint32_t, 256> make_crc_table()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) t[i] = zu_crcslices.t[0][i];
    return t;
}

// The four random tables are the engine's own choice: a fixed xorshift
// sequence per table. The packed-file cipher reads the same tables.
constexpr std::array<uint32_t, 256> make_random_table(uint32_t seed)
{
    // The seed must not be 0: xorshift maps 0 to 0 and the whole table would be zeros. The seed
    // itself is not stored; the first entry is already one step on.
    std::array<uint32_t, 256> t{};
    uint32_t x = seed;
    for (auto& v : t) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = x;
    }
    return t;
}

// The system state record. Random state lives outside it: installation does
// not reset it.
struct zu_tsys {
    uint32_t flags;  // bit 1: the console log file is on
    int32_t debugmode;
    char commandline[512];
    int32_t forcedtimer;  // forced frame duration in ms, 0 when not forced
    float forcedtimerf;
    // The one bit stream: bytes completed, the current byte, the write
    // accumulator, the bit of the current byte read next (7 down to 0) and
    // the number of bits waiting in the accumulator (0 to 7).
    int32_t bitbytecount;
    // Null means that no stream is open. The pointer moves with the stream, so the start address
    // is lost and the size has to come from bitbytecount.
    uint8_t* bitaddress;
    uint32_t bitaccumulator;
    // Every zu_tsys{} needs this 7, since a read begins at the top bit of a byte; a plain zero
    // would start at its last bit.
    int32_t bitreadindex = 7;
    int32_t bitwritecount;
    // Loading progress: the phase number and the three report targets.
    int32_t progresssequence;
    // The class, the label and the callback are borrowed or plain values; nothing here frees them.
    void* progressclass;
    int32_t progresslabel;
    zu_tsysprogresscallback progresscallback;
    // External variables, pointer-wide so that an address fits.
    uint64_t extvar[16];
};

// Holds everything that zu_sys_install clears. A field added to zu_tsys is cleared there too,
// unless install saves it as it does the command line.
zu_tsys ptr_tsys{};
uint32_t s_randomstate = 0;
int32_t s_tmpcounter = 0;

}  // namespace

const std::array<uint32_t, 256> zu_sys_crctable = make_crc_table();
// The four seeds fix the sequence that zu_sys_getrandom yields for a given start value, so
// changing one alters every replayed sequence.
const std::array<uint32_t, 256> zu_sys_randomtable0 = make_random_table(0x6B657374u);
const std::array<uint32_t, 256> zu_sys_randomtable1 = make_random_table(0x72756E65u);
const std::array<uint32_t, 256> zu_sys_randomtable2 = make_random_table(0x2D7A7531u);
const std::array<uint32_t, 256> zu_sys_randomtable3 = make_random_table(0x39383132u);

void zu_sys_invertdata(void*, int32_t)
{
    // Data files are little-endian, as is this host: nothing to convert.
}

void zu_sys_forceinvertdata(void* address, int32_t n)
{
    if (!address || n < 2) return;
    auto* p = static_cast<uint8_t*>(address);
    // Swaps from both ends inward: 01 02 03 04 becomes 04 03 02 01. With an odd n the middle byte
    // stays where it is.
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

uint32_t zu_sys_getcrc(uint32_t crc, uint8_t byte)
{
    // One table step, without the inversion at the start and end that CRC-32 usually has; a caller
    // who wants that form does it around the loop. With crc 0xFFFFFFFF and byte 0x61 the index is
    // 0xFF ^ 0x61 = 0x9E.
    return (crc >> 8) ^ zu_sys_crctable[(crc ^ byte) & 0xFFu];
}

int32_t zu_sys_getdebugmode() { return ptr_tsys.debugmode; }
void zu_sys_setdebugmode(int32_t mode) { ptr_tsys.debugmode = mode; }

// The seed is the entire state, so the same seed replays the same numbers.
void zu_sys_initrandom(int32_t seed) { s_randomstate = static_cast<uint32_t>(seed); }

int32_t zu_sys_getrandom()
{
    uint32_t r = s_randomstate;
    // Each byte of the old state picks an entry from a different table: the top byte from table 0,
    // the lowest from table 1, the next two from tables 2 and 3. The shifts place the last three
    // at bits 8, 16 and 24. The sums are unsigned, so overflow wraps instead of being undefined.
    uint32_t n = r + zu_sys_randomtable0[r >> 24] + 1u + (zu_sys_randomtable1[r & 255u] << 8) +
                 (zu_sys_randomtable2[(r >> 8) & 255u] << 16) + (zu_sys_randomtable3[(r >> 16) & 255u] << 24);
    s_randomstate = n;
    return static_cast<int32_t>(n);
}

int32_t zu_sys_getsegmentrandom(int32_t a, int32_t b)
{
    // The bounds may come in either order and both can be returned: (5, 1) becomes 1 to 5, span 5,
    // and r = 13 gives 1 + 13 % 5 = 4.
    if (a > b) {
        int32_t t = a;
        a = b;
        b = t;
    }
    uint32_t r = static_cast<uint32_t>(zu_sys_getrandom()) & 0x7FFFFFFFu;
    // The span is computed unsigned so that the full int32 range cannot trap.
    uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    // The span wraps to 0 when the bounds cover all 2^32 values, and r % 0 would trap.
    if (span == 0) return static_cast<int32_t>(static_cast<uint32_t>(a) + r);
    return static_cast<int32_t>(static_cast<uint32_t>(a) + r % span);
}

void zu_sys_reset()
{
    // Unlike installation this drops the command line as well, leaves the debug mode at 0 and
    // restarts the random state and the name counter.
    ptr_tsys = zu_tsys{};
    s_randomstate = 0;
    s_tmpcounter = 0;
}

// --- raw memory access ---

namespace {

template <typename T>
T rawget(const void* address, int32_t offset)
{
    T v{};
    if (!address) return v;
    // memcpy allows an unaligned address, where a cast and dereference would be undefined. Only
    // the null case is checked; the caller answers for the bytes at address + offset.
    std::memcpy(&v, static_cast<const uint8_t*>(address) + offset, sizeof v);
    return v;
}

template <typename T>
void rawset(void* address, int32_t offset, T v)
{
    if (!address) return;
    std::memcpy(static_cast<uint8_t*>(address) + offset, &v, sizeof v);
}

}  // namespace

int32_t zu_sys_getint8(const void* a, int32_t o) { return rawget<int8_t>(a, o); }
// The cast picks how many bytes rawset stores, here one: 300 is stored as 44 and -1 as 0xFF.
void zu_sys_setint8(void* a, int32_t o, int32_t v) { rawset(a, o, static_cast<uint8_t>(v)); }
int32_t zu_sys_getuint8(const void* a, int32_t o) { return rawget<uint8_t>(a, o); }
int32_t zu_sys_getint16(const void* a, int32_t o) { return rawget<int16_t>(a, o); }
void zu_sys_setint16(void* a, int32_t o, int32_t v) { rawset(a, o, static_cast<uint16_t>(v)); }
int32_t zu_sys_getuint16(const void* a, int32_t o) { return rawget<uint16_t>(a, o); }
int32_t zu_sys_getint32(const void* a, int32_t o) { return rawget<int32_t>(a, o); }
void zu_sys_setint32(void* a, int32_t o, int32_t v) { rawset(a, o, v); }
uint32_t zu_sys_getuint32(const void* a, int32_t o) { return rawget<uint32_t>(a, o); }
int32_t zu_sys_getint64(const void* a, int32_t o) { return rawget<int32_t>(a, o); }
// T is int32_t here, so four bytes are written and the next four keep their contents.
void zu_sys_setint64(void* a, int32_t o, int32_t v) { rawset(a, o, v); }
uint32_t zu_sys_getuint64(const void* a, int32_t o) { return rawget<uint32_t>(a, o); }
float zu_sys_getfloat32(const void* a, int32_t o) { return rawget<float>(a, o); }
void zu_sys_setfloat32(void* a, int32_t o, float v) { rawset(a, o, v); }
float zu_sys_getfloat64(const void* a, int32_t o) { return static_cast<float>(rawget<double>(a, o)); }
void zu_sys_setfloat64(void* a, int32_t o, float v) { rawset(a, o, static_cast<double>(v)); }
int32_t zu_sys_getint(const void* a, int32_t o) { return rawget<int32_t>(a, o); }
void zu_sys_setint(void* a, int32_t o, int32_t v) { rawset(a, o, v); }
float zu_sys_getfloat(const void* a, int32_t o) { return rawget<float>(a, o); }
void zu_sys_setfloat(void* a, int32_t o, float v) { rawset(a, o, v); }
int32_t zu_sys_getlong(const void* a, int32_t o) { return rawget<int32_t>(a, o); }
void zu_sys_setlong(void* a, int32_t o, int32_t v) { rawset(a, o, v); }
void* zu_sys_getvoid(const void* a, int32_t o) { return rawget<void*>(a, o); }
void zu_sys_setvoid(void* a, int32_t o, void* v) { rawset(a, o, v); }

void* zu_sys_getaddress(void* address, int32_t offset)
{
    if (!address) return nullptr;
    return static_cast<uint8_t*>(address) + offset;
}

// --- bit streams ---

void zu_sys_bitstreamstart(void* address)
{
    // Starts reading and writing alike and drops the position of an earlier stream. Bits still
    // waiting from that stream are lost unless zu_sys_bitstreamstop ran first.
    ptr_tsys.bitbytecount = 0;
    ptr_tsys.bitaddress = static_cast<uint8_t*>(address);
    ptr_tsys.bitaccumulator = 0;
    ptr_tsys.bitreadindex = 7;
    ptr_tsys.bitwritecount = 0;
}

namespace {

int32_t bitstreamread(int32_t n, bool fromlow)
{
    zu_tsys& s = ptr_tsys;
    if (n < 1 || !s.bitaddress) return 0;
    uint32_t r = 0;
    for (int32_t i = 0; i < n; ++i) {
        // bitreadindex counts 7 down to 0 in both directions; fromlow mirrors it to 0 up to 7.
        // From byte 0xB4 (10110100) a read of 3 bits gives 101 = 5, and the low-first read gives
        // 001 = 1.
        int32_t bit = fromlow ? 7 - s.bitreadindex : s.bitreadindex;
        r = (r << 1) | ((static_cast<uint32_t>(*s.bitaddress) >> bit) & 1u);
        // The pointer moves on as soon as a byte is used up, but the next byte is not read until
        // another bit is asked for, so reading exactly to the end of a buffer stays inside it.
        if (--s.bitreadindex < 0) {
            s.bitreadindex = 7;
            ++s.bitaddress;
            ++s.bitbytecount;
        }
    }
    return static_cast<int32_t>(r);
}

void bitstreamwrite(int32_t n, int32_t value, bool lowfirst)
{
    zu_tsys& s = ptr_tsys;
    if (n < 1 || !s.bitaddress) return;
    const uint32_t v = static_cast<uint32_t>(value);
    for (int32_t i = 0; i < n; ++i) {
        int32_t bitno = lowfirst ? i : n - 1 - i;
        // A shift by 32 or more is undefined, so higher bit numbers use bit 31 and a negative
        // value keeps its sign in wide writes.
        uint32_t bit = (v >> (bitno >= 32 ? 31 : bitno)) & 1u;
        s.bitaccumulator = (s.bitaccumulator << 1) | bit;
        // Memory is touched only when eight bits have gathered; until then they wait in the
        // accumulator, possibly across several calls.
        if (++s.bitwritecount == 8) {
            *s.bitaddress++ = static_cast<uint8_t>(s.bitaccumulator);
            ++s.bitbytecount;
            s.bitaccumulator = 0;
            s.bitwritecount = 0;
        }
    }
}

}  // namespace

int32_t zu_sys_bitstreamread(int32_t n) { return bitstreamread(n, false); }
int32_t zu_sys_bitstreamreadinver(int32_t n) { return bitstreamread(n, true); }
void zu_sys_bitstreamwrite(int32_t n, int32_t value) { bitstreamwrite(n, value, false); }
void zu_sys_bitstreamwriteinvert(int32_t n, int32_t value) { bitstreamwrite(n, value, true); }

int32_t zu_sys_bitstreamstop()
{
    zu_tsys& s = ptr_tsys;
    int32_t count = 0;
    if (s.bitaddress) {
        // Moves the waiting bits to the top of the last byte. After writing 3 bits of value 5 the
        // accumulator is 101, and 101 shifted left by 5 stores 0xA0, with a count of 1.
        if (s.bitwritecount != 0) {
            *s.bitaddress = static_cast<uint8_t>(s.bitaccumulator << (8 - s.bitwritecount));
            ++s.bitbytecount;
        }
        // A byte that was only partly read counts as touched: reading 10 bits completes one byte
        // and leaves the index at 5, so the count is 2.
        if (s.bitreadindex != 7) ++s.bitbytecount;
        count = s.bitbytecount;
    }
    s.bitbytecount = 0;
    s.bitaddress = nullptr;
    s.bitaccumulator = 0;
    s.bitreadindex = 7;
    s.bitwritecount = 0;
    return count;
}

// --- fixed point ---

namespace {

// Keeps the low 16 bits; the upper half repeats the sign of the 32-bit result.
constexpr int32_t wrap16(int32_t r)
{
    // This is not a sign extension of bit 15; the sign comes from the full 32-bit value. So 40000
    // stays 40000, 70000 becomes 4464 and -70000 becomes -4464.
    uint32_t u = static_cast<uint32_t>(r);
    return static_cast<int32_t>(r < 0 ? (u | 0xFFFF0000u) : (u & 0xFFFFu));
}

}  // namespace

// The formats differ by two fraction bits (10 against 12), hence the shift by 2 here and back
// below.
int32_t zu_sys_fixed16tofixed32(int32_t a) { return zu_shl(a, 2); }
int32_t zu_sys_fixed32tofixed16(int32_t a) { return wrap16(zu_sar(a, 2)); }
int32_t zu_sys_floattofixed16(float f) { return wrap16(zu_ftoi(f * 1024.0f)); }
float zu_sys_fixed16tofloat(int32_t a) { return static_cast<float>(a) * (1.0f / 1024.0f); }
int32_t zu_sys_inttofixed16(int32_t i) { return wrap16(zu_shl(i, 10)); }
int32_t zu_sys_fixed16toint(int32_t a) { return zu_sar(a, 10); }
int32_t zu_sys_fixed16add(int32_t a, int32_t b) { return wrap16(zu_wrapadd(a, b)); }
int32_t zu_sys_fixed16sub(int32_t a, int32_t b) { return wrap16(zu_wrapsub(a, b)); }
// Each factor gives up 5 fraction bits first, so the product has 10 again: 1.5 * 2.0 is (1536 >>
// 5) * (2048 >> 5) = 48 * 64 = 3072, which is 3.0. Bits below 1/32 of a factor do not count.
int32_t zu_sys_fixed16mul(int32_t a, int32_t b) { return wrap16(zu_wrapmul(zu_sar(a, 5), zu_sar(b, 5))); }
int32_t zu_sys_fixed16div(int32_t a, int32_t b) { return wrap16(zu_shl(zu_div(a, b), 10)); }
int32_t zu_sys_floattofixed32(float f) { return zu_ftoi(f * 4096.0f); }
float zu_sys_fixed32tofloat(int32_t a) { return static_cast<float>(a) / 4096.0f; }
int32_t zu_sys_inttofixed32(int32_t i) { return zu_shl(i, 12); }
int32_t zu_sys_fixed32toint(int32_t a) { return zu_sar(a, 12); }
int32_t zu_sys_fixed32add(int32_t a, int32_t b) { return zu_wrapadd(a, b); }
int32_t zu_sys_fixed32sub(int32_t a, int32_t b) { return zu_wrapsub(a, b); }
// The same scheme with 6 bits from each factor, 12 in all: 1.5 * 2.0 is 96 * 128 = 12288, which is
// 3.0.
int32_t zu_sys_fixed32mul(int32_t a, int32_t b) { return zu_wrapmul(zu_sar(a, 6), zu_sar(b, 6)); }
int32_t zu_sys_fixed32div(int32_t a, int32_t b) { return zu_shl(zu_div(a, b), 12); }

// --- assertions ---

namespace {

// An engine text buffer: at most 511 characters and the terminating zero.
// Appends cut at the buffer's end.
struct zu_tasserttext {
    static constexpr size_t kSize = 512;
    char text[kSize];
    size_t length = 0;

    zu_tasserttext() { text[0] = 0; }
    void add(const char* s, size_t n)
    {
        // length never exceeds kSize - 1, so room cannot wrap below zero and the terminating zero
        // always has its place.
        size_t room = kSize - 1 - length;
        if (n > room) n = room;
        std::memcpy(text + length, s, n);
        length += n;
        text[length] = 0;
    }
    void add(const char* s) { add(s, std::strlen(s)); }
};

}  // namespace

void zu_sys_assert(const char* message, const char* file, int32_t line)
{
    if (!message) message = "";
    if (!file) file = "";
    // Large enough for any 32-bit number: at most 11 characters with the sign, and the zero.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(line));
    const size_t messagelength = std::strlen(message);
    const size_t filelength = std::strlen(file);
    const size_t numberlength = std::strlen(number);

    // The box text holds both names besides its fixed words and the number.
    // When they do not fit, the file name keeps up to half the room and the
    // message takes the rest, so neither disappears and the number stays.
    static const char kBoxHead[] = "Assertion error: Message: ";
    static const char kFileHead[] = "File: ";
    static const char kLineHead[] = ", line ";
    // Each sizeof counts the terminating zero of its literal, hence the - 1 terms; the lone 1 is
    // the space between message and file. With a three-digit line number the room is 511 - 26 - 1
    // - 6 - 7 - 3 = 468.
    const size_t boxroom = zu_tasserttext::kSize - 1 - (sizeof kBoxHead - 1) - 1 - (sizeof kFileHead - 1) -
                           (sizeof kLineHead - 1) - numberlength;
    size_t boxfile = filelength;
    size_t boxmessage = messagelength;
    if (boxfile + boxmessage > boxroom) {
        // The file gets half the room, or more if the message leaves it. With a room of 468, a
        // message of 600 and a file of 300 get 234 each; a message of 100 and a file of 500 get
        // 100 and 368.
        boxfile = std::min(filelength, std::max(boxroom / 2, boxroom - std::min(messagelength, boxroom)));
        boxmessage = std::min(messagelength, boxroom - boxfile);
    }
    zu_tasserttext box;
    box.add(kBoxHead);
    box.add(message, boxmessage);
    box.add(" ");
    box.add(kFileHead);
    box.add(file, boxfile);
    box.add(kLineHead);
    box.add(number);

    // Needs no length sum: the message comes last, so add may cut it without losing anything after
    // it.
    zu_tasserttext messageline;
    messageline.add("Message: ");
    messageline.add(message);

    // The name is cut before the line number is appended; otherwise a long path would fill the
    // buffer and push the number out.
    const size_t fileroom =
        zu_tasserttext::kSize - 1 - (sizeof kFileHead - 1) - (sizeof kLineHead - 1) - numberlength;
    zu_tasserttext fileline;
    fileline.add(kFileHead);
    fileline.add(file, std::min(filelength, fileroom));
    fileline.add(kLineHead);
    fileline.add(number);

    zu_report_printdirect("Assertion error", zu_color::kBlack);
    zu_report_printdirect("---------------", zu_color::kBlack);
    zu_report_printdirect(messageline.text, zu_color::kBlack);
    zu_report_printdirect(fileline.text, zu_color::kBlack);

    // The console lines are already out, so with the debug mode at 0 an assertion is logged and
    // the caller carries on. The text below needs a person to answer.
    if (zu_sys_getdebugmode() == 0) return;
    zu_report_message(box.text);
    // Console mode has no pointer button to wait for, so the program goes on after the message.
    if (zu_driver_isconsolemode()) return;
    zu_report_printdirect("Right click to continue or left click to exit program...", zu_color::kBlack);
    zu_report_showconsole();
    if (zu_report_askcontinue()) return;
    zu_driver_exception();
    zu_driver_exit();
}

// --- installation and command line ---

void zu_sys_install()
{
    char commandline[sizeof ptr_tsys.commandline];
    // The command line is stored before or between installations, so it is set aside while the
    // record is cleared. Open bit streams, progress targets, the forced time, the log flag and the
    // variable slots are all dropped.
    std::memcpy(commandline, ptr_tsys.commandline, sizeof commandline);
    ptr_tsys = zu_tsys{};
    std::memcpy(ptr_tsys.commandline, commandline, sizeof commandline);
    ptr_tsys.debugmode = 1;
    zu_sys_resetfield();
}

void zu_sys_uninstall() {}

void zu_sys_setcommandline(const char* text)
{
    char* d = ptr_tsys.commandline;
    size_t n = 0;
    // Stops one short of the buffer to leave room for the zero, so a long text is cut at 511
    // characters.
    if (text)
        while (n < sizeof ptr_tsys.commandline - 1 && text[n]) ++n;
    // memcpy needs a valid pointer even for zero bytes, so null is replaced by an empty text.
    std::memcpy(d, text ? text : "", n);
    d[n] = 0;
}

const char* zu_sys_getcommandline() { return ptr_tsys.commandline; }

// --- frame timer ---

void zu_sys_forcetimer(float ms)
{
    // The truncated value decides: 16.7 forces 16 ms, while 0.5 becomes 0 and gives the timer back
    // to the driver.
    const int32_t t = zu_ftoi(ms);
    ptr_tsys.forcedtimer = t;
    ptr_tsys.forcedtimerf = t != 0 ? ms : 0.0f;
}

int32_t zu_sys_gettimer()
{
    if (ptr_tsys.forcedtimer != 0) return ptr_tsys.forcedtimer;
    return zu_driver_gettimer();
}

// --- temporary names ---

namespace {

void maketmpname(char* buffer, const char* head, const char* tail)
{
    if (!buffer) return;
    // The buffer must really hold 512 bytes, because snprintf is told so. The counter is shared by
    // both kinds of name: a file, a name and a file give f0.tmp, n1 and f2.tmp. No check is made
    // for an existing file.
    std::snprintf(buffer, 512, "%s%d%s", head, static_cast<int>(s_tmpcounter), tail);
    s_tmpcounter = zu_wrapadd(s_tmpcounter, 1);
}

}  // namespace

void zu_sys_getfiletmp(char* buffer) { maketmpname(buffer, "f", ".tmp"); }
void zu_sys_getnametmp(char* buffer) { maketmpname(buffer, "n", ""); }

// --- console log switch ---

namespace {
// The system log keeps the switch in the system field (zu_syslogimports.h).
void logswitch(int32_t on)
{
    // The row is null until the system log registers its table; the flag in ptr_tsys still changes
    // then.
    if (const auto row = zu_syslogimports_get()->logswitch) row(on);
}
}  // namespace

void zu_sys_enablelog()
{
    ptr_tsys.flags |= 2u;
    logswitch(1);
}

void zu_sys_disablelog()
{
    ptr_tsys.flags &= ~2u;
    logswitch(0);
}
int32_t zu_sys_islogenabled() { return (ptr_tsys.flags & 2u) ? 1 : 0; }

// --- loading progress ---

void zu_sys_setprogressbarsequence(int32_t phase) { ptr_tsys.progresssequence = phase; }
int32_t zu_sys_getprogressbarsequence() { return ptr_tsys.progresssequence; }

void zu_sys_setprogressbar(void* kosclass, int32_t label, zu_tsysprogresscallback callback)
{
    ptr_tsys.progressclass = kosclass;
    ptr_tsys.progresslabel = label;
    ptr_tsys.progresscallback = callback;
}

void zu_sys_launchprogressbar(const char* text)
{
    const auto runner = zu_kosimports_get()->progressrunner;
    // The script handler runs first and needs both a class and a registered runner. The native
    // callback does not depend on either.
    if (ptr_tsys.progressclass && runner) runner(ptr_tsys.progressclass, ptr_tsys.progresslabel, text);
    if (ptr_tsys.progresscallback) ptr_tsys.progresscallback(text);
}

// --- external variables ---

namespace {

uint64_t* extslot(int32_t index)
{
    // The one range check for all views of the slots; setters skip a null slot and getters turn it
    // into zero.
    if (index < 0 || index > 15) return nullptr;
    return &ptr_tsys.extvar[index];
}

uint32_t extget32(int32_t index)
{
    const uint64_t* p = extslot(index);
    return p ? static_cast<uint32_t>(*p) : 0u;
}

void extset32(int32_t index, uint32_t bits)
{
    // Assigning 32 bits to the 64-bit slot clears its upper half, so an int, float or long stored
    // over a pointer leaves nothing of the old address.
    if (uint64_t* p = extslot(index)) *p = bits;
}

}  // namespace

int32_t zu_sys_extgetvarint(int32_t index) { return static_cast<int32_t>(extget32(index)); }
void zu_sys_extsetvarint(int32_t index, int32_t value) { extset32(index, static_cast<uint32_t>(value)); }

float zu_sys_extgetvarfloat(int32_t index)
{
    const uint32_t bits = extget32(index);
    float f;
    // Copies the bit pattern without converting: 1.0f stored through the float view reads as
    // 0x3F800000 through the int view.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void zu_sys_extsetvarfloat(int32_t index, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    extset32(index, bits);
}

int32_t zu_sys_extgetvarlong(int32_t index) { return static_cast<int32_t>(extget32(index)); }
void zu_sys_extsetvarlong(int32_t index, int32_t value) { extset32(index, static_cast<uint32_t>(value)); }

void* zu_sys_extgetvarvoid(int32_t index)
{
    const uint64_t* p = extslot(index);
    return p ? reinterpret_cast<void*>(static_cast<uintptr_t>(*p)) : nullptr;
}

void zu_sys_extsetvarvoid(int32_t index, void* value)
{
    if (uint64_t* p = extslot(index)) *p = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
}

// ---- system field ----

namespace {

// The system field pointer (not owned).
struct zu_tsysfield {
    zu_tfield* field;
};

zu_tsysfield ptr_tsysfield{};

}  // namespace

zu_tfield* zu_sys_getfield() { return ptr_tsysfield.field; }

// Only the pointer is replaced. Whoever frees the field must set another or call
// zu_sys_resetfield, or zu_sys_getfield would go on returning the old address.
void zu_sys_setfield(zu_tfield* field) { ptr_tsysfield.field = field; }

void zu_sys_resetfield() { ptr_tsysfield = zu_tsysfield{}; }
