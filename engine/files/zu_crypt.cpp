/*
 * Shifts the bytes of a buffer in place by values drawn from a key, and writes the key that undoes
 * the shift. Method 1 adds and subtracts the same running sum. In method 2 enciphering derives
 * printable characters from the password as it goes, and the key writer stores those same
 * characters, so deciphering needs no password. Both derivations must stay in step, or written
 * keys stop matching enciphered data.
 */
#include "zu_crypt.h"

#include "zu_sys.h"

namespace {

// Constants of the key stream, the engine's own choice. Every public key
// character is (x mod kModulus) + kOffset: a printable character 33 to 126.
constexpr uint32_t kModulus = 94;
// With kModulus 94 the remainders 0 and 93 give the characters 33 and 126, so a derived key never
// holds a zero byte.
constexpr uint32_t kOffset = 33;
constexpr uint32_t kAddend = 0x5BD1E995u;
constexpr int32_t kMaxKey = 511;

int32_t keylength(const char* key)
{
    if (!key) return 0;
    int32_t n = 0;
    while (n < kMaxKey && key[n]) ++n;
    return n;
}

// Checksum of the key text: CRC-32 register from 0, no final complement.
uint32_t keycrc(const char* key, int32_t n)
{
    uint32_t crc = 0;
    for (int32_t i = 0; i < n; ++i) crc = zu_sys_getcrc(crc, static_cast<uint8_t>(key[i]));
    return crc;
}

uint32_t chainstep(uint32_t h, char c)
{
    return h ^ (h >> 8) ^ zu_sys_crctable[(h ^ static_cast<uint8_t>(c)) & 0xFFu];
}

uint32_t mix(uint32_t u)
{
    return 2u * u + zu_sys_randomtable0[u >> 24] + (zu_sys_randomtable1[u & 0xFFu] << 8) +
           (zu_sys_randomtable2[(u >> 8) & 0xFFu] << 16) + (zu_sys_randomtable3[(u >> 16) & 0xFFu] << 24) + kAddend;
}

// A character byte of 0xFF becomes 0xFFFFFFFF, so adding it lowers a sum by 1.
uint32_t signedchar(char c) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c))); }

// Method 1: each byte moves by the running sum of the key characters.
void runningsum(int32_t size, uint8_t* data, const char* key, int32_t n, bool encipher)
{
    // Key characters 97 and 98 give sums 97, 195 and 292; the third byte moves by 292 - 256 = 36.
    uint32_t s = 0;
    int32_t j = 0;
    for (int32_t i = 0; i < size; ++i) {
        s += signedchar(key[j]);
        if (++j == n) j = 0;
        const uint8_t add = static_cast<uint8_t>(s);
        data[i] = static_cast<uint8_t>(encipher ? data[i] + add : data[i] - add);
    }
}

}  // namespace

void zu_crypt_encrypt(int32_t size, uint8_t* data, const char* password, int32_t method)
{
    const int32_t n = keylength(password);
    if (size < 1 || !data || n == 0) return;
    if (method == 1) {
        runningsum(size, data, password, n, true);
    } else if (method == 2) {
        const uint32_t start = keycrc(password, n);
        uint32_t k = 0;
        uint32_t h = start;
        int32_t j = 0;
        for (int32_t i = 0; i < size; ++i) {
            h = chainstep(h, password[j]);
            k = mix(k + (h % kModulus) + kOffset);
            if (++j == n) {
                j = 0;
                // Restarting the chain with the password repeats the same n characters, which is
                // what lets a key of length n decipher.
                h = start;
            }
            data[i] = static_cast<uint8_t>(data[i] + static_cast<uint8_t>(k));
            // The feedback uses the enciphered byte, which the other side has before it deciphers.
            k ^= data[i];
        }
    }
}

void zu_crypt_decrypt(int32_t size, uint8_t* data, const char* key, int32_t method)
{
    const int32_t n = keylength(key);
    if (size < 1 || !data || n == 0) return;
    if (method == 1) {
        runningsum(size, data, key, n, false);
    } else if (method == 2) {
        uint32_t k = 0;
        int32_t j = 0;
        for (int32_t i = 0; i < size; ++i) {
            // Kept because data[i] is overwritten before the feedback needs the enciphered byte.
            const uint8_t x = data[i];
            k = mix(k + signedchar(key[j]));
            if (++j == n) j = 0;
            data[i] = static_cast<uint8_t>(x - static_cast<uint8_t>(k));
            k ^= x;
        }
    }
}

void zu_crypt_generatepublickey(const char* password, char* key, int32_t method)
{
    if (!key || method < 0 || method > 2) return;
    const int32_t n = keylength(password);
    if (method == 2) {
        uint32_t h = keycrc(password, n);
        for (int32_t i = 0; i < n; ++i) {
            h = chainstep(h, password[i]);
            key[i] = static_cast<char>(h % kModulus + kOffset);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) key[i] = password[i];
    }
    // A null or empty password writes an empty key.
    key[n] = 0;
}

void zu_crypt_reset() {}
