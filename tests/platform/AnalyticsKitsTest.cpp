/*
 * Checks the desktop analytics, social and attribution kits by making calls and reading back the
 * files they write in a temporary data folder. The analytics and social files hold one JSON object
 * a line, which Lines parses for comparison. Completions of the social kit run on the engine's
 * main-thread queue, so they need an engine step before their effects can be seen.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/Frame.h"
#include "common/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "platform/DesktopCloudKit.h"
#include "platform/DesktopSocialKit.h"

using namespace platform;
using nlohmann::json;
using testing_support::TempFolder;

namespace {

// A file that cannot be read gives an empty list, so the callers check the number of lines before
// indexing. A line that is not valid JSON throws from the parser and fails the test, which also
// catches an event spread over several lines.
std::vector<json> Lines(const std::string& path) {
    std::vector<json> out;
    for (const std::string& line : engine::Files::ReadLines(path).value_or(std::vector<std::string>{}))
        out.push_back(json::parse(line));
    return out;
}

}  // namespace

TEST(AnalyticsKits, EachBackEndAppendsOneJsonLineAnEventToItsOwnFile) {
    TempFolder data;
    engine::Engine eng;
    DesktopCloudAnalytics cloud(data.path());
    DesktopSocialKit social(engine::MainThreadQueue::Of(eng), data.path());
    DesktopProductAnalytics product(data.path());

    cloud.LogEvent("level_up", {{"value", "12"}});
    cloud.LogEvent("show_shop_dialog", {});
    cloud.LogLogin();
    const ParameterMap params{{"value", int64_t{12}}, {"name", std::string("say \"hi\"\n")}, {"ok", true}};
    product.CustomEvent("level_up", params);
    product.CustomEvent("Time_Play", std::nullopt);
    social.LogAppEvent("level_up", std::nullopt, params);

    auto c = Lines(data.file(DesktopCloudAnalytics::kFileName));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0]["event"], "level_up");
    // This back end takes its values as text, so "12" stays a string here, while the product file
    // below holds the number 12.
    EXPECT_EQ(c[0]["params"], json::parse(R"([{"name":"value","value":"12"}])"));
    EXPECT_EQ(c[1]["params"], json::array()) << "no parameters is an empty array";
    EXPECT_EQ(c[2]["event"], "login");
    EXPECT_TRUE(c[0].contains("time"));

    auto p = Lines(data.file(DesktopProductAnalytics::kFileName));
    ASSERT_EQ(p.size(), 2u);
    // Kept in the order given, values with their own types; text that needs escaping stays one line.
    EXPECT_EQ(p[0]["params"], json::parse(R"([{"name":"value","value":12},{"name":"name","value":"say \"hi\"\n"},
                                              {"name":"ok","value":true}])"));
    EXPECT_TRUE(p[1]["params"].is_null()) << "no dictionary stays no dictionary";

    auto s = Lines(data.file(DesktopSocialKit::kFileName));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["event"], "level_up");
    // The absent sum is written as null instead of being left out or turned into 0.
    EXPECT_TRUE(s[0]["value_to_sum"].is_null());
    EXPECT_EQ(s[0]["params"], p[0]["params"]);
}

TEST(AnalyticsKits, ParameterTextForms) {
    EXPECT_EQ(ToText(int64_t{12}), "12");
    EXPECT_EQ(ToText(int64_t{-3}), "-3");
    EXPECT_EQ(ToText(std::string("stage")), "stage");
    EXPECT_EQ(ToText(true), "true");
    // The shortest form is expected, without padding zeros such as 2.500000.
    EXPECT_EQ(ToText(2.5), "2.5");
}

TEST(DesktopSocialKit, InitialisesWithACompletionOnTheMainThreadAndRecordsLinkShares) {
    TempFolder data;
    engine::Engine eng;
    DesktopSocialKit social(engine::MainThreadQueue::Of(eng), data.path());
    EXPECT_FALSE(social.IsInitialized());
    bool activatedInCompletion = false;
    // Init marks the kit as initialised before it returns, but only queues the completion. The
    // flag is still false after the call and turns true in the engine step below.
    social.Init([&] {
        social.ActivateApp();
        activatedInCompletion = true;
    });
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_FALSE(activatedInCompletion);
    std::optional<ShareLinkResult> result;
    social.ShareLink("https://store.example/details?id=x", "", "", "", [&](const ShareLinkResult& r) { result = r; });
    eng.Step(testing_support::kFrame);
    EXPECT_TRUE(activatedInCompletion);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->cancelled);
    EXPECT_EQ(result->error, "");
    auto lines = Lines(data.file(DesktopSocialKit::kFileName));
    ASSERT_EQ(lines.size(), 2u);
    // The share comes first although Init was called earlier, because ActivateApp runs inside the
    // completion and that waits for the step.
    EXPECT_EQ(lines[0]["event"], "share_link");
    EXPECT_EQ(lines[0]["content_url"], "https://store.example/details?id=x");
    EXPECT_EQ(lines[1]["event"], "activate_app");
}

TEST(DesktopAttributionKit, StartsOnlyWithAKeyAndNeverWritesIt) {
    TempFolder data;
    // With an empty key, Init must neither start the kit nor create its file.
    DesktopAttributionKit none(data.path());
    none.SetDeveloperKey("");
    none.Init("", "AttributionReceiver");
    EXPECT_FALSE(none.started());
    EXPECT_FALSE(engine::Files::Exists(data.file(DesktopAttributionKit::kFileName)));

    const std::string key = "abcDEF1234567890ghijKL";
    DesktopAttributionKit kit(data.path());
    kit.SetDeveloperKey(key);
    kit.Init(key, "AttributionReceiver");
    EXPECT_TRUE(kit.started());
    const std::string text = TempFolder::read(data.file(DesktopAttributionKit::kFileName));
    // Finding the receiver's name proves that Init wrote something, so the absence of the key
    // below is not just the result of an empty file.
    EXPECT_NE(text.find("AttributionReceiver"), std::string::npos);
    EXPECT_EQ(text.find(key), std::string::npos);
}
