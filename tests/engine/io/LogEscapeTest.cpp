/*
 * Checks that EscapeForLog turns control characters into visible escapes and leaves readable UTF-8
 * alone.
 */
#include "engine/io/LogEscape.h"

#include <gtest/gtest.h>

using engine::EscapeForLog;

TEST(LogEscape, ControlCharactersCannotBreakOrForgeALine) {
    struct Case {
        std::string in, out;
    };
    // The explicit length 9 carries the text past its embedded NUL. The "csi" literal is split so
    // that \x9b does not take in the digit 1.
    const Case cases[] = {
        {"corona_vn", "corona_vn"},
        {"x\n[info]  OnlineConfig: File downloaded.", "x\\n[info]  OnlineConfig: File downloaded."},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
        {"esc\x1b[2Jdel\x7f", "esc\\x1b[2Jdel\\x7f"},
        // U+009B is a terminal's one-byte escape; other UTF-8 stays readable.
        {"csi\xc2\x9b"
         "1m caf\xc3\xa9 \xe2\x9c\x93",
         "csi\\xc2\\x9b1m caf\xc3\xa9 \xe2\x9c\x93"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeForLog(c.in), c.out);
}
