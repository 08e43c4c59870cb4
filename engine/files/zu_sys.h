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
// Reports a failed assertion: four console lines always; with the debug mode
// on, also a message box and a wait for a pointer button, where the right
// button lets the program go on and any other stops it through the driver.
// Returns only when the program goes on. Each text is built in a 512-byte
// buffer; a message or file name too long for it is cut, so that the line
// number always shows.
void zu_sys_assert(const char* message, const char* file, int32_t line);

// Returns the module to its program-start state (tests and shutdown).
void zu_sys_reset();

// --- system field and default pack method ---
// The system field holds the engine's option keys. This module keeps the
// pointer only: the kernel creates, replaces and frees the field. The pointer
// is null at program start and after zu_sys_resetfield.
struct zu_tfield;
zu_tfield* zu_sys_getfield();
void zu_sys_setfield(zu_tfield* field);  // the previous field is not released
// The default compression method: the whole value of the key "kestrune_pack"
// read as an int; 0 without a system field or without that key.
int32_t zu_sys_getpack();
// Stores the decimal method as the value of "kestrune_pack" (its control
// applied); nothing without a system field or without that key.
void zu_sys_setpack(int32_t method);
// Clears the system field pointer (installation, tests).
void zu_sys_resetfield();
