// System services: byte order, CRC-32 step, debug mode, random numbers and the
// rest of the system state shared by the whole engine.
#pragma once
#include <array>
#include <cstdint>

// --- byte order, CRC-32 and debug mode ---
extern const std::array<uint32_t, 256> zu_sys_crctable;  // reflected, polynomial 0xEDB88320
void zu_sys_invertdata(void* address, int32_t n);       // data file order <-> host order (no-op on this host)
void zu_sys_forceinvertdata(void* address, int32_t n);  // reverses n bytes on any host
uint32_t zu_sys_getcrc(uint32_t crc, uint8_t byte);
int32_t zu_sys_getdebugmode();
void zu_sys_setdebugmode(int32_t mode);

// --- random numbers ---
extern const std::array<uint32_t, 256> zu_sys_randomtable0;
extern const std::array<uint32_t, 256> zu_sys_randomtable1;
extern const std::array<uint32_t, 256> zu_sys_randomtable2;
extern const std::array<uint32_t, 256> zu_sys_randomtable3;
void zu_sys_initrandom(int32_t seed);
int32_t zu_sys_getrandom();
int32_t zu_sys_getsegmentrandom(int32_t a, int32_t b);

// --- raw memory access ---
// Each getter reads one value at address + offset (a signed byte offset) in
// the host's byte order; a null address gives 0 (0.0f, null). Each setter
// stores one value there and does nothing for a null address. No alignment is
// required: the bytes are moved one value at a time through memcpy.
// The script language's long type is 32 bits wide, so the int64 and long
// members move one 32-bit word. The float64 members keep a double in memory:
// the getter rounds it to float, the setter widens its float. The void
// members move a native pointer (pointer-width in memory on this host).
int32_t zu_sys_getint8(const void* address, int32_t offset);  // sign-extended
void zu_sys_setint8(void* address, int32_t offset, int32_t value);
int32_t zu_sys_getuint8(const void* address, int32_t offset);  // zero-extended
int32_t zu_sys_getint16(const void* address, int32_t offset);  // sign-extended
void zu_sys_setint16(void* address, int32_t offset, int32_t value);
int32_t zu_sys_getuint16(const void* address, int32_t offset);  // zero-extended
int32_t zu_sys_getint32(const void* address, int32_t offset);
void zu_sys_setint32(void* address, int32_t offset, int32_t value);
uint32_t zu_sys_getuint32(const void* address, int32_t offset);
int32_t zu_sys_getint64(const void* address, int32_t offset);  // one 32-bit word
void zu_sys_setint64(void* address, int32_t offset, int32_t value);
uint32_t zu_sys_getuint64(const void* address, int32_t offset);  // one 32-bit word
float zu_sys_getfloat32(const void* address, int32_t offset);
void zu_sys_setfloat32(void* address, int32_t offset, float value);
float zu_sys_getfloat64(const void* address, int32_t offset);
void zu_sys_setfloat64(void* address, int32_t offset, float value);
int32_t zu_sys_getint(const void* address, int32_t offset);
void zu_sys_setint(void* address, int32_t offset, int32_t value);
float zu_sys_getfloat(const void* address, int32_t offset);
void zu_sys_setfloat(void* address, int32_t offset, float value);
int32_t zu_sys_getlong(const void* address, int32_t offset);  // one 32-bit word
void zu_sys_setlong(void* address, int32_t offset, int32_t value);
void* zu_sys_getvoid(const void* address, int32_t offset);
void zu_sys_setvoid(void* address, int32_t offset, void* value);
// address + offset (null stays null); the scripts' address arithmetic.
void* zu_sys_getaddress(void* address, int32_t offset);

