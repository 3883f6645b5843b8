#pragma once
// Thin wrappers over OpenSSL for the save store: digests, key derivation, AES and Base64.
// Bytes travel as std::string so they sit next to the text they came from.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// MD5 of the bytes as 32 lowercase hex digits. One hasher is kept and reused.
std::string Md5Hex(std::string_view bytes);

// PBKDF2 (RFC 2898) with HMAC-SHA1.
std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, size_t length);

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with "=" padding; nullopt for anything else.
std::optional<std::string> Base64Decode(std::string_view text);

// AES in CBC mode with PKCS#7 padding; the key length picks AES-128/192/256.
class AesCbc {
public:
    AesCbc(std::string key, std::string iv);
    std::string Encrypt(std::string_view plain) const;
    // nullopt when the bytes are not a whole number of blocks or the padding is wrong.
    std::optional<std::string> Decrypt(std::string_view cipher) const;

private:
    std::string key_, iv_;
};

// UTF-8 text to UTF-16 little-endian bytes and back; nullopt on malformed input.
std::optional<std::string> Utf8ToUtf16Le(std::string_view utf8);
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes);

std::string ToHex(std::string_view bytes);

}  // namespace platform::crypto
