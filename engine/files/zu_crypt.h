// Packed-file cipher: enciphers and deciphers a byte buffer in place with a
// password.
//
// This is obfuscation that keeps casual readers out of packed files, not
// cryptography: it gives no secrecy against anyone who studies it. Passwords
// and derived keys are never printed or logged by this module.
//
// Methods: 0 none, 1 a running sum of the key characters (the same text
// enciphers and deciphers), 2 a key stream with feedback, enciphered with a
// private password and deciphered with the public key derived from it. Any
// other method, a key of length 0 or a size below 1 leaves the data as it is.
// Keys count at most 511 characters; their characters are signed bytes.
#pragma once
#include <cstdint>

void zu_crypt_encrypt(int32_t size, uint8_t* data, const char* password, int32_t method);
void zu_crypt_decrypt(int32_t size, uint8_t* data, const char* key, int32_t method);
// Writes the key that deciphers data enciphered with password and method: the
// password itself for methods 0 and 1, the derived key (as long as the
// password) for method 2; nothing for other methods. key holds at least the
// password's length + 1 characters.
void zu_crypt_generatepublickey(const char* password, char* key, int32_t method);

// The module keeps no state; the reset exists for the test fixture.
void zu_crypt_reset();
