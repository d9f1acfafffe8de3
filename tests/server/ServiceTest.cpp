// The service over loopback: what the game and a page from another origin get,
// and what the operator's calls need.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/io/Files.h"
#include "server/Service.h"
#include "server/Tables.h"
#include "tests/server/StoreFixture.h"

namespace server_tests {

using namespace quellora_server;
using nlohmann::json;

namespace {

// Runs the service on a thread of the test process, on a free loopback port and the fixture's
// store, and talks to it through a real HTTP client. The setup builds the country lookup, the
// service, its thread and the client in that order, and the teardown stops the service before
// joining the thread. The tests publish tables, settings and events over HTTP, then check the
// answers and, where something was refused, that the store did not change.
const std::string kResources = std::string(QUELLORA_SOURCE_DIR) + "/resources/";
const std::string kToken = "operator-token-for-tests";

class ServiceTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip or failed assertion in the base setup returns only from that function. Without
        // this check the service would be built on a store that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        ServiceOptions options;
        options.port = 0;
        options.token = kToken;
        // Kept at 65536 bytes so that a batch of a few hundred events is already too large.
        options.maxBodyBytes = 64 * 1024;
        options.staticFolder = site.path();
        site.write("index.html", "<html>game</html>");
        geo = std::make_unique<GeoLookup>("", "FR");
        service = std::make_unique<Service>(*db, *geo, options);
        std::string error;
        // Binding before the thread starts reports a failure here and makes the port known to the
        // client.
        ASSERT_TRUE(service->Bind(error)) << error;
        thread = std::thread([this] { service->Run(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", service->port());
        // Waits until the service answers at all, whatever the status: up to 200 tries with 5 ms
        // between them.
        for (int i = 0; i < 200 && !client->Get("/health"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // This also runs after a setup that returned early, hence the two checks. Stop has to come
    // before join, which would otherwise wait for Run without end, and a thread still joinable
    // when destroyed ends the process.
    void TearDown() override {
        if (service) service->Stop();
        if (thread.joinable()) thread.join();
    }

    httplib::Headers operatorHeaders(const std::string& token = kToken) {
        return {{"Authorization", "Bearer " + token}};
    }

    // Sends the files as one multipart request, each table name serving as both field name and
    // file name. The token can be replaced to test a refusal.
    httplib::Result upload(const std::map<std::string, std::string>& files, const std::string& token = kToken) {
        httplib::MultipartFormDataItems items;
        for (const auto& [name, content] : files) items.push_back({name, content, name, "text/csv"});
        return client->Post("/admin/tables", operatorHeaders(token), items);
    }

    // Members are destroyed in reverse order, so the client and the service go before the lookup
    // and the folder they were set up with.
    testing_support::TempFolder site;
    std::unique_ptr<GeoLookup> geo;
    std::unique_ptr<Service> service;
    std::thread thread;
    std::unique_ptr<httplib::Client> client;
};

// A file that cannot be read gives an empty text.
std::string read(const std::string& name) { return engine::Files::ReadAllText(kResources + name).value_or(""); }

}  // namespace

TEST_P(ServiceTest, TablesCarryAnEtagAndAnUnchangedFileGets304) {
    // Nothing is published yet, so even a known table name is not found.
    EXPECT_EQ(client->Get("/tables/stage_data.csv")->status, 404);
    auto up = upload({{"stage_data.csv", read("stage_data.csv")}, {"virus_data.csv", read("virus_data.csv")}});
    ASSERT_EQ(up->status, 200) << up->body;
    const std::string version = json::parse(up->body)["version"];

    auto first = client->Get("/tables/stage_data.csv");
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->body, read("stage_data.csv"));
    EXPECT_EQ(first->get_header_value("X-Tables-Version"), version);
    const std::string etag = first->get_header_value("ETag");
    // 64 characters and the two quotes that belong to the tag.
    ASSERT_EQ(etag.size(), 66u);
    EXPECT_EQ(client->Get("/tables/stage_data.csv", {{"If-None-Match", etag}})->status, 304);
    // The header may list several tags, and one match among them is enough for a 304.
    EXPECT_EQ(client->Get("/tables/stage_data.csv", {{"If-None-Match", "W/\"old\", " + etag}})->status, 304);
    EXPECT_EQ(client->Get("/tables/stage_data.csv", {{"If-None-Match", "\"old\""}})->status, 200);
    // Not published in this version: the game falls back as it does offline.
    EXPECT_EQ(client->Get("/tables/gameplay_testing_config.json")->status, 404);
    EXPECT_EQ(client->Get("/tables/other.csv")->status, 404);

    // A new virus table leaves the stage table's tag as it was.
    std::string viruses = read("virus_data.csv");
    // The row's 15 characters are replaced by as many, turning its last value from 10 into 11.
    // This relies on the shipped table holding the row: if it were gone, replace would throw.
    viruses.replace(viruses.find("Sniffle,0.25,10"), 15, "Sniffle,0.25,11");
    // Taken before the upload, because it is needed afterwards both as the outdated tag and as the
    // one the rollback brings back.
    const auto oldVirusTag = client->Get("/tables/virus_data.csv")->get_header_value("ETag");
    ASSERT_EQ(upload({{"virus_data.csv", viruses}})->status, 200);
    // Only the virus table was uploaded, yet the stage table is still served: a new version keeps
    // the tables it does not replace.
    EXPECT_EQ(client->Get("/tables/stage_data.csv", {{"If-None-Match", etag}})->status, 304);
    auto changed = client->Get("/tables/virus_data.csv", {{"If-None-Match", oldVirusTag}});
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, viruses);

    ASSERT_EQ(client->Post("/admin/rollback", operatorHeaders(), "", "text/plain")->status, 200);
    // After the rollback the earlier tag matches again, so a game that still holds that copy need
    // not download it.
    EXPECT_EQ(client->Get("/tables/virus_data.csv", {{"If-None-Match", oldVirusTag}})->status, 304);
}

TEST_P(ServiceTest, OperatorCallsNeedTheTokenAndRefusedTablesSayWhy) {
    const std::map<std::string, std::string> good = {{"virus_data.csv", read("virus_data.csv")}};
    EXPECT_EQ(upload(good, "wrong")->status, 401);
    EXPECT_EQ(client->Post("/admin/tables", good.at("virus_data.csv"), "text/csv")->status, 401);
    EXPECT_EQ(client->Get("/admin/config")->status, 401);
    EXPECT_EQ(client->Put("/admin/config", operatorHeaders("x"), "{}", "application/json")->status, 401);
    // The refused calls must not have published anything on the way to their 401.
    EXPECT_FALSE(CurrentTables(*db));

    // A table as a spreadsheet may export it, with semicolons between fields and a decimal comma.
    // The token is right here, so the refusal is a 422 with findings and not a 401.
    const std::string semicolons = "id;name;damage;score\n1;Sniffle;0,25;10\n";
    auto refused = upload({{"virus_data.csv", semicolons}});
    ASSERT_EQ(refused->status, 422);
    EXPECT_NE(json::parse(refused->body)["findings"].get<std::string>().find("semicolons"), std::string::npos);
    EXPECT_FALSE(CurrentTables(*db));
    // The same address also takes a JSON body that maps file names to their text.
    auto accepted =
        client->Post("/admin/tables", operatorHeaders(),
                     json{{"files", {{"virus_data.csv", read("virus_data.csv")}}}}.dump(), "application/json");
    EXPECT_EQ(accepted->status, 200) << accepted->body;

    // The remote config: refused with its reason, then answered per device.
    auto bad = client->Put("/admin/config", operatorHeaders(), R"({"cohorts":[{"name":"a","percent":10}]})",
                           "application/json");
    EXPECT_EQ(bad->status, 422);
    EXPECT_NE(bad->body.find("add up to 10"), std::string::npos);
    ASSERT_EQ(client
                  ->Put("/admin/config", operatorHeaders(), R"({"values":{"background_music":"corona_global"}})",
                        "application/json")
                  ->status,
              200);
    EXPECT_EQ(json::parse(client->Get("/config?device_id=abc")->body)["background_music"], "corona_global");
}

TEST_P(ServiceTest, ABadOrOversizedBatchIsRefusedWithAReasonAndNothingStored) {
    // Builds n events with consecutive ids starting at from, so two calls with overlapping ranges
    // share ids.
    auto batch = [](int from, int n) {
        json events = json::array();
        for (int i = from; i < from + n; ++i)
            events.push_back({{"id", "e" + std::to_string(i)},
                              {"device_id", "d"},
                              {"session_id", "s"},
                              {"time", 1000 + i},
                              {"name", "level_up"},
                              {"params", {{"value", i}}}});
        return events;
    };
    auto post = [&](const std::string& body) { return client->Post("/events", body, "application/json"); };
    auto ok = post(json{{"events", batch(0, 10)}}.dump());
    ASSERT_EQ(ok->status, 200) << ok->body;
    EXPECT_EQ(json::parse(ok->body)["stored"], 10);
    // Ids e5 to e14 are sent after e0 to e9: five are known already and five are new, which makes
    // 15 rows.
    EXPECT_EQ(json::parse(post(json{{"events", batch(5, 10)}}.dump())->body)["duplicates"], 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM events"), 15);

    json broken = batch(100, 5);
    // Index 3 counted from zero, the same number the error names.
    broken[3].erase("time");
    auto refused = post(json{{"events", broken}}.dump());
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(json::parse(refused->body)["error"].get<std::string>().find("event 3"), std::string::npos);
    // Each event takes about 100 bytes, so 800 of them make some 80000, over the 65536 allowed.
    auto tooLarge = post(json{{"events", batch(200, 800)}}.dump());
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_FALSE(json::parse(tooLarge->body)["error"].get<std::string>().empty());
    EXPECT_EQ(post("{\"events\": [")->status, 400);
    // Still 15: the four whole events in the broken batch were not stored either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM events"), 15);
}

TEST_P(ServiceTest, PagesFromAnotherOriginMayCallThePlayersSideOnly) {
    // A browser sends this request by itself before a page may post JSON to another origin.
    auto preflight = client->Options("/events");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
    // The table is not published, but the header is there even on a 404. Without it a browser
    // hides the tag from the page's script.
    EXPECT_NE(client->Get("/tables/stage_data.csv")->get_header_value("Access-Control-Expose-Headers").find("ETag"),
              std::string::npos);
    // The token is valid, so the missing header comes from the address and not from a refusal. A
    // header that is not there reads as an empty text.
    EXPECT_EQ(client->Get("/admin/config", operatorHeaders())->get_header_value("Access-Control-Allow-Origin"), "");

    auto page = client->Get("/index.html");
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<html>game</html>");
    // A path that climbs out of the static folder is answered like a missing file.
    EXPECT_EQ(client->Get("/../StoreFixture.h")->status, 404);

    // From loopback the configured country comes back, in the game's JSON.
    auto geoAnswer = client->Get("/geo");
    ASSERT_EQ(geoAnswer->status, 200);
    EXPECT_EQ(json::parse(geoAnswer->body)["countryCode"], "FR");
}

// Each test above runs once per backend; without this line none of them would run.
INSTANTIATE_TEST_SUITE_P(Stores, ServiceTest, testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace server_tests
