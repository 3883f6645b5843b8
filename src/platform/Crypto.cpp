/*
 * Wraps OpenSSL for MD5, PBKDF2, Base64 and AES-CBC, and converts text between UTF-8 and UTF-16
 * little-endian by hand. Both directions of AesCbc go through RunCipher, which reports failure as
 * nullopt; Encrypt turns that into an exception, while Decrypt passes it on as a sign of
 * unreadable input. The decoders and text converters likewise return nullopt for bad input,
 * whereas a wrong key or IV length throws. Apart from AesCbc's key and IV, the one thing kept
 * between calls is a digest context per thread.
 */
#include "platform/Crypto.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform::crypto {

namespace {
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

const EVP_CIPHER* CipherFor(size_t keyLength) {
    switch (keyLength) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: throw std::invalid_argument("AES key must be 16, 24 or 32 bytes");
    }
}

// Each call makes its own context and starts from the given IV, so no chaining state carries over
// from one message to the next.
std::optional<std::string> RunCipher(const std::string& key, const std::string& iv, std::string_view in, bool encrypt) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::bad_alloc();
    if (EVP_CipherInit_ex(ctx.get(), CipherFor(key.size()), nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so the output can outgrow the input by a whole block: 16 bytes
    // encrypt to 32.
    std::string out(in.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int n = 0, tail = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &n, Bytes(in), static_cast<int>(in.size())) != 1) return std::nullopt;
    // Writes the last block after the n bytes already there. For 20 bytes of plain text the update
    // gives 16 and this step 16 more, 32 in all; when decrypting, this is where the padding is
    // checked and removed.
    if (EVP_CipherFinal_ex(ctx.get(), dst + n, &tail) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(n + tail));
    return out;
}
}  // namespace

std::string Md5Hex(std::string_view bytes) {
    // Created once, as digests of short keys are asked for often.
    static thread_local std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Initialising again clears what the previous digest left in the reused context.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        throw std::runtime_error("MD5 is not available");
    return ToHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, size_t length) {
    std::string out(length, '\0');
    // Sizes are passed explicitly, so zero bytes inside the password or salt count like any
    // others.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt), static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes, plus one for the terminating zero
    // EVP_EncodeBlock writes: 4 bytes take 8 characters and a ninth place, which the resize drops.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    // The text is checked here first because EVP_DecodeBlock tolerates surrounding white space and
    // does not tell how much of its result is padding.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            // Padding only at the very end, at most two.
            if (i + 2 < text.size()) return std::nullopt;
            ++padding;
        } else if (!letter || padding) {
            return std::nullopt;
        }
    }
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" gives n = 3, and taking off 2 leaves
    // the single byte "A".
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

AesCbc::AesCbc(std::string key, std::string iv) : key_(std::move(key)), iv_(std::move(iv)) {
    // Called only for its exception, so that a bad key length fails at construction and not at
    // first use.
    CipherFor(key_.size());
    if (iv_.size() != 16) throw std::invalid_argument("AES IV must be 16 bytes");
}

std::string AesCbc::Encrypt(std::string_view plain) const {
    auto out = RunCipher(key_, iv_, plain, true);
    if (!out) throw std::runtime_error("AES encryption failed");
    return *out;
}

std::optional<std::string> AesCbc::Decrypt(std::string_view cipher) const {
    // Padding makes even an empty plain text 16 bytes long, so an empty cipher text cannot come
    // from Encrypt.
    if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
    return RunCipher(key_, iv_, cipher, false);
}

std::optional<std::string> Utf8ToUtf16Le(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    auto put = [&](uint32_t unit) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    };
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t extra = 0;
        if (b < 0x80) cp = b;
        else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, extra = 1;
        else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, extra = 2;
        else if ((b & 0xF8) == 0xF0) cp = b & 0x07, extra = 3;
        else return std::nullopt;
        // i + extra is the index of the sequence's last byte; a text cut off inside a character is
        // refused before the loop reads past the end.
        if (i + extra >= s.size()) return std::nullopt;
        for (size_t k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point for each sequence length, which rules out overlong forms: C0 80
        // decodes to 0, below the 0x80 that two bytes require. Surrogates are not characters in
        // UTF-8 and are refused as well.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into a surrogate pair: U+1F600 leaves
            // 0xF600, giving D83D and DE00.
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
        i += extra + 1;
    }
    return out;
}

std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
    if (bytes.size() % 2) return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    };
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // The low half takes bytes i + 2 and i + 3, so a high surrogate at the very end is
            // malformed.
            if (i + 3 >= bytes.size()) return std::nullopt;
            uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // Reverses the split in Utf8ToUtf16Le: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i then skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::nullopt;
        }
        // The value picks the shortest form, from one to four bytes, with six bits in each byte
        // after the first: 0xE9 becomes C3 A9.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes must be unsigned, as a negative char would index before the start of kDigits.
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

}  // namespace platform::crypto
