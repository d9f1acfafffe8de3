/*
 * Drives HttpClient end to end, first against HTTP servers on loopback, then, in the last two
 * tests, against a transport the test answers by hand. A case issues a request whose completion
 * stores its result in a local, then turns engine frames until that local is filled, because
 * completions are delivered through the engine's MainThreadQueue and not from the call itself.
 * Downloads start from a target holding "old copy", so the file's text afterwards tells whether it
 * was replaced. Routes go in before Start, and the engine outlives the client except where a test
 * ends one of them early on purpose.
 */
#include "engine/web/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "common/LoopbackServer.h"
#include "common/PumpUntil.h"
#include "common/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/web/HttpTransport.h"

using namespace engine;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;
using testing_support::TempFolder;

namespace {

// Routes every case below uses: a body, an error page, a body cut short and two redirects.
void AddRoutes(LoopbackServer& s) {
    s.http.Get("/hello",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("fresh table", "text/plain"); });
    // An error page has a body of its own, so the two kinds of request can be told apart: Get
    // hands that text over along with the status, while a download must not let it replace the
    // file.
    s.http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    s.http.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    // Announces 1000 bytes, sends 10, then drops the connection.
    s.http.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        // The provider is called again with the number of bytes sent so far. The first call, at
        // offset 0, writes 10; the second, at offset 10, returns false, which makes the server
        // give up with 990 announced bytes unsent.
        res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            sink.write("0123456789", 10);
            return true;
        });
    });
    // The address is built when a request arrives, not here, since the routes are added before the
    // server has started. That is why the server is captured by reference and has to outlive its
    // handlers.
    s.http.Get("/moved", [&s](const httplib::Request&, httplib::Response& res) { res.set_redirect(s.url("/hello")); });
    // Leaves HTTP for a local path. Following it would copy a file of this machine into the
    // download's target, so the download is expected to fail.
    s.http.Get("/to-file",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
}

std::string Fixture(const std::string& name) {
    return TempFolder::read(std::string(QUELLORA_SOURCE_DIR) + "/tests/engine/web/fixtures/" + name);
}

// Bodies whose end is or is not known to be their end, and encodings asked for or not.
void AddBodyRoutes(LoopbackServer& s) {
    // No length, no chunks: only the connection closing ends it, so whole or cut short
    // look the same (this one is cut short).
    s.http.Get("/close-cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset > 0) return false;
            sink.write("fresh ", 6);
            return true;
        });
    });
    s.http.Get("/chunked-whole", [](const httplib::Request&, httplib::Response& res) {
        // The offset counts body bytes already written: 0 sends "fresh ", 6 sends "table", and 11
        // reaches done(), which writes the closing chunk. That chunk is what tells the client the
        // body is whole.
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("fresh ", 6);
            if (offset == 6) return sink.write("table", 5);
            sink.done();
            return true;
        });
    });
    s.http.Get("/chunked-cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // The second call comes at offset 6 and returns false without done(), so the closing
            // chunk is never sent and the client can tell that the body was cut.
            return offset == 0 && sink.write("fresh ", 6);
        });
    });
    auto encoded = [&s](const std::string& path, const std::string& encoding, const std::string& body) {
        // Encoding and body are captured by value because the handler runs long after this helper
        // has returned.
        s.http.Get(path, [encoding, body](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", encoding);
            res.set_content(body, "text/plain");
        });
    };
    encoded("/gzip", "gzip", Fixture("fresh_table.gz"));
    // 4 KB that decode to 4 MB of zeros.
    encoded("/gzip-bomb", "gzip", Fixture("zeros_4mb.gz"));
    // The body is plain text, not Brotli data: the refusal has to come from the header alone,
    // before any decoding is tried.
    encoded("/brotli", "br", "fresh table");
}

// Directory order is unspecified, so callers compare with a list of one name or look at the count.
// Subfolders are not entered.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

