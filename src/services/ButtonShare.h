#pragma once
// The component behind a share button: a screenshot of the whole drawn screen
// with the store link through the share sheet, the store link as a link post
// through the social kit, or both, as its two switches say.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "platform/ShareSheet.h"
#include "platform/SocialKit.h"

namespace Quellora {

class ButtonShare : public engine::Component {
public:
    bool isShareScreenShot = false;
    bool isShareLinkOnSocialOnly = false;
    // Both empty until the component starts; empty too when no store address is set.
    std::string store_url;
    std::string share_social_url;

    static constexpr const char* kScreenshotFileName = "shared_img.png";
    static constexpr const char* kSubject = "Subject goes here";

    void Start() override;
    void PressShare();
    void ShareCallback(const platform::ShareLinkResult& result);

    // Where the screenshot is written (the engine's temporary cache folder).
    static std::string ScreenshotPath();

private:
    engine::Routine ShareScreenShot();
    void setUp();

    bool setUp_ = false;

    std::shared_ptr<platform::ShareSheet> shareSheet_;
    std::shared_ptr<platform::SocialKit> social_;
};

}  // namespace Quellora
