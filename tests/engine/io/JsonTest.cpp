/*
 * Feeds ParseJson documents at, just past and far past the nesting limit, and checks both the
 * result and the log. A refused document comes back as a discarded value, not an exception; too
 * much depth logs one line, a plain syntax error none.
 */
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include "engine/io/LogCapture.h"

using namespace engine;

namespace {
// Gives exactly depth levels around inner, so kMaxJsonDepth and kMaxJsonDepth + 1 test both sides
// of the limit.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}
std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(static_cast<size_t>(depth), '}');
}
}  // namespace

TEST(Json, DocumentsNestedPastTheLimitAreRefusedWithALogLine) {
    Log::SetEchoToStderr(false);
    struct Case {
        std::string name, text;
        bool read;
    };
    // The string case holds 4000 opening brackets, far over 512, with an escaped quote between the
    // halves: a scan that took it for the string's end would count the second half.
    const Case cases[] = {
        {"at the limit", Nested(kMaxJsonDepth), true},
        {"one past it", Nested(kMaxJsonDepth + 1), false},
        {"100,000 deep", Nested(100000), false},
        {"objects count as arrays do", NestedObjects(kMaxJsonDepth + 1), false},
        // Brackets inside strings, escaped quotes included, are text, not nesting.
        {"brackets in a string", "{\"k\": \"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"}", true},
        {"a plain value", "42", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const nlohmann::json j = ParseJson(c.text, "the answer");
        EXPECT_EQ(!j.is_discarded(), c.read);
        EXPECT_EQ(log.countContaining("JSON: the answer nests deeper than 512 levels"), c.read ? 0 : 1);
    }
    // Broken JSON is refused quietly; the caller says what it means for it.
    LogCapture log;
    EXPECT_TRUE(ParseJson("{\"a\": ", "x").is_discarded());
    EXPECT_EQ(log.entries().size(), 0u);
}
