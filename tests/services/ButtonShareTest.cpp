/*
 * Checks what a press of the share button does under its two switches: posting the store link
 * through the social kit, and handing a screenshot with that link to the share sheet. The link is
 * posted during the press itself, while the screenshot waits until the frame is drawn, so tests
 * step the engine before they look at the sheet. A render back-end that numbers its frames shows
 * which one was captured. The store address comes from the global settings, which the bench sets
 * before it creates the button and resets at its end.
 */
#include "services/ButtonShare.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/DataFixture.h"
#include "common/Frame.h"
#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/io/LogCapture.h"
#include "engine/render/Png.h"
#include "engine/render/RenderBackend.h"
#include "platform/ScriptedShareSheet.h"
#include "platform/ScriptedSocialKit.h"
#include "services/ServiceKits.h"

using namespace Quellora;
using testing_support::kFrame;

namespace {

// Draws nothing, but each frame it is handed leaves a 4 x 3 picture whose first
// pixel counts the frames drawn, so a read-back says which frame it shows.
class CountingBackend : public engine::RenderBackend {
public:
    int drawn = 0, reads = 0;
    void DrawFrame(const engine::RendererModule&, const engine::Camera*, const engine::ui::UiDrawList&) override {
        ++drawn;
    }
    // Fails until a frame has been drawn, as there is nothing to read. The picture is 4 * 3 pixels
    // of 3 bytes, 36 in all. The frame number goes into one byte, so it wraps after 255 frames.
    bool ReadPixels(engine::RgbImage& out) override {
        if (drawn == 0) return false;
        ++reads;
        out.width = 4;
        out.height = 3;
        out.pixels.assign(4 * 3 * 3, 200);
        out.pixels[0] = static_cast<uint8_t>(drawn);
        return true;
    }
};

struct ShareBench {
    testing_support::EngineInTempFolder env;
    std::shared_ptr<platform::ScriptedShareSheet> sheet = std::make_shared<platform::ScriptedShareSheet>();
    std::shared_ptr<platform::ScriptedSocialKit> social = std::make_shared<platform::ScriptedSocialKit>();
    // Built by a lambda run on the spot, so the kits are in place before the constructor's body
    // creates the button. They need sheet and social, which must stay declared above.
    ScopedServiceKits kits{[&] {
        ServiceKits k;
        k.shareSheet = sheet;
        k.social = social;
        return k;
    }()};
    CountingBackend* backend = nullptr;
    ButtonShare* button = nullptr;

    // The parameter `social` hides the member of the same name in the body, where it is the switch
    // and not the kit. With `started` false the button hasn't had its first frame yet.
    explicit ShareBench(bool screenshot, bool social, const std::string& storeBase = "https://store.example",
                        bool started = true) {
        engine::Log::SetEchoToStderr(false);
        // The address is pasted into the JSON as it is, so it must hold no quotes or backslashes.
        Settings::SetCurrent(Settings::Parse(R"({"store_base_url":")" + storeBase + R"("})"));
        auto b = std::make_unique<CountingBackend>();
        // Taken before the move hands ownership to the render output; the bench just looks at the
        // counters through it.
        backend = b.get();
        env.eng->module<engine::RenderOutput>().SetBackend(std::move(b));
        button = engine::GameObject::Create("Share")->AddComponent<ButtonShare>();
        button->isShareScreenShot = screenshot;
        button->isShareLinkOnSocialOnly = social;
        if (started) env.eng->Step(kFrame);
    }
    ~ShareBench() { Settings::SetCurrent(std::nullopt); }
};

}  // namespace

TEST(ButtonShare, BuildsBothLinksFromTheStoreAddressAndTheAppIdentifier) {
    ShareBench b(true, true);
    EXPECT_EQ(b.button->store_url, "https://store.example/store/apps/details?id=com.quellora.game");
    EXPECT_EQ(b.button->share_social_url, b.button->store_url);

    engine::LogCapture log;
    ShareBench unset(false, true, "");
    EXPECT_EQ(unset.button->store_url, "");
    unset.button->PressShare();
    EXPECT_TRUE(unset.social->shares.empty()) << "no link to post without a store address";
}

TEST(ButtonShare, WithBothSwitchesOffAPressDoesNothing) {
    ShareBench b(false, false);
    b.button->PressShare();
    // Several frames, so that a screenshot put off to a later frame would show up too.
    b.env.eng->Run(3, kFrame);
    EXPECT_EQ(b.backend->reads, 0);
    EXPECT_TRUE(b.sheet->shared.empty());
    EXPECT_TRUE(b.social->shares.empty());
    EXPECT_FALSE(std::filesystem::exists(ButtonShare::ScreenshotPath()));
}