// --- bit streams ---
// One stream at a time over a caller-owned byte buffer. Reads take bits from
// the most significant end of each byte down; writes fill bytes from the most
// significant bit down. The buffer's size is the caller's business: the
// stream is given only its start. With no stream started (or after the stop)
// reads give 0 and writes store nothing.
void zu_sys_bitstreamstart(void* address);
// Reads n bits, the first read becoming the highest of the result. n below 1
// reads nothing and gives 0; above 32 the n bits are consumed and the result
// keeps the last 32 of them.
int32_t zu_sys_bitstreamread(int32_t n);
// The same with bytes consumed from their least significant bit up.
int32_t zu_sys_bitstreamreadinver(int32_t n);
// Writes the low n bits of value, the highest first (bits above 31 repeat bit 31).
void zu_sys_bitstreamwrite(int32_t n, int32_t value);
// Writes the low n bits of value, the lowest first (bits above 31 repeat bit 31).
void zu_sys_bitstreamwriteinvert(int32_t n, int32_t value);
// Flushes a partial byte (padded with zero bits at its low end), ends the
// stream and returns the number of bytes it touched.
int32_t zu_sys_bitstreamstop();

// --- fixed point ---
// 16-bit fixed values have 10 fraction bits (1.0 is 1024); their results are
// wrapped: the low 16 bits of the 32-bit result, the upper 16 bits all ones
// when that result is negative and all zeros otherwise. 32-bit fixed values
// have 12 fraction bits (1.0 is 4096) and wrap around in 32 bits. Right shifts
// are arithmetic, divisions truncate toward zero; a zero divisor gives 0 and
// the most negative value divided by -1 wraps (neither stops the program).
int32_t zu_sys_fixed16tofixed32(int32_t a);
int32_t zu_sys_fixed32tofixed16(int32_t a);
int32_t zu_sys_floattofixed16(float f);
float zu_sys_fixed16tofloat(int32_t a);
int32_t zu_sys_inttofixed16(int32_t i);
int32_t zu_sys_fixed16toint(int32_t a);
int32_t zu_sys_fixed16add(int32_t a, int32_t b);
int32_t zu_sys_fixed16sub(int32_t a, int32_t b);
int32_t zu_sys_fixed16mul(int32_t a, int32_t b);
int32_t zu_sys_fixed16div(int32_t a, int32_t b);
int32_t zu_sys_floattofixed32(float f);
float zu_sys_fixed32tofloat(int32_t a);
int32_t zu_sys_inttofixed32(int32_t i);
int32_t zu_sys_fixed32toint(int32_t a);
int32_t zu_sys_fixed32add(int32_t a, int32_t b);
int32_t zu_sys_fixed32sub(int32_t a, int32_t b);
int32_t zu_sys_fixed32mul(int32_t a, int32_t b);
int32_t zu_sys_fixed32div(int32_t a, int32_t b);

// --- assertions ---
// Reports a failed assertion through the report sink: four console lines
// always; with the debug mode on, also a message box and a wait for a pointer
// button, where the right button lets the program go on and any other (or no
// pointer) stops it through the driver.
// Returns only when the program goes on. Each text is built in a 512-byte
// buffer; a message or file name too long for it is cut, so that the line
// number always shows.
void zu_sys_assert(const char* message, const char* file, int32_t line);

// --- installation and command line ---
// Clears the whole state record but keeps the command line, and sets the
// debug mode to 1. The random state and the temporary name counter live
// outside the record and are untouched.
void zu_sys_install();
void zu_sys_uninstall();  // nothing to undo
// Stores the program's command line (at most 511 characters; null stores an
// empty line).
void zu_sys_setcommandline(const char* text);
// The stored command line (never null).
const char* zu_sys_getcommandline();

// --- frame timer ---
// Forces the frame duration that zu_sys_gettimer reports: the value truncated
// toward zero, in milliseconds. A value whose truncation is 0 ends forcing.
void zu_sys_forcetimer(float ms);
// The forced duration when set, otherwise the driver's last frame duration.
// It may be 0: callers that divide by it guard the division.
int32_t zu_sys_gettimer();

// --- temporary names ---
// Both write into an engine text buffer (512 bytes) and share one counter,
// which starts at 0 with the program: "f<n>.tmp" and "n<n>". A null buffer is
// not written and does not step the counter.
void zu_sys_getfiletmp(char* buffer);
void zu_sys_getnametmp(char* buffer);

