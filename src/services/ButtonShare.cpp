/*
 * Shares the game on a button press, as a picture, a link post or both. setUp() fetches the kits
 * and the store address once, and PressShare calls it too in case Start has not run yet. The
 * picture goes through a coroutine that waits for the frame to end, while the link post is
 * requested during the press and reports to ShareCallback.
 */
#include "services/ButtonShare.h"

#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"
#include "engine/render/Png.h"
#include "engine/render/ScreenCapture.h"
#include "services/ServiceKits.h"

namespace Quellora {

void ButtonShare::Start() { setUp(); }

// Also on a press that comes before the first frame (a button shown and pressed between two frames).
void ButtonShare::setUp() {
    // Runs once per component: a kit or store address that arrives later is not picked up.
    if (setUp_) return;
    setUp_ = true;
    const ServiceKits& kits = ServiceKits::Current();
    shareSheet_ = kits.shareSheet;
    social_ = kits.social;
    const std::string url = Settings::Current().storeDetailsUrl(engine::Application::identifier());
    // Without a store address there is no page to send people to: share without a link.
    if (url.empty()) {
        engine::Log::Info("ButtonShare: no store_base_url set, shares go without a store link");
        return;
    }
    store_url = url;
    share_social_url = store_url;
}

std::string ButtonShare::ScreenshotPath() {
    return engine::Files::Combine(engine::Application::temporaryCachePath(), kScreenshotFileName);
}

void ButtonShare::PressShare() {
    setUp();
    if (isShareScreenShot) StartRoutine(ShareScreenShot());
    if (isShareLinkOnSocialOnly) {
        if (!social_ || share_social_url.empty()) {
            engine::Log::Info("ButtonShare: no social kit or store link, nothing to post");
        } else {
            // The reply may come after the button is gone, so the callback holds a Ref and tests
            // it before use.
            engine::Ref<ButtonShare> self(this);
            social_->ShareLink(share_social_url, "", "", "", [self](const platform::ShareLinkResult& result) {
                if (ButtonShare* me = self.get()) me->ShareCallback(result);
            });
        }
    }
}

engine::Routine ButtonShare::ShareScreenShot() {
    // The frame must be drawn completely, this button included.
    co_await engine::WaitForEndOfFrame{};
    const auto image = engine::ScreenCapture::ReadFrame(engine::Engine::current());
    if (!image) {
        engine::Log::Error("ButtonShare: no drawn screen to read back");
        co_return;
    }
    const std::string path = ScreenshotPath();
    // If the file can't be written the share ends here, before the sheet is touched.
    if (!engine::Png::Write(*image, path)) co_return;
    if (!shareSheet_) {
        engine::Log::Error("ButtonShare: no share sheet");
        co_return;
    }
    // File, subject and text are all handed over before Share() is called. With no store address
    // the text is empty and the picture goes without a link.
    shareSheet_->AddFile(path);
    shareSheet_->SetSubject(kSubject);
    shareSheet_->SetText(store_url);
    if (!shareSheet_->Share()) engine::Log::Error("ButtonShare: the share sheet failed");
}

void ButtonShare::ShareCallback(const platform::ShareLinkResult& result) {
    // A cancel or an error wins over a postId. Texts from the kit are escaped before they reach
    // the log.
    if (result.cancelled || !result.error.empty())
        engine::Log::Info("ShareLink Error: " + engine::EscapeForLog(result.error));
    else if (result.postId.empty())
        engine::Log::Info("ShareLink success!");
    else
        engine::Log::Info(engine::EscapeForLog(result.postId));
}

}  // namespace Quellora
