#pragma once
// Hex text from the system's random device (identifiers, tokens).
#include <cstddef>
#include <string>

namespace platform {

std::string RandomHex(size_t digits);

}  // namespace platform