// --- console log switch ---
// The console appends every printed line to "console.log" while the switch is
// on. Switching also stores "1" or "0" under the system field's key
// kestrune_logfile when the system field has that key (through the import
// table of the file half of the system services, zu_syslogimports.h).
void zu_sys_enablelog();
void zu_sys_disablelog();
int32_t zu_sys_islogenabled();

// --- loading progress ---
typedef void (*zu_tsysprogresscallback)(const char* text);
// The script handler of a progress report is run by the script machine, which
// hands down its runner at its link step (zu_kosimports.h; without it script
// handlers are not run).
void zu_sys_setprogressbarsequence(int32_t phase);
int32_t zu_sys_getprogressbarsequence();
// Stores the three report targets; any may be null or 0.
void zu_sys_setprogressbar(void* kosclass, int32_t label, zu_tsysprogresscallback callback);
// Reports one loading step: the script handler first (when a class is set),
// then the native callback (when set), both with the same text.
void zu_sys_launchprogressbar(const char* text);

// --- external variables ---
// Sixteen slots shared by the application, the scripts and the driver (slot 0
// selects the controller channel of the driver's extension queries). Each
// slot is pointer-wide: the int, float and long views store their 32 bits
// zero-extended and read the low 32 bits, the pointer view the whole slot.
// Indexes outside 0 to 15 are ignored by setters and read as 0, 0.0 or null.
int32_t zu_sys_extgetvarint(int32_t index);
void zu_sys_extsetvarint(int32_t index, int32_t value);
float zu_sys_extgetvarfloat(int32_t index);
void zu_sys_extsetvarfloat(int32_t index, float value);
int32_t zu_sys_extgetvarlong(int32_t index);
void zu_sys_extsetvarlong(int32_t index, int32_t value);
void* zu_sys_extgetvarvoid(int32_t index);
void zu_sys_extsetvarvoid(int32_t index, void* value);

// Returns the module to its program-start state (tests and shutdown).
void zu_sys_reset();

// --- system field ---
// The system field holds the engine's option keys. This module keeps the
// pointer only: the kernel creates, replaces and frees the field. The pointer
// is null at program start and after zu_sys_resetfield. Its keys are read and
// written by the file half (zu_syslog.h).
struct zu_tfield;
zu_tfield* zu_sys_getfield();
void zu_sys_setfield(zu_tfield* field);  // the previous field is not released
// Clears the system field pointer (installation, tests).
void zu_sys_resetfield();

class zu_field;

// Class facade: static members only. getfield, which needs the field trees of
// the floor above, is defined with the system services' file half
// (zu_syslog.cpp).
class zu_sys {
public:
    static void initrandom(int32_t seed) { zu_sys_initrandom(seed); }
    static int32_t getsegmentrandom(int32_t a, int32_t b) { return zu_sys_getsegmentrandom(a, b); }
    static void forcetimer(float ms) { zu_sys_forcetimer(ms); }
    static int32_t gettimer() { return zu_sys_gettimer(); }
    static void setdebugmode(int32_t mode) { zu_sys_setdebugmode(mode); }
    static void launchprogressbar(const char* text) { zu_sys_launchprogressbar(text); }
    static void setprogressbar(void* kosclass, int32_t label, zu_tsysprogresscallback callback)
    {
        zu_sys_setprogressbar(kosclass, label, callback);
    }
    static int32_t extgetvarint(int32_t index) { return zu_sys_extgetvarint(index); }
    static void extsetvarint(int32_t index, int32_t value) { zu_sys_extsetvarint(index, value); }
    static void* extgetvarvoid(int32_t index) { return zu_sys_extgetvarvoid(index); }
    // The system field's owner object, or a new zu_field handle for it (which
    // becomes its owner, so later calls return the same handle); null without
    // a system field.
    static zu_field* getfield();
};
