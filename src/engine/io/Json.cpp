/*
 * Parses JSON text after a flat scan of its nesting depth, so the limit is enforced before a value
 * tree exists. Neither refusal throws: callers must test the result with is_discarded().
 */
#include "engine/io/Json.h"

#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"

namespace engine {

bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[[" returns true at the third bracket.
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

nlohmann::json ParseJson(std::string_view text, const std::string& what) {
    if (JsonNestsDeeperThan(text, kMaxJsonDepth)) {
        Log::Error("JSON: " + EscapeForLog(what) + " nests deeper than " + std::to_string(kMaxJsonDepth) +
                   " levels; it is not read");
        return nlohmann::json::value_t::discarded;
    }
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace engine