// Covers both kinds of failure: a server that answers with an error status, and a request that
// gets no HTTP answer at all. In both ok() is false, but only the second sets the error text and
// leaves the status at 0.
TEST(HttpClient, GetAnswersStatusAndBodyOnTheMainThread) {
    LoopbackServer server;
    AddRoutes(server);
    ASSERT_TRUE(server.Start());
    // A port that was free a moment ago and has no listener now: the server is down.
    LoopbackServer gone;
    // Starting and stopping a second server yields a port of this machine with nobody behind it,
    // without hard-coding a number that might be in use.
    ASSERT_TRUE(gone.Start());
    const std::string downUrl = gone.url("/hello");
    gone.Stop();

    Engine eng;
    HttpClient client(MainThreadQueue::Of(eng));
    struct Case {
        std::string url;
        bool ok;
        int status;
        std::string body;
        // Whether the error text must be filled. The 404 case has it false although ok is false
        // too: the exchange itself worked, and the status carries the bad news.
        bool transportError;
    };
    const Case cases[] = {
        {server.url("/hello"), true, 200, "fresh table", false},
        {server.url("/missing"), false, 404, "not here", false},
        {server.url("/moved"), true, 200, "fresh table", false},
        {downUrl, false, 0, "", true},
        {"file:///etc/hostname", false, 0, "", true},
    };
    const auto mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<HttpResponse> got;
        std::thread::id deliveredOn;
        // The completion writes to locals of this iteration, so the loop waits for it before going
        // on to the next case.
        client.Get(c.url, [&](const HttpResponse& r) {
            got = r;
            deliveredOn = std::this_thread::get_id();
        });
        // Holds even if a worker has already finished, because no frame has run since the call and
        // completions wait for one.
        EXPECT_FALSE(got) << "a completion never runs inside the call";
        ASSERT_TRUE(PumpUntil(eng, [&] { return got.has_value(); }));
        EXPECT_EQ(deliveredOn, mainThread);
        EXPECT_EQ(got->ok(), c.ok);
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(got->body, c.body);
        EXPECT_EQ(!got->error.empty(), c.transportError) << got->error;
    }
}

