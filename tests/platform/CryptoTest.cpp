// Published test vectors, so a wrong parameter (hash, iteration count, padding) shows.
#include <gtest/gtest.h>

#include "platform/Crypto.h"

using namespace platform::crypto;

namespace {
// Reads two hex digits per byte, so "4b" becomes the single byte 75. Writing the bound as i + 1 <
// size() keeps empty text from wrapping around, as size() - 1 would, and leaves a trailing odd
// digit out.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}
}  // namespace

TEST(Crypto, DigestAndDerivationVectors) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // RFC 6070
    EXPECT_EQ(ToHex(Pbkdf2HmacSha1("password", "salt", 1, 20)), "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6");
    EXPECT_EQ(ToHex(Pbkdf2HmacSha1("password", "salt", 4096, 20)), "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633");
    // 25 bytes is more than one 20-byte SHA-1 output, so this vector also covers joining a second
    // block and cutting it to 5 bytes.
    EXPECT_EQ(ToHex(Pbkdf2HmacSha1("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25)),
              "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
}

TEST(Crypto, AesCbcVectorAndPadding) {
    // NIST SP 800-38A, CBC-AES256, first block.
    AesCbc aes(FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
               FromHex("000102030405060708090a0b0c0d0e0f"));
    std::string cipher = aes.Encrypt(FromHex("6bc1bee22e409f96e93d7e117393172a"));
    ASSERT_EQ(cipher.size(), 32u);  // a full block of padding follows a whole block
    EXPECT_EQ(ToHex(cipher.substr(0, 16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    // Lengths 0, 1, 15 and 33 give 16, 16, 16 and 48 bytes. One object does all the work, so the
    // round trip also shows that a call leaves no chaining state behind for the next.
    for (std::string plain : {std::string(), std::string("7"), std::string(15, 'x'), std::string(33, 'y')}) {
        std::string c = aes.Encrypt(plain);
        EXPECT_EQ(c.size(), (plain.size() / 16 + 1) * 16);
        EXPECT_EQ(aes.Decrypt(c), plain);
    }
    // Five bytes are not a whole number of 16-byte blocks.
    EXPECT_FALSE(aes.Decrypt("short"));
    EXPECT_FALSE(aes.Decrypt(std::string(16, '\0')));  // padding cannot be right
}

TEST(Crypto, Base64AndUtf16) {
    const std::pair<const char*, const char*> cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), std::string(plain));
    }
    // In order: a length that is not a multiple of four, a character outside the alphabet, too
    // much padding, data after padding, and a space.
    for (const char* bad : {"Zm9", "Zm9v!mFy", "Z===", "Zg==Zg==", "Zm 9"}) EXPECT_FALSE(Base64Decode(bad)) << bad;

    // The length is explicit because the text holds zero bytes, and the literal is split so that
    // \0 does not swallow the following 1 as an octal digit.
    EXPECT_EQ(Utf8ToUtf16Le("A1"), std::string("A\0" "1\0", 4));
    // The break before "by" matters too: b is a hex digit and would otherwise extend the \xBA
    // escape.
    const std::string mixed = "r\xC3\xBA" "by \xE2\x82\xAC \xF0\x9F\x8E\xB2";  // two-, three- and four-byte forms
    auto utf16 = Utf8ToUtf16Le(mixed);
    ASSERT_TRUE(utf16);
    // Seven characters take one unit each and the last takes two, making 9 units or 18 bytes.
    EXPECT_EQ(utf16->size(), 2u * 9);  // the die takes a surrogate pair
    EXPECT_EQ(Utf16LeToUtf8(*utf16), mixed);
    EXPECT_FALSE(Utf8ToUtf16Le("\xC3"));
    EXPECT_FALSE(Utf16LeToUtf8(std::string("\x00\xD8", 2)));  // lone high surrogate
    // Three bytes cannot be a whole number of two-byte units.
    EXPECT_FALSE(Utf16LeToUtf8("abc"));
}
