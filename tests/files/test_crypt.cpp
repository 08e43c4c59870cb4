/*
 * Checks the in-place encryption of byte buffers under a text key and the making of the public key
 * that goes with a password. With method 1 the same key encrypts and decrypts; with method 2 the
 * password encrypts and only the public key made from it decrypts. Other method numbers leave the
 * data alone. The fixture's sample buffer is copied before each use, since the calls overwrite
 * what they are given. Fixed expected bytes pin the output of both working methods.
 */
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_crypt.h"
#include "zu_testfixture.h"

using Bytes = std::vector<uint8_t>;

class CryptTest : public ZuTest {
protected:
    Bytes sample() const
    {
        // 31 is odd, so the first 256 bytes run through every byte value once (7, 38, 69, ...) and
        // the last 44 repeat the start.
        Bytes b(300);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
        return b;
    }
};

TEST_F(CryptTest, EmptyKeyZeroSizeAndUnknownMethodChangeNothing)
{
    const Bytes orig = sample();
    for (int32_t m : {0, 1, 2, 3, -1}) {
        Bytes b = orig;
        zu_crypt_encrypt(static_cast<int32_t>(b.size()), b.data(), "", m);
        zu_crypt_decrypt(static_cast<int32_t>(b.size()), b.data(), "", m);
        EXPECT_EQ(b, orig);
        zu_crypt_encrypt(0, b.data(), "secret", m);
        EXPECT_EQ(b, orig);
        // Methods 1 and 2 are left out here because they do change the data under this key.
        if (m == 0 || m == 3 || m == -1) {
            zu_crypt_encrypt(static_cast<int32_t>(b.size()), b.data(), "secret", m);
            EXPECT_EQ(b, orig);
        }
    }
    // There is nothing to compare: the check is that a null buffer of size zero is not touched.
    zu_crypt_encrypt(0, nullptr, "secret", 1);
}

TEST_F(CryptTest, RunningSumWithOneCharacter)
{
    // The character 0xF0 is -16: the bytes move by -16, -32, -48 ...
    Bytes b(5, 0);
    const char key[] = {static_cast<char>(0xF0), 0};
    zu_crypt_encrypt(5, b.data(), key, 1);
    EXPECT_EQ(b, (Bytes{0xF0, 0xE0, 0xD0, 0xC0, 0xB0}));
    zu_crypt_decrypt(5, b.data(), key, 1);
    EXPECT_EQ(b, Bytes(5, 0));
}

TEST_F(CryptTest, KeyPairDeciphersOnlyWithThePublicKey)
{
    const Bytes orig = sample();
    const std::string password = "Velvet-\xE9toile 42";
    // The extra character leaves room for the terminator, which the resize below cuts off again.
    std::string pub(password.size() + 1, 'x');
    zu_crypt_generatepublickey(password.c_str(), pub.data(), 2);
    pub.resize(password.size());
    // The range 33 to 126 is printable ASCII without the space, so the key can be typed even when
    // the password holds a byte such as 0xE9.
    for (char c : pub) {
        EXPECT_GE(c, 33);
        EXPECT_LE(c, 126);
    }
    EXPECT_NE(pub, password);

    Bytes b = orig;
    zu_crypt_encrypt(static_cast<int32_t>(b.size()), b.data(), password.c_str(), 2);
    EXPECT_NE(b, orig);
    // Decryption works in place, so the second attempt needs its own copy of the encrypted bytes.
    Bytes wrong = b;
    zu_crypt_decrypt(static_cast<int32_t>(b.size()), b.data(), pub.c_str(), 2);
    EXPECT_EQ(b, orig);
    zu_crypt_decrypt(static_cast<int32_t>(wrong.size()), wrong.data(), password.c_str(), 2);
    EXPECT_NE(wrong, orig);
    // Nothing about the keys reaches the console.
    EXPECT_TRUE(host::debugLines().empty());
}

TEST_F(CryptTest, KeyStreamIsStable)
{
    // Stored packs depend on these bytes: the constants and tables must not move.
    Bytes b(8, 0);
    zu_crypt_encrypt(8, b.data(), "abc", 2);
    char pub[4];
    zu_crypt_generatepublickey("abc", pub, 2);
    EXPECT_EQ(std::string(pub), "#9l");
    EXPECT_EQ(b, (Bytes{0xAC, 0xD8, 0x0B, 0x08, 0x36, 0xF1, 0x3D, 0xE6}));
}

TEST_F(CryptTest, PublicKeyOfMethods0And1IsThePassword)
{
    for (int32_t m : {0, 1}) {
        char key[16] = "zzzzzzzzzzzzzzz";
        zu_crypt_generatepublickey("open sesame", key, m);
        EXPECT_STREQ(key, "open sesame");
    }
    // For a method it doesn't know, the call leaves the output buffer unwritten.
    char untouched[4] = "abc";
    zu_crypt_generatepublickey("xyz", untouched, 5);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(CryptTest, OnlyTheFirst511CharactersCount)
{
    std::string a(600, 'k');
    // The two keys agree in their first 511 characters and differ in the 89 after them, so equal
    // output shows that the rest is ignored.
    std::string b = a.substr(0, 511) + std::string(89, 'q');
    for (int32_t m : {1, 2}) {
        Bytes x(2000, 1), y(2000, 1);
        zu_crypt_encrypt(2000, x.data(), a.c_str(), m);
        zu_crypt_encrypt(2000, y.data(), b.c_str(), m);
        EXPECT_EQ(x, y);
    }
    std::string key(600, '?');
    zu_crypt_generatepublickey(a.c_str(), key.data(), 2);
    // The buffer was filled with '?', so a zero at index 511 is the terminator of a key cut to 511
    // characters. A caller's buffer must hold 512.
    EXPECT_EQ(key[511], 0);
}