// Each case starts with a fresh folder and an existing target, so both halves of the rule show: a
// good body replaces the old text, and a failure leaves it as it was. Looking at the whole folder
// also catches a working file left beside the target.
TEST(HttpClient, DownloadReplacesTheFileOnlyWithAWholeSuccessfulBody) {
    LoopbackServer server;
    AddRoutes(server);
    ASSERT_TRUE(server.Start());
    LoopbackServer gone;
    ASSERT_TRUE(gone.Start());
    const std::string downUrl = gone.url("/hello");
    gone.Stop();

    Engine eng;
    HttpClient client(MainThreadQueue::Of(eng));
    struct Case {
        std::string name, url;
        bool replaced;
    };
    const Case cases[] = {
        {"whole body", server.url("/hello"), true},
        {"redirect within http", server.url("/moved"), true},
        {"404", server.url("/missing"), false},
        {"500", server.url("/broken"), false},
        {"cut short", server.url("/cut"), false},
        {"server down", downUrl, false},
        {"redirect to a file", server.url("/to-file"), false},
    };
    const auto mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string target = dir.write("online_stage_data.csv", "old copy");
        std::optional<DownloadResult> got;
        std::thread::id deliveredOn;
        client.DownloadToFile(c.url, target, [&](const DownloadResult& r) {
            got = r;
            deliveredOn = std::this_thread::get_id();
        });
        ASSERT_TRUE(PumpUntil(eng, [&] { return got.has_value(); }));
        EXPECT_EQ(deliveredOn, mainThread);
        EXPECT_EQ(got->ok(), c.replaced) << got->error;
        EXPECT_EQ(TempFolder::read(target), c.replaced ? "fresh table" : "old copy");
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"online_stage_data.csv"})
            << "no partial or temporary file is left";
    }

    // A failed first download leaves no file at all.
    TempFolder dir;
    std::optional<DownloadResult> got;
    // Here the target does not exist beforehand. The 10 bytes that arrive before the cut must
    // appear neither under the target's name nor under a temporary one.
    client.DownloadToFile(server.url("/cut"), dir.file("virus.csv"), [&](const DownloadResult& r) { got = r; });
    ASSERT_TRUE(PumpUntil(eng, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok());
    EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

// Runs each route through Get and DownloadToFile with the same limit, since both must refuse the
// same bodies for the same reason.
TEST(HttpClient, OnlyABodyKnownToBeWholeAndDecodedWithinItsLimitIsTaken) {
    LoopbackServer server;
    AddBodyRoutes(server);
    ASSERT_TRUE(server.Start());
    Engine eng;
    HttpClient client(MainThreadQueue::Of(eng));
    // 64 * 1024 is the 65536 quoted in the expected message. The compressed body of /gzip-bomb is
    // about 4 KB and would pass, so the limit has to be applied to the decoded bytes.
    constexpr size_t kLimit = 64 * 1024;
    struct Case {
        std::string path;
        bool taken;
        // A piece of the error text, looked up with find, so the client's wording must contain it
        // exactly.
        std::string why;
    };
    const Case cases[] = {
        {"/close-cut", false, "end was not marked"},
        {"/chunked-whole", true, ""},
        {"/chunked-cut", false, ""},
        {"/gzip", true, ""},
        {"/gzip-bomb", false, "larger than the 65536 bytes allowed"},
        {"/brotli", false, "not asked for (br)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<HttpResponse> got;
        client.Get(
            server.url(c.path), [&](const HttpResponse& r) { got = r; }, kLimit);
        ASSERT_TRUE(PumpUntil(eng, [&] { return got.has_value(); }));
        EXPECT_EQ(got->ok(), c.taken) << got->error;
        EXPECT_EQ(got->body, c.taken ? "fresh table" : "");
        EXPECT_NE(got->error.find(c.why), std::string::npos) << got->error;

        TempFolder dir;
        const std::string target = dir.write("online_stage_data.csv", "old copy");
        std::optional<DownloadResult> done;
        client.DownloadToFile(
            server.url(c.path), target, [&](const DownloadResult& r) { done = r; }, kLimit);
        ASSERT_TRUE(PumpUntil(eng, [&] { return done.has_value(); }));
        EXPECT_EQ(done->ok(), c.taken) << done->error;
        EXPECT_NE(done->error.find(c.why), std::string::npos) << done->error;
        EXPECT_EQ(TempFolder::read(target), c.taken ? "fresh table" : "old copy");
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"online_stage_data.csv"});
    }
}

