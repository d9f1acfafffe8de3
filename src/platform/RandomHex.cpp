/*
 * Builds the text from random draws, taking eight digits from each, lowest four bits first.
 */
#include "platform/RandomHex.h"

#include <random>

namespace platform {

std::string RandomHex(size_t digits) {
    static const char* kDigits = "0123456789abcdef";
    std::random_device device;
    std::string out;
    out.reserve(digits);
    while (out.size() < digits) {
        unsigned v = device();
        // Ten digits take two draws: eight digits, then two.
        for (int i = 0; i < 8 && out.size() < digits; ++i, v >>= 4) out += kDigits[v & 15];
    }
    return out;
}

}  // namespace platform
