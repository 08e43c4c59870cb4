/*
 * Moves raw blocks, packed blocks, typed values and length-prefixed strings over a connection,
 * through a replaceable table of transport functions. Each read or write ends in one loop, move,
 * which applies the wait rule and checks that the connection is up. Typed values pass through
 * readword and writeword, which fix the byte order on the wire whatever the host's. The pointer to
 * the current table is the only state kept here. Transfers answer a byte count, or 0 when they
 * fail.
 */
#include "zu_network.h"

#include <bit>
#include <cstring>

#include "zu_crunch.h"
#include "zu_driver.h"
#include "zu_mem.h"

namespace {

constexpr const char* kNetworkSource = "zu_network";

// Filled by position, so the order must follow the members of zu_tnetworktransport.
constexpr zu_tnetworktransport kDriver = {
    zu_driver_networkinstall,       zu_driver_networkuninstall, zu_driver_networkisenabled,
    zu_driver_networkserverconnect, zu_driver_networkclientconnect, zu_driver_networkdisconnect,
    zu_driver_networkread,          zu_driver_networkwrite,     zu_driver_networkgetstatus,
};

// Read again at each call and never copied, so a replacement table must live as long as it is set.
const zu_tnetworktransport* s_transport = &kDriver;

const zu_tnetworktransport& transport() { return *s_transport; }

bool up(void* connection) { return transport().getstatus(connection) != 0; }

// One transfer of size bytes under the wait rule (see the header): the
// driver's answer without wait, size or 0 with it.
int32_t move(void* connection, uint8_t* bytes, int32_t size, bool reading, int32_t wait)
{
    // Nothing to move answers 0 before the connection is even looked at.
    if (size <= 0 || !bytes) return 0;
    const zu_tnetworktransport& t = transport();
    int32_t done = 0;
    int32_t tries = 0;
    for (;;) {
        // Checked before each attempt: a connection that drops midway answers 0, even when some
        // bytes have already moved.
        if (!up(connection)) return 0;
        const int32_t rest = size - done;
        int32_t n = reading ? t.read(connection, bytes + done, rest) : t.write(connection, bytes + done, rest);
        // A negative answer counts as nothing moved, so done never goes backwards; with wait it
        // becomes one more empty try.
        if (n < 0) n = 0;
        if (n > rest) n = rest;  // a transport never moves more than it was asked for
        // Without wait there is a single attempt, and its count may be less than size.
        if (!wait) return n;
        done += n;
        if (done == size) return size;
        if (n > 0) {
            // Progress clears the count, so the limit is on empty tries in a row, not on the whole
            // transfer. For 10 bytes arriving as 4, 0, 6, tries goes 0, 1, and the third pass
            // returns 10.
            tries = 0;
            continue;
        }
        // Allows ZU_NETWORK_MAXRETRY sleeps in a row and gives up on the next empty try. The
        // second status check avoids sleeping on a connection that has just gone down.
        if (++tries > ZU_NETWORK_MAXRETRY || !up(connection)) return 0;
        zu_driver_sleep(ZU_NETWORK_RETRYDELAY);
    }
}

int32_t receive(void* connection, void* buffer, int32_t size, int32_t wait)
{
    return move(connection, static_cast<uint8_t*>(buffer), size, true, wait);
}

int32_t send(void* connection, const void* buffer, int32_t size, int32_t wait)
{
    // The transport only reads the bytes it sends.
    return move(connection, static_cast<uint8_t*>(const_cast<void*>(buffer)), size, false, wait);
}

// A typed value of n bytes, least significant first: the byte count when all
// arrived (the word in *word), else 0 (and 0 in *word).
int32_t readword(void* connection, int32_t n, uint32_t* word, int32_t wait)
{
    // Holds the widest typed value, so n must be 1 to 4.
    uint8_t bytes[4] = {};
    *word = 0;
    if (receive(connection, bytes, n, wait) != n) return 0;
    // Starts from the last byte, the most significant: 34 12 (hex) gives 12, then 1234.
    for (int32_t i = n - 1; i >= 0; --i) *word = (*word << 8) | bytes[i];
    return n;
}

int32_t writeword(void* connection, int32_t n, uint32_t word, int32_t wait)
{
    uint8_t bytes[4];
    // Shifts rather than copies memory, so the host's byte order does not matter. Bits above n
    // bytes are dropped: 300 written as one byte goes out as 44.
    for (int32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
    return send(connection, bytes, n, wait);
}

// A typed integer of n bytes, sign-extended or not, into *value (0 when it
// did not arrive); the byte count or 0.
template <int32_t N, bool Signed>
int32_t readinteger(void* connection, int32_t* value, int32_t wait)
{
    uint32_t word = 0;
    const int32_t n = readword(connection, N, &word, wait);
    // The narrowing cast brings the sign back: a byte of 255 gives -1 here, and 255 in the
    // unsigned form. A failed read leaves word at 0, so *value becomes 0.
    if constexpr (Signed && N == 1) *value = static_cast<int8_t>(word);
    else if constexpr (Signed && N == 2) *value = static_cast<int16_t>(word);
    else *value = static_cast<int32_t>(word);
    return n;
}

}  // namespace

void zu_network_settransport_for_test(const zu_tnetworktransport* transport)
{
    // Null brings the driver's table back.
    s_transport = transport ? transport : &kDriver;
}

// Only the table pointer goes back; no connection is closed and the transport is not uninstalled.
void zu_network_reset() { s_transport = &kDriver; }

// ---- connections ---------------------------------------------------------------------------

int32_t zu_network_install()
{
    transport().install();
    return 0;
}

int32_t zu_network_uninstall()
{
    transport().uninstall();
    return 0;
}

int32_t zu_network_isenabled() { return transport().isenabled(); }
void* zu_network_serverconnect(const char* name) { return transport().serverconnect(name); }
void* zu_network_clientconnect(const char* name) { return transport().clientconnect(name); }

int32_t zu_network_disconnect(void* connection)
{
    transport().disconnect(connection);
    return 0;
}

int32_t zu_network_getstatus(void* connection) { return transport().getstatus(connection); }

// ---- transfers ---------------------------------------------------------------------------

int32_t zu_network_read(void* connection, void* buffer, int32_t size, int32_t wait)
{
    return receive(connection, buffer, size, wait);
}

int32_t zu_network_write(void* connection, const void* buffer, int32_t size, int32_t wait)
{
    return send(connection, buffer, size, wait);
}

int32_t zu_network_readdata(void* connection, int32_t size, int32_t unpackedsize, void* destination, int32_t method,
                            int32_t wait)
{
    if (size <= 0 || !destination) return 0;
    if (method == 0) {
        // Only a block that arrived whole counts as read.
        const int32_t n = receive(connection, destination, size, wait);
        // The connection must still be up after the last byte, or the block is refused although it
        // is in the destination.
        return n == size && up(connection) ? size : 0;
    }
    if (unpackedsize <= 0) return 0;
    // The packed bytes need a buffer of their own, since the destination receives the unpacked
    // ones.
    auto* packed = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(size), kNetworkSource, __LINE__));
    if (!packed) return 0;
    int32_t result = 0;
    if (receive(connection, packed, size, wait) == size && up(connection)) {
        // The unpacker writes at most unpackedsize bytes and reads at most
        // size; a block that unpacks into more than that is damaged.
        const uint8_t* from = packed;
        // The unpacker takes the addresses of both pointers, so it gets copies and packed stays
        // intact for the release below.
        auto* to = static_cast<uint8_t*>(destination);
        // The answer is the packed size taken from the connection, not the unpacked size.
        if (zu_crunch_unpack(&from, &to, unpackedsize, method, size) == 0) result = size;
    }
    zu_mem_deallocdebug(packed, kNetworkSource, __LINE__);
    return result;
}

