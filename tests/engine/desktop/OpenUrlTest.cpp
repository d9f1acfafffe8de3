// The browser is handed web addresses only: the address comes from the operator's settings.
#include <gtest/gtest.h>

#include "engine/desktop/Desktop.h"
#include "engine/io/LogCapture.h"

using engine::desktop::IsWebUrl;

TEST(OpenUrl, OnlyHttpAndHttpsAddressesWithAHostPass) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://store.example/store/apps/details?id=com.quellora.game", true},
        {"http://127.0.0.1:8000/page", true},
        {"HTTPS://store.example/", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"market://details?id=com.quellora.game", false},
        {"javascript:alert(1)", false},
        {"ftp://files.example/x", false},
        {"/usr/bin/xterm", false},
        {"--help https://store.example/", false},
        {" https://store.example/", false},
        {"https://store.example/a b", false},
        {"https://store.example/\n--new-window", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWebUrl(c.url), c.opens) << c.url;
}

TEST(OpenUrl, ARefusedAddressIsNotOpenedAndLoggedOnce) {
    for (const char* url : {"file:///etc/passwd", "market://details?id=x", "https://a.example/\nsecond line"}) {
        SCOPED_TRACE(url);
        // A new capture for each address, so the single entry expected below belongs to this
        // refusal alone.
        engine::LogCapture log;
        EXPECT_FALSE(engine::desktop::OpenUrl(url));
        const auto lines = log.entries();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        EXPECT_NE(lines[0].message.find("refused"), std::string::npos) << lines[0].message;
        // The third address contains a newline. If the message repeated it raw, one refusal would
        // read as two lines in the log.
        EXPECT_EQ(lines[0].message.find('\n'), std::string::npos) << "one line";
    }
}