// Two ways for an answer to lose its receiver: the engine is destroyed before the server answers,
// or the client is destroyed after the answer was queued but before a frame delivers it. The
// completions capture locals by reference, so a late call could write to a variable that no longer
// exists.
TEST(HttpClient, CompletionsForAGoneEngineOrClientAreDropped) {
    LoopbackServer server;
    std::atomic<bool> release{false};
    server.http.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer until the test lets go, but for 400 rounds of 5 ms at most, about 2
        // seconds, so a failed test cannot block the server's shutdown for good. The flag is
        // atomic because the handler runs on a server thread.
        for (int i = 0; i < 400 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.set_content("late", "text/plain");
    });
    server.http.Get("/fast",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("quick", "text/plain"); });
    ASSERT_TRUE(server.Start());

    // The engine goes away while the request is out: the answer has nowhere to go.
    {
        bool called = false;
        auto eng = std::make_unique<Engine>();
        // Kept separately because it is still used after the engine is gone: from then on alive()
        // is false and Post refuses work by returning false.
        auto queue = MainThreadQueue::Of(*eng);
        HttpClient client(queue);
        client.Get(server.url("/slow"), [&](const HttpResponse&) { called = true; });
        eng.reset();
        EXPECT_FALSE(queue->alive());
        EXPECT_FALSE(queue->Post([] {}));
        // Released only after the engine is destroyed, so the answer is meant to arrive when
        // nobody can receive it any more.
        release = true;
        // Waits by sleeping, since there is no engine left to pump. busy() must fall to 0 although
        // the completion is dropped; otherwise a lost answer would keep its place taken forever.
        for (int i = 0; i < 1000 && client.busy() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(client.busy(), 0u);
        EXPECT_FALSE(called);
    }

    // The client goes away with its answer already queued for the next frame.
    {
        Engine eng;
        bool called = false;
        auto client = std::make_unique<HttpClient>(MainThreadQueue::Of(eng));
        client->Get(server.url("/fast"), [&](const HttpResponse&) { called = true; });
        // Waits without stepping the engine: the request finishes on its worker while its
        // completion stays in the queue. Pumping here would deliver it and leave nothing to drop.
        for (int i = 0; i < 1000 && client->busy() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(client->busy(), 0u);
        client.reset();
        // Gives the queued completion several frames in which it could run, so that its silence
        // means something.
        eng.Run(3, testing_support::kFrame);
        EXPECT_FALSE(called);
    }
}

// A request that finds no room is not refused from inside Get. Its completion gets an error on a
// later frame, so callers have one path for success and failure alike.
TEST(HttpClient, ARequestBeyondTheQueueFailsThroughTheQueue) {
    LoopbackServer server;
    std::atomic<bool> release{false};
    server.http.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 400 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.set_content("late", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    Engine eng;
    HttpOptions options;
    options.workers = 1;
    options.maxQueued = 1;
    HttpClient client(MainThreadQueue::Of(eng), options);
    int answered = 0, refused = 0;
    // Plain ints are enough, because completions run on the main thread while it pumps. A refusal
    // is recognised by its error text; an answer from the server leaves that empty.
    auto count = [&](const HttpResponse& r) { r.error.empty() ? ++answered : ++refused; };
    // One running and one waiting at most, while the first is held at the server.
    for (int i = 0; i < 4; ++i) client.Get(server.url("/slow"), count);
    EXPECT_EQ(answered + refused, 0) << "refusals come through the queue too";
    release = true;
    // The split depends on timing. If the worker takes the first request before the second is
    // made, two are answered and two refused; if it is slower, the first still fills the only
    // waiting place and three are refused. Hence the bounds below instead of exact counts.
    ASSERT_TRUE(PumpUntil(eng, [&] { return answered + refused == 4; }));
    EXPECT_GE(refused, 2);
    EXPECT_GE(answered, 1);
}

TEST(HttpClient, APostCarriesItsBodyAndAConditionalDownloadKeepsTheFileWhenUnchanged) {
    LoopbackServer server;
    // Written on a server thread and read by the test only after the answer has come back, when
    // the handler is done with them.
    std::string postedType, postedBody;
    std::atomic<bool> planted{false};
    server.http.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
        postedType = req.get_header_value("Content-Type");
        postedBody = req.body;
        res.status = 202;
        res.set_content("{\"stored\":2}", "application/json");
    });
    server.http.Get("/table", [&](const httplib::Request& req, httplib::Response& res) {
        // A tag with a line break must not smuggle a header in.
        if (req.has_header("X-Planted")) planted = true;
        // Set before the tag is compared, so the 304 carries it as well and a download learns the
        // current tag whether or not the file changed.
        res.set_header("ETag", "\"v2\"");
        if (req.get_header_value("If-None-Match") == "\"v2\"") {
            res.status = 304;
            return;
        }
        res.set_content("fresh table", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    Engine eng;
    HttpClient client(MainThreadQueue::Of(eng));

    std::optional<HttpResponse> answer;
    client.Post(server.url("/events"), "{\"events\":[1,2]}", "application/json",
                [&](const HttpResponse& r) { answer = r; });
    ASSERT_TRUE(PumpUntil(eng, [&] { return answer.has_value(); }));
    EXPECT_EQ(answer->status, 202);
    EXPECT_TRUE(answer->ok());
    EXPECT_EQ(answer->body, "{\"stored\":2}");
    EXPECT_EQ(postedType, "application/json");
    EXPECT_EQ(postedBody, "{\"events\":[1,2]}");

    struct Case {
        const char* name;
        std::string ifNoneMatch;
        bool notModified;
        const char* after;
    };
    // The server's tag is "v2". Sending that gives 304 and the old file stays; sending "v1" gives
    // 200 and a new body. The tag with a line break must reach the server neither as a match nor
    // as an extra header, so that download also ends with the new body.
    const Case cases[] = {
        {"no tag", "", false, "fresh table"},
        {"the tag of the copy", "\"v2\"", true, "old copy"},
        {"an older tag", "\"v1\"", false, "fresh table"},
        {"a tag with a line break", "\"v2\"\r\nX-Planted: 1", false, "fresh table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string target = dir.write("online_stage_data.csv", "old copy");
        std::optional<DownloadResult> got;
        // The 0 fills the place of the size limit to reach the tag after it. The 11 bytes of the
        // body still get through, so 0 does not mean that nothing is allowed.
        client.DownloadToFile(
            server.url("/table"), target, [&](const DownloadResult& r) { got = r; }, 0, c.ifNoneMatch);
        ASSERT_TRUE(PumpUntil(eng, [&] { return got.has_value(); }));
        // An unchanged file counts as success too; notModified is what separates it from a
        // replaced one.
        EXPECT_TRUE(got->ok()) << got->error;
        EXPECT_EQ(got->notModified, c.notModified);
        EXPECT_EQ(got->etag, "\"v2\"");
        EXPECT_EQ(TempFolder::read(target), c.after);
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"online_stage_data.csv"});
    }
    EXPECT_FALSE(planted);
}

namespace {

// Answers the way the browser's Fetch does: each transfer starts at once and is answered
// later on the main thread, here when the test says so.
class LaterTransport : public HttpTransport {
public:
    struct Started {
        // Borrowed from the argument of Start, so it may be used only while the client still keeps
        // this transfer under way.
        const HttpTransfer* transfer;
        Done done;
        // Feeds the body in pieces, then ends the transfer.
        void Answer(std::vector<std::string> pieces, HttpTransferResult result) {
            for (const std::string& p : pieces)
                if (!transfer->onData(p.data(), p.size())) {
                    // A false from onData means the client wants no more. The remaining pieces are
                    // skipped and the transfer is reported as not completed, whatever result the
                    // test passed in.
                    result.completed = false;
                    break;
                }
            // Moves the callback out of the member before calling it. The client may start a
            // waiting request from inside the call, which appends to the vector holding this very
            // object and can reallocate it, so nothing here may be touched afterwards.
            std::exchange(done, nullptr)(result);
        }
    };
    // The list belongs to the test and must outlive the transport, whose destructor still clears
    // it. The tests therefore declare it before the client.
    explicit LaterTransport(std::vector<Started>& started) : started_(started) {}
    ~LaterTransport() override { started_.clear(); }  // what is under way says nothing more
    bool asynchronous() const override { return true; }
    HttpTransferResult Perform(const HttpTransfer&) override {
        ADD_FAILURE() << "a blocking transfer was asked of an asynchronous transport";
        return {};
    }
    // Only records the transfer and returns, so nothing is answered until the test calls Answer on
    // the entry.
    void Start(const HttpTransfer& transfer, Done done) override { started_.push_back({&transfer, std::move(done)}); }

private:
    std::vector<Started>& started_;
};

// A transfer that ran to its end; `whole`: its body's end was marked.
HttpTransferResult Ended(int status, bool whole = true) {
    HttpTransferResult r;
    r.completed = true;
    r.status = status;
    r.bodyEnded = whole;
    return r;
}

// Sets the error alone and leaves the other fields at their defaults, as for a transfer that never
// got an answer.
HttpTransferResult Failed(const std::string& error) {
    HttpTransferResult r;
    r.error = error;
    return r;
}

}  // namespace

// With two workers and three requests, the first two start inside Get and the third waits. Each
// Answer frees a place at once, but the completions are held back until the next Step, which
// delivers all three in the order they were answered.
TEST(HttpClient, AnAsynchronousTransportRunsOnTheMainThreadAsManyAtOnceAsWorkers) {
    Engine eng;
    std::vector<LaterTransport::Started> started;
    HttpOptions options;
    options.workers = 2;
    options.maxBodyBytes = 8;
    HttpClient client(MainThreadQueue::Of(eng), options, std::make_unique<LaterTransport>(started));
    const auto mainThread = std::this_thread::get_id();
    std::vector<HttpResponse> got;
    for (int i = 0; i < 3; ++i)
        client.Get("http://example.test/" + std::to_string(i), [&](const HttpResponse& r) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            got.push_back(r);
        });
    ASSERT_EQ(started.size(), 2u) << "the third waits for a free place";
    EXPECT_EQ(client.busy(), 3u);

    started[0].Answer({"fre", "sh"}, Ended(200));
    ASSERT_EQ(started.size(), 3u) << "a place freed starts the next";
    EXPECT_TRUE(got.empty()) << "answers come at the start of a frame";
    // These 12 bytes exceed the limit of 8, so onData returns false and the transfer is cut off.
    // The client must report its own reason although the result passed in says status 200.
    started[1].Answer({"far too long"}, Ended(200));
    started[2].Answer({}, Failed("Failed to fetch"));
    eng.Step(testing_support::kFrame);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[0].ok());
    EXPECT_EQ(got[0].body, "fresh");
    EXPECT_EQ(got[1].error, "the answer is larger than the 8 bytes allowed");
    EXPECT_TRUE(got[1].body.empty());
    EXPECT_EQ(got[2].error, "Failed to fetch");
    EXPECT_EQ(client.busy(), 0u);
}