int32_t zu_network_writedata(void* connection, int32_t size, const void* source, int32_t method, int32_t wait)
{
    if (size <= 0 || !source) return 0;
    if (method == 0) return send(connection, source, size, wait);
    const int32_t room = zu_crunch_getsize(size);
    if (room <= 0) return 0;
    void* packed = zu_mem_allocdebug(uint32_t(room), kNetworkSource, __LINE__);
    if (!packed) return 0;
    // Goes in as the source size and is read back as the packed length.
    int32_t length = size;
    int32_t result = 0;
    // The packed length is not sent ahead of the block: the reader must already know it to pass it
    // as size to zu_network_readdata.
    if (zu_crunch_pack(source, nullptr, packed, 0, &length, method) == 0 && length > 0 && length <= room)
        result = send(connection, packed, length, wait);
    zu_mem_deallocdebug(packed, kNetworkSource, __LINE__);
    return result;
}

int32_t zu_network_readint8(void* connection, int32_t* value, int32_t wait)
{
    return readinteger<1, true>(connection, value, wait);
}

int32_t zu_network_readuint8(void* connection, int32_t* value, int32_t wait)
{
    return readinteger<1, false>(connection, value, wait);
}

int32_t zu_network_readint16(void* connection, int32_t* value, int32_t wait)
{
    return readinteger<2, true>(connection, value, wait);
}

