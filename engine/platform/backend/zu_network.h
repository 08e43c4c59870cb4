// Network transfers for scripts: raw blocks, typed values, strings and packed
// blocks over a connection of the driver's network family.
//
// The module keeps no state of its own: every operation passes its
// connection to the transport, which is the driver's network family (on this
// system a stub: no transport, no socket; enabling answers 0, connecting
// null, every transfer 0). Tests put an in-memory transport in its place.
//
// Wire format, fixed for every peer: 8-bit values one byte, 16-bit values
// two, ints, floats, longs and void values four, least significant byte
// first. The void forms carry the value's low 32 bits as a number: a host
// address is never sent whole and a received value is never taken for one.
// A string is a four-byte length that counts its terminating zero, then that
// many bytes, the zero included. A packed block is the packer's output
// (zu_crunch_pack, methods 1 to 6); the reader knows both sizes.
//
// Transfers (connection first, wait a flag) answer 0 on failure. Before each
// driver read or write the connection's status is asked; 0 fails at once.
// Without wait the driver is asked once and its answer is the result. With
// wait a transfer goes on until all its bytes have moved: a driver answer of
// 0 is retried after ZU_NETWORK_RETRYDELAY milliseconds, at most
// ZU_NETWORK_MAXRETRY times in a row, then the transfer fails; its result is
// the byte count (the block, 1, 2 or 4, 4 + the length of a string, the
// packed size of a packed write).
//
// Every read takes the capacity of its destination: a raw block its size, a
// packed block its unpacked size, a string its buffer's size. A string whose
// announced length passes the capacity (or is below 1) is refused: the
// destination becomes an empty text and the result is 0. A typed read stores
// the value it read, or 0 when it failed.
#pragma once
#include <cstdint>

constexpr int32_t ZU_NETWORK_RETRYDELAY = 100;  // milliseconds between the tries of a waited transfer
constexpr int32_t ZU_NETWORK_MAXRETRY = 50;     // tries after a 0 answer before a waited transfer fails

// The operations under the module (the driver's network family by default).
struct zu_tnetworktransport {
    void (*install)();
    void (*uninstall)();
    int32_t (*isenabled)();
    void* (*serverconnect)(const char* name);
    void* (*clientconnect)(const char* name);
    void (*disconnect)(void* connection);
    int32_t (*read)(void* connection, void* buffer, int32_t size);
    int32_t (*write)(void* connection, const void* buffer, int32_t size);
    int32_t (*getstatus)(void* connection);
};
// Test control: the transport to use (null: the driver's network family).
// The record must outlive its use.
void zu_network_settransport_for_test(const zu_tnetworktransport* transport);
// Back to the driver's network family.
void zu_network_reset();

// ---- connections ---------------------------------------------------------------------------

int32_t zu_network_install();    // 0
int32_t zu_network_uninstall();  // 0
int32_t zu_network_isenabled();
void* zu_network_serverconnect(const char* name);
void* zu_network_clientconnect(const char* name);
int32_t zu_network_disconnect(void* connection);  // 0
int32_t zu_network_getstatus(void* connection);

// ---- transfers ---------------------------------------------------------------------------

int32_t zu_network_read(void* connection, void* buffer, int32_t size, int32_t wait);
int32_t zu_network_write(void* connection, const void* buffer, int32_t size, int32_t wait);
// size bytes; with a method other than 0 they are packed and unpack into
// unpackedsize bytes of the destination. size, or 0 when they did not all
// arrive, the connection is down after the read or the block does not unpack
// into the destination.
int32_t zu_network_readdata(void* connection, int32_t size, int32_t unpackedsize, void* destination, int32_t method,
                            int32_t wait);
// size bytes of the source, packed first with a method other than 0.
int32_t zu_network_writedata(void* connection, int32_t size, const void* source, int32_t method, int32_t wait);

int32_t zu_network_readint8(void* connection, int32_t* value, int32_t wait);   // sign-extended
int32_t zu_network_readuint8(void* connection, int32_t* value, int32_t wait);  // zero-extended
int32_t zu_network_readint16(void* connection, int32_t* value, int32_t wait);
int32_t zu_network_readuint16(void* connection, int32_t* value, int32_t wait);
int32_t zu_network_readint(void* connection, int32_t* value, int32_t wait);
int32_t zu_network_readfloat(void* connection, float* value, int32_t wait);
int32_t zu_network_readlong(void* connection, int32_t* value, int32_t wait);
// The four bytes as a number, sign-extended as the script machine widens an int.
int32_t zu_network_readvoid(void* connection, void** value, int32_t wait);
int32_t zu_network_writeint8(void* connection, int32_t value, int32_t wait);   // the low byte
int32_t zu_network_writeint16(void* connection, int32_t value, int32_t wait);  // the low two bytes
int32_t zu_network_writeint(void* connection, int32_t value, int32_t wait);
int32_t zu_network_writefloat(void* connection, float value, int32_t wait);
int32_t zu_network_writelong(void* connection, int32_t value, int32_t wait);
int32_t zu_network_writevoid(void* connection, void* value, int32_t wait);  // the low 32 bits

// A string into a destination of capacity bytes.
int32_t zu_network_readstring(void* connection, char* destination, int32_t capacity, int32_t wait);
int32_t zu_network_writestring(void* connection, const char* text, int32_t wait);
