#pragma once
// SHA-256 and a comparison whose time tells nothing about where two secrets differ.
#include <string>

namespace quellora_server {

// 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);
bool SameSecret(const std::string& a, const std::string& b);

std::string ToHex(const std::string& bytes);
// None when `hex` is not an even run of hexadecimal digits.
bool FromHex(const std::string& hex, std::string& bytes);

}  // namespace quellora_server
