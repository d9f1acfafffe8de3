/*
 * Checks how a geolocation answer is parsed and how the lookup component behaves around it. The
 * parsing test feeds raw text to GeoData::FromJson. The lookup test runs one table of answers
 * through a loopback HTTP server, with a fresh server, engine and component for each row, and
 * compares the resulting country code, the error lines logged and the requests received. The last
 * test lets the component run on its default settings and expects US with nothing logged.
 */
#include "boot/GeoCountry.h"

#include <gtest/gtest.h>

#include <atomic>

#include "common/DataFixture.h"
#include "common/LoopbackServer.h"
#include "common/PumpUntil.h"
#include "engine/io/Log.h"
#include "services/ServiceKits.h"

using namespace Quellora;

TEST(GeoData, ReadsTheKnownKeysAndLeavesMissingOnesEmpty) {
    auto full = GeoData::FromJson(R"({"status":"success","country":"Viet Nam","countryCode":"VN",
        "regionName":"Hanoi","city":"Hanoi","zip":"100000","lat":21.03,"lon":105.85,"isp":"ignored"})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->countryCode, "VN");
    EXPECT_EQ(full->regionName, "Hanoi");
    EXPECT_EQ(full->zip, "100000");
    // Coordinates come out as whole numbers rounded to the nearest, not cut off: 21.03 gives 21
    // and 105.85 gives 106.
    EXPECT_EQ(full->lat, 21);
    EXPECT_EQ(full->lon, 106);
    // A value of the wrong type counts as missing, so the text "north" leaves lat at 0 and the
    // rest of the object is still read.
    auto partial = GeoData::FromJson(R"({"status":"fail","lat":"north"})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->status, "fail");
    EXPECT_EQ(partial->countryCode, "");
    EXPECT_EQ(partial->lat, 0);
    EXPECT_FALSE(GeoData::FromJson("<html>"));
    // Valid JSON is not enough: the top level has to be an object, so an array is refused just
    // like the HTML above.
    EXPECT_FALSE(GeoData::FromJson("[1,2]"));
}

// The lookup against a server on the loopback address.
TEST(GeoCountry, KeepsUSOfflineAndOnErrorsAndTakesTheAnswerOtherwise) {
    struct Case {
        const char* name;
        int status;  // 0: nothing listens
        const char* body;
        const char* countryCode;
        int errorLines;
    };
    // A well-formed answer padded past the 64 KB an answer may take.
    const std::string padded = R"({"countryCode":"VN","isp":")" + std::string(70 * 1024, 'x') + "\"}";
    // An accepted answer replaces the US default even when it carries no code, hence the third row
    // expects an empty code and no error line. The 503 row holds a usable body to show that the
    // status alone rejects it.
    const Case cases[] = {
        {"answered", 200, R"({"status":"success","countryCode":"VN","city":"Hanoi"})", "VN", 0},
        {"answer too large", 200, padded.c_str(), "US", 1},
        {"answer without countryCode", 200, R"({"status":"success","city":"Hanoi"})", "", 0},
        {"error status", 503, R"({"countryCode":"VN"})", "US", 1},
        {"server down", 0, "", "US", 1},
        {"no JSON", 200, "<html>busy</html>", "US", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LoopbackServer server;
        // Atomic because the handler runs on the server's own threads while the test reads the
        // count.
        std::atomic<int> requests{0};
        server.http.Get("/json", [&](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        // Started even for the "server down" row: the address is taken while the server runs, and
        // stopping it afterwards leaves a URL where nothing answers.
        ASSERT_TRUE(server.Start());
        const std::string url = server.url("/json");
        if (c.status == 0) server.Stop();

        testing_support::EngineInTempFolder env;
        engine::Log::SetEchoToStderr(false);
        ServiceKits k;
        k.http = std::make_shared<engine::HttpClient>(engine::MainThreadQueue::Of(*env.eng));
        ScopedServiceKits kits(k);
        engine::LogCapture log;
        auto* geo = engine::GameObject::Create("geo")->AddComponent<GeoCountry>();
        geo->url = url;
        env.eng->Step(testing_support::kFrame);
        EXPECT_EQ(geo->geoData.countryCode, "US") << "until an answer comes";
        // Every case ends in an answer taken or one error line.
        ASSERT_TRUE(testing_support::PumpUntil(
            *env.eng, [&] { return geo->geoData.countryCode != "US" || log.contains("GeoCountry:"); }));
        // Stepping on after the outcome gives a repeated request or a second error line the chance
        // to show up in the counts below.
        env.eng->Run(5, testing_support::kFrame);
        EXPECT_EQ(geo->geoData.countryCode, c.countryCode);
        EXPECT_EQ(log.countContaining("GeoCountry:"), c.errorLines);
        EXPECT_EQ(requests.load(), c.status == 0 ? 0 : 1) << "asked once";
        k.http.reset();
    }
}

TEST(GeoCountry, WithoutAnAddressItStaysOfflineAndSaysUS) {
    testing_support::EngineInTempFolder env;
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    auto* geo = GeoCountry::Instance();
    env.eng->Run(10, testing_support::kFrame);
    EXPECT_EQ(geo->url, "") << "the default settings set no address";
    EXPECT_EQ(geo->geoData.countryCode, "US");
    EXPECT_EQ(log.countContaining("GeoCountry"), 0);
    EXPECT_NE(geo->gameObject().scene(), &env.eng->scenes().persistent()) << "belongs to its scene";
}
