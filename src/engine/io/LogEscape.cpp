/*
 * Builds the escaped text in a single pass over the bytes, appending either an escape or the byte
 * itself.
 */
#include "engine/io/LogEscape.h"

namespace engine {

std::string EscapeForLog(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    static const char* hex = "0123456789abcdef";
    // Two lower-case hex digits, high half first: 0x1b is written as \x1b.
    auto code = [&](unsigned char b) {
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 15];
    };
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            code(c);
        } else if (c == 0xc2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(value[i + 1]) <= 0x9f) {
            // U+0080..U+009F: terminals take some of these as commands.
            code(c);
            // The increment consumes the second byte of the pair, so the loop does not copy it
            // raw: c2 85 becomes \xc2\x85.
            code(static_cast<unsigned char>(value[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace engine