TEST(ButtonShare, EachPressReadsTheFrameDrawnAfterItWritesTheFileAndOpensTheSheet) {
    ShareBench b(true, false);
    // One more frame is drawn between here and the read-back: with 1 drawn so far, the first byte
    // of the file must be 2.
    const int drawnBefore = b.backend->drawn;
    b.button->PressShare();
    b.button->PressShare();
    EXPECT_FALSE(std::filesystem::exists(ButtonShare::ScreenshotPath())) << "not before the frame is drawn";
    b.env.eng->Step(kFrame);

    EXPECT_EQ(b.backend->reads, 2) << "two presses, two screenshots";
    ASSERT_EQ(b.sheet->shared.size(), 2u);
    for (const auto& shared : b.sheet->shared) {
        // Both presses use the same path, so one file is left at the end.
        EXPECT_EQ(shared.files, std::vector<std::string>{ButtonShare::ScreenshotPath()});
        EXPECT_EQ(shared.subject, "Subject goes here");
        EXPECT_EQ(shared.text, "https://store.example/store/apps/details?id=com.quellora.game");
    }
    EXPECT_EQ(std::filesystem::path(ButtonShare::ScreenshotPath()).filename(), "shared_img.png");
    const auto png = engine::Png::Read(ButtonShare::ScreenshotPath());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 4);
    EXPECT_EQ(png->height, 3);
    EXPECT_EQ(png->pixels[0], drawnBefore + 1) << "the frame drawn at the end of the frame after the press";
    EXPECT_EQ(png->pixels[1], 200);
}

TEST(ButtonShare, APressBeforeItsFirstFrameStillSharesWithTheLink) {
    // The button gets no first frame here, so the press itself has to build the link. The frames
    // stepped afterwards must bring the screenshot but no second post.
    ShareBench b(true, true, "https://store.example", false);
    b.button->PressShare();
    ASSERT_EQ(b.social->shares.size(), 1u);
    EXPECT_EQ(b.social->shares[0].contentUrl, "https://store.example/store/apps/details?id=com.quellora.game");
    b.env.eng->Step(kFrame);
    ASSERT_EQ(b.sheet->shared.size(), 1u);
    EXPECT_EQ(b.sheet->shared[0].text, "https://store.example/store/apps/details?id=com.quellora.game");
    b.env.eng->Step(kFrame);
    EXPECT_EQ(b.social->shares.size(), 1u) << "its start sets it up once, without a share of its own";
}

TEST(ButtonShare, NoDrawnScreenEndsTheRoutineWithoutSharing) {
    testing_support::EngineInTempFolder env;  // headless: nothing is drawn
    auto sheet = std::make_shared<platform::ScriptedShareSheet>();
    ServiceKits k;
    k.shareSheet = sheet;
    ScopedServiceKits kits(k);
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    auto* button = engine::GameObject::Create("Share")->AddComponent<ButtonShare>();
    button->isShareScreenShot = true;
    env.eng->Step(kFrame);
    button->PressShare();
    env.eng->Run(2, kFrame);
    EXPECT_TRUE(sheet->shared.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Error, "ButtonShare: no drawn screen to read back"), 1);
}

TEST(ButtonShare, PostsTheStoreLinkAndLogsWhatTheSocialKitAnswers) {
    ShareBench b(false, true);
    b.button->PressShare();
    ASSERT_EQ(b.social->shares.size(), 1u);
    // A reference into the kit's list, so no further press may come while it is used: a growing
    // list could move its elements.
    const auto& share = b.social->shares[0];
    EXPECT_EQ(share.contentUrl, b.button->share_social_url);
    EXPECT_EQ(share.title, "");
    EXPECT_EQ(share.description, "");
    EXPECT_EQ(share.pictureUrl, "");
    EXPECT_EQ(b.backend->reads, 0) << "no screenshot with its switch off";

    struct Case {
        platform::ShareLinkResult result;
        std::string line;
    };
    // The first field or an error text leads to the error line, even with an empty text or a post
    // id beside it. Otherwise the post id is logged, or the success line when there is none:
    // {false, "", "post-7"} logs "post-7".
    const Case cases[] = {
        {{true, "", ""}, "ShareLink Error: "},       {{false, "no network", ""}, "ShareLink Error: no network"},
        {{true, "", "post-1"}, "ShareLink Error: "}, {{false, "", ""}, "ShareLink success!"},
        {{false, "", "post-7"}, "post-7"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        share.done(c.result);
        EXPECT_EQ(log.count(engine::LogLevel::Info, c.line), 1) << c.line;
        EXPECT_EQ(log.entries().size(), 1u) << c.line;
    }
}