TEST(HttpClient, AnAsynchronousDownloadReplacesTheFileOnlyWhenWholeAndLeavesNothingWhenDropped) {
    Engine eng;
    TempFolder dir;
    const std::string target = dir.write("online_virus_data.csv", "old copy");
    std::vector<LaterTransport::Started> started;
    auto client = std::make_unique<HttpClient>(MainThreadQueue::Of(eng), HttpOptions{},
                                               std::make_unique<LaterTransport>(started));
    std::vector<DownloadResult> got;
    auto keep = [&](const DownloadResult& r) { got.push_back(r); };

    client->DownloadToFile("http://example.test/a", target, keep);
    // All the bytes sent arrive with status 200, yet the download must fail: without a marked end
    // the client cannot know that nothing is missing.
    started.back().Answer({"0123"}, Ended(200, false));  // its end not marked
    client->DownloadToFile("http://example.test/b", target, keep);
    started.back().Answer({"not here"}, Ended(404));
    eng.Step(testing_support::kFrame);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].ok());
    EXPECT_EQ(got[1].error, "status 404");
    EXPECT_EQ(TempFolder::read(target), "old copy");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"online_virus_data.csv"});

    client->DownloadToFile("http://example.test/c", target, keep);
    started.back().Answer({"fresh ", "table"}, Ended(200));
    eng.Step(testing_support::kFrame);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[2].ok()) << got[2].error;
    EXPECT_EQ(TempFolder::read(target), "fresh table");

    // Under way when the client goes: no answer, and its temporary file goes too.
    client->DownloadToFile("http://example.test/d", target, keep);
    ASSERT_EQ(FolderEntries(dir.path()).size(), 2u) << "the body is written beside the target";
    // Leaves the transfer half done: data has arrived, but done is not called before the client is
    // destroyed.
    started.back().transfer->onData("half", 4);
    // Destroying the client also destroys its transport, which empties the list of started
    // transfers, so started.back() must not be used from here on.
    client.reset();
    eng.Step(testing_support::kFrame);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"online_virus_data.csv"});
    EXPECT_EQ(TempFolder::read(target), "fresh table");
}
