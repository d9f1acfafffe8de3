#pragma once
// Content hashes: the same text gives the same 64 hex digits as sha256sum.
#include <string>
#include <string_view>

namespace engine {

std::string Sha256Hex(std::string_view bytes);

}  // namespace engine
