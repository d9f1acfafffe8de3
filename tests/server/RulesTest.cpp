// What the service accepts and answers, without a store: event batches, the
// remote config and its cohorts, which addresses count as local, the country database.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/Events.h"
#include "server/Geo.h"
#include "server/RemoteConfig.h"

namespace server_tests {

using namespace quellora_server;

// Hands written documents, device ids and addresses straight to the parsing, config and country
// functions and checks what comes back. Tables of cases pair an input with a fragment of the
// expected reason, so the rest of a message may be reworded without breaking a test. Accepted
// documents are followed further: a batch is written and read back, and a config is checked once
// and then answered for many devices.
TEST(EventBatch, OneBadEventRefusesTheWholeBatchWithItsReason) {
    const std::string good = R"({"id":"a1","device_id":"d","session_id":"s","time":5,"name":"level_up"})";
    struct Case {
        std::string body;
        const char* reason;  // empty: accepted
    };
    // Each refused event breaks a single rule, so the fragment found names that rule. Events are
    // counted from zero: a good one followed by one without an id is reported as event 1. In the
    // raw strings the \n reaches the JSON parser as an escape and becomes a real line break in the
    // id. The 65 letters are one over the limit of 64.
    const Case cases[] = {
        {"{\"events\":[" + good + "]}", ""},
        {"{\"events\":[]}", ""},
        {"not json", "not JSON"},
        {"[1,2]", "no \"events\" list"},
        {"{\"events\":[" + good + ",{\"device_id\":\"d\",\"session_id\":\"s\",\"time\":5,\"name\":\"x\"}]}",
         "event 1 has no \"id\""},
        {R"({"events":[{"id":"","device_id":"d","session_id":"s","time":5,"name":"x"}]})", "\"id\" is empty"},
        {R"({"events":[{"id":"a","device_id":"d","session_id":"s","time":-1,"name":"x"}]})", "\"time\""},
        {R"({"events":[{"id":"a","device_id":"d","session_id":"s","time":1.5,"name":"x"}]})", "\"time\""},
        {R"({"events":[{"id":"a","device_id":7,"session_id":"s","time":1,"name":"x"}]})", "\"device_id\" is not text"},
        {R"({"events":[{"id":"a\n","device_id":"d","session_id":"s","time":1,"name":"x"}]})", "control characters"},
        {R"({"events":[{"id":"a","device_id":"d","session_id":"s","time":1,"name":"x","params":[1]}]})",
         "\"params\" is not an object"},
        {"{\"events\":[{\"id\":\"" + std::string(65, 'x') +
             "\",\"device_id\":\"d\",\"session_id\":\"s\",\"time\":1,"
             "\"name\":\"x\"}]}",
         "longer than 64"},
    };
    for (const auto& c : cases) {
        // The trace names the failing case, cut to 80 characters because a body can be long.
        SCOPED_TRACE(c.body.substr(0, 80));
        const ParsedBatch b = ParseBatch(c.body);
        if (*c.reason == 0) {
            EXPECT_EQ(b.error, "");
        } else {
            EXPECT_NE(b.error.find(c.reason), std::string::npos) << b.error;
            // No part of a refused batch is handed on, not even the good event that came before
            // the bad one.
            EXPECT_TRUE(b.events.empty());
        }
    }
    // A device's params nested 100,000 deep overflowed the stack when the batch was written back.
    const std::string deep =
        R"({"events":[{"id":"a","device_id":"d","session_id":"s","time":1,"name":"x","params":{"p":)" +
        std::string(100000, '[') + std::string(100000, ']') + "}}]}";
    // The depth must come back as an ordinary refusal, since a stack overflow would end the whole
    // test process and not just this test.
    EXPECT_NE(ParseBatch(deep).error.find("nests deeper than 512 levels"), std::string::npos);
    EXPECT_NE(CheckConfig(R"({"values":)" + std::string(600, '[') + std::string(600, ']') + "}").find("nests deeper"),
              std::string::npos);
    std::string many = "{\"events\":[";
    for (int i = 0; i < 3; ++i) many += (i ? "," : "") + good;
    // The second argument lowers the limit to 2, so three short events are already one too many.
    EXPECT_NE(ParseBatch(many + "]}", {2}).error.find("more than 2 events"), std::string::npos);
}

TEST(EventBatch, WhatTheGameSendsReadsBackTheSame) {
    // The time does not fit in 32 bits, so a narrowing on the way out or back would show.
    const std::vector<Event> sent = {
        {"id-1", "dev", "ses", "funnel_stage_end", 1700000000123, "abc", "vn", R"({"score":12,"stage":3})"}};
    const ParsedBatch back = ParseBatch(BatchJson(sent));
    // Both assertions must hold before the first event is read, as a refused batch has no events.
    ASSERT_EQ(back.error, "");
    ASSERT_EQ(back.events.size(), 1u);
    const Event& e = back.events[0];
    EXPECT_EQ(e.id, "id-1");
    EXPECT_EQ(e.timeMs, 1700000000123);
    EXPECT_EQ(e.cohort, "vn");
    // Parsed values are compared, because key order and spacing in the text carry no meaning.
    EXPECT_EQ(nlohmann::json::parse(e.params), nlohmann::json::parse(sent[0].params));
}

TEST(RemoteConfigDoc, RefusesWhatCouldNotBeAnsweredForEveryDevice) {
    // 40 and 60 add up to 100, so the cases that use this fragment can fail only through their
    // values.
    const std::string cohorts = R"("cohorts":[{"name":"a","percent":40},{"name":"b","percent":60}])";
    struct Case {
        std::string doc;
        const char* reason;
    };
    // The shares are chosen to isolate one rule: 0 and 100 add up correctly and are refused for
    // the 0 alone, and 50 with 50 only for the repeated name. The key "cohort" is refused as a
    // value because the answer to a device uses it for the name of its cohort. With cohorts set, a
    // split value must name each of them and no other.
    const Case cases[] = {
        {R"({"values":{"background_music":"corona_vn"}})", ""},
        {"{" + cohorts + R"(,"values":{"background_music":{"a":"default","b":"corona_vn"},"x":"1"}})", ""},
        {"[]", "not a JSON object"},
        {R"({"value":{}})", "unknown key"},
        {R"({"cohorts":[{"name":"a","percent":40}]})", "add up to 40"},
        {R"({"cohorts":[{"name":"a","percent":50},{"name":"a","percent":50}]})", "named twice"},
        {R"({"cohorts":[{"name":"a","percent":0},{"name":"b","percent":100}]})", "from 1 to 100"},
        {R"({"values":{"m":{"a":"x"}}})", "no cohorts are set"},
        {"{" + cohorts + R"(,"values":{"m":{"a":"x"}}})", "no value for cohort \"b\""},
        {"{" + cohorts + R"(,"values":{"m":{"a":"x","b":"y","c":"z"}}})", "cohort \"c\", which is not set"},
        {R"({"values":{"cohort":"x"}})", "pick another key"},
        {R"({"values":{"m":3}})", "must be a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        const std::string why = CheckConfig(c.doc);
        if (*c.reason == 0)
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(RemoteConfigDoc, CohortsFollowTheDeviceAndItsShare) {
    const std::string doc =
        R"({"cohorts":[{"name":"a","percent":30},{"name":"b","percent":70}],
            "values":{"background_music":{"a":"corona_vn","b":"default"},"plain":"same"}})";
    ASSERT_EQ(CheckConfig(doc), "");
    int inA = 0;
    const int devices = 10000;
    for (int i = 0; i < devices; ++i) {
        const std::string id = "device-" + std::to_string(i);
        const auto answer = nlohmann::json::parse(ConfigFor(doc, id));
        EXPECT_EQ(answer["plain"], "same");
        // The cohort named in the answer decides which value is expected, so the two can never
        // disagree unnoticed.
        const bool a = answer["cohort"] == "a";
        EXPECT_EQ(answer["background_music"], a ? "corona_vn" : "default");
        EXPECT_EQ(answer, nlohmann::json::parse(ConfigFor(doc, id)));  // the same on every ask
        inA += a;
    }
    // The share is 30 percent of 10000, so 2700 to 3300 devices may land in "a". The ids are
    // fixed, so the count does not vary from run to run.
    EXPECT_NEAR(inA, devices * 0.3, devices * 0.03);
    // Fixed by its definition, so a device keeps its cohort across versions of the service.
    EXPECT_EQ(DeviceBucket(""), static_cast<int>(14695981039346656037ull % 100));
    // Unsplit, no cohort is sent.
    EXPECT_EQ(nlohmann::json::parse(ConfigFor(R"({"values":{"m":"x"}})", "d")), nlohmann::json({{"m", "x"}}));
    EXPECT_EQ(ConfigFor("{}", "d"), "{}");
}

TEST(CountryLookup, LocalAddressesGetTheConfiguredAnswerOthersTheDatabase) {
    const std::pair<const char*, bool> addresses[] = {
        {"127.0.0.1", true},   {"10.2.3.4", true},         {"172.16.0.1", true},     {"172.32.0.1", false},
        {"192.168.1.1", true}, {"169.254.1.1", true},      {"100.64.0.1", true},     {"100.128.0.1", false},
        {"::1", true},         {"fd00::1", true},          {"fe80::1", true},        {"::ffff:10.0.0.1", true},
        {"8.8.8.8", false},    {"2001:4860::8888", false}, {"not an address", false}};
    for (const auto& [address, local] : addresses) EXPECT_EQ(IsLocalAddress(address), local) << address;

    // The second argument is the country answered for local addresses, whatever the database
    // holds.
    GeoLookup geo("", "DE");
    ASSERT_TRUE(geo.Ready()) << geo.Problem();
    EXPECT_EQ(geo.Lookup("127.0.0.1")->countryCode, "DE");
    EXPECT_EQ(geo.Lookup("::ffff:192.168.0.9")->countryCode, "DE");
    const auto google = geo.Lookup("8.8.8.8");
    // A lookup may find nothing, so the result is checked before it is read.
    ASSERT_TRUE(google);
    EXPECT_EQ(google->countryCode, "US");
    EXPECT_FALSE(google->country.empty());
    const auto ripe = geo.Lookup("193.0.6.139");
    ASSERT_TRUE(ripe);
    EXPECT_EQ(ripe->countryCode, "NL");
    // Unreadable text does not count as local, so it gets no answer rather than the configured
    // country.
    EXPECT_FALSE(geo.Lookup("not an address"));
    EXPECT_FALSE(GeoLookup("", "").Lookup("127.0.0.1"));

    // Only a country is known, yet city and latitude are still present, as an empty text and a
    // zero.
    const auto answer = nlohmann::json::parse(GeoLookup::AnswerJson({"NL", "Netherlands"}));
    EXPECT_EQ(answer["status"], "success");
    EXPECT_EQ(answer["countryCode"], "NL");
    EXPECT_EQ(answer["city"], "");
    EXPECT_EQ(answer["lat"], 0);
}

}  // namespace server_tests