int32_t zu_network_readuint16(void* connection, int32_t* value, int32_t wait)
{
    return readinteger<2, false>(connection, value, wait);
}

int32_t zu_network_readint(void* connection, int32_t* value, int32_t wait)
{
    return readinteger<4, true>(connection, value, wait);
}

int32_t zu_network_readfloat(void* connection, float* value, int32_t wait)
{
    // Starts at zero bits, so a value that did not arrive reads as 0.0f.
    int32_t word = 0;
    const int32_t n = readinteger<4, true>(connection, &word, wait);
    *value = std::bit_cast<float>(word);
    return n;
}

int32_t zu_network_readlong(void* connection, int32_t* value, int32_t wait)
{
    // A long is 4 bytes on the wire, the same as an int.
    return zu_network_readint(connection, value, wait);
}

int32_t zu_network_readvoid(void* connection, void** value, int32_t wait)
{
    int32_t word = 0;
    const int32_t n = readinteger<4, true>(connection, &word, wait);
    *value = reinterpret_cast<void*>(static_cast<intptr_t>(word));
    return n;
}

int32_t zu_network_writeint8(void* connection, int32_t value, int32_t wait)
{
    // Serves both the signed and unsigned readers, as the byte sent is the same: -1 and 255 both
    // go out as 255.
    return writeword(connection, 1, static_cast<uint32_t>(value), wait);
}

int32_t zu_network_writeint16(void* connection, int32_t value, int32_t wait)
{
    return writeword(connection, 2, static_cast<uint32_t>(value), wait);
}

int32_t zu_network_writeint(void* connection, int32_t value, int32_t wait)
{
    return writeword(connection, 4, static_cast<uint32_t>(value), wait);
}

int32_t zu_network_writefloat(void* connection, float value, int32_t wait)
{
    return writeword(connection, 4, std::bit_cast<uint32_t>(value), wait);
}

int32_t zu_network_writelong(void* connection, int32_t value, int32_t wait)
{
    return zu_network_writeint(connection, value, wait);
}

int32_t zu_network_writevoid(void* connection, void* value, int32_t wait)
{
    // Only the low 32 bits travel, and zu_network_readvoid sign-extends them where pointers are
    // wider.
    return writeword(connection, 4, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value)), wait);
}

int32_t zu_network_readstring(void* connection, char* destination, int32_t capacity, int32_t wait)
{
    if (!destination || capacity < 1) return 0;
    // Set first, so each refusal from here on leaves an empty string.
    destination[0] = 0;
    uint32_t word = 0;
    const int32_t head = readword(connection, 4, &word, wait);
    // A length word of 2^31 or more turns negative here and is refused by the test for length < 1.
    const auto length = static_cast<int32_t>(word);
    // A length that does not fit the destination (or holds no terminator) is refused.
    if (head != 4 || length < 1 || length > capacity) return 0;
    const int32_t body = receive(connection, destination, length, wait);
    if (body != length) {
        // Wipes the start of a body that came in only partly.
        destination[0] = 0;
        return 0;
    }
    // Ends the string whatever last byte the sender gave.
    destination[length - 1] = 0;
    return head + body;
}

int32_t zu_network_writestring(void* connection, const char* text, int32_t wait)
{
    if (!text) return 0;
    // Counts the terminator: "abc" sends the length 4, then 4 bytes, and the answer is 8.
    const auto count = static_cast<int32_t>(std::strlen(text) + 1);
    const int32_t head = writeword(connection, 4, static_cast<uint32_t>(count), wait);
    if (head != 4) return 0;
    const int32_t body = send(connection, text, count, wait);
    // Without wait a partly sent body still counts, so the answer can be less than 4 plus count.
    if (body == 0) return 0;
    return head + body;
}
