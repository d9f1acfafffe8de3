// The lower modules reach the desktop backends only through the slots the loader fills.
#include <gtest/gtest.h>

#include <optional>

#include "common/PumpUntil.h"
#include "common/TempFolder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/desktop/Desktop.h"
#include "engine/render/Png.h"
#include "engine/web/HttpClient.h"
#include "engine/web/MainThreadQueue.h"

using namespace engine;
using testing_support::PumpUntil;
using testing_support::TempFolder;

TEST(BackendSlots, EmptyOnesFailPlainlyAndTheLoaderFillsThem) {
    TempFolder dir;
    EngineOptions options;
    options.persistentDataPath = dir.path();
    options.temporaryCachePath = dir.file("cache");
    options.headless = false;  // a device would be opened if one were there
    RgbImage picture{1, 1, {1, 2, 3}};

    // Whatever happens below, the tests after this one get their backends back.
    struct Restore {
        ~Restore() { desktop::RegisterBackends(); }
    } restore;
    AudioModule::SetDeviceOpener(nullptr);
    Png::SetCodec({});
    HttpClient::SetTransportFactory(nullptr);
    {
        Engine eng(options);
        EXPECT_EQ(eng.module<AudioModule>().backend().name(), "null");
        EXPECT_FALSE(Png::Write(picture, dir.file("a.png")));
        EXPECT_FALSE(Png::Read(dir.file("a.png")));
        HttpClient client(MainThreadQueue::Of(eng));
        std::optional<HttpResponse> answer;
        client.Get("http://127.0.0.1:1/", [&](const HttpResponse& r) { answer = r; });
        ASSERT_TRUE(PumpUntil(eng, [&] { return answer.has_value(); }));
        EXPECT_EQ(answer->status, 0);
        EXPECT_EQ(answer->error, "no HTTP transport in this program");
    }

    desktop::RegisterBackends();
    ASSERT_TRUE(Png::Write(picture, dir.file("b.png")));
    ASSERT_TRUE(Png::Read(dir.file("b.png")));
    EXPECT_EQ(Png::Read(dir.file("b.png"))->pixels, picture.pixels);
}
