/*
 * Hashes byte strings with SHA-256 through OpenSSL and converts between raw bytes and hexadecimal
 * text. Sha256Hex passes the raw digest on to ToHex, while SameSecret compares two raw digests
 * instead of its inputs. No state is kept between calls.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace quellora_server {

namespace {

std::string digest(const std::string& bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char*>(out), n);
}

}  // namespace

std::string ToHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Read as unsigned char so that a byte from 0x80 up cannot give a negative index: 0xAF yields
    // 10 and 15, written "af".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

bool FromHex(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2) return false;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = value(hex[i]), lo = value(hex[i + 1]);
        // Bytes decoded before the bad digit stay in `bytes`: "41zz" returns false and leaves "A".
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

std::string Sha256Hex(const std::string& bytes) { return ToHex(digest(bytes)); }

bool SameSecret(const std::string& a, const std::string& b) {
    // Digests of equal length, so neither the length nor the first difference shows in the time taken.
    const std::string da = digest(a), db = digest(b);
    return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

}  // namespace quellora_server
