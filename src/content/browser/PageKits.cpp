/*
 * Picks the crash reporter and the share sheet at run time, by whether the program runs inside a
 * browser page; outside one, both are the desktop kits.
 */
#include "content/browser/PageKits.h"

#include "engine/browser/BrowserPage.h"
#include "platform/DesktopCloudKit.h"
#include "platform/DesktopShareSheet.h"
#include "platform/browser/BrowserShareSheet.h"

namespace Quellora::content {

std::shared_ptr<platform::CrashReporting> StartPageCrashReporting(const std::string& dataFolder) {
    if (!engine::browser::InPage()) {
        auto crash = std::make_shared<platform::DesktopCrashReporting>(dataFolder);
        crash->Start();
        return crash;
    }
    const std::string key = "quellora-running";
    // The key is captured by value, so the marker's three callbacks stay valid after this function
    // has returned.
    auto crash = std::make_shared<platform::DesktopCrashReporting>(
        dataFolder, platform::RunMarker{[key] { return engine::browser::ReadPageValue(key); },
                                        [key](const std::string& text) { engine::browser::WritePageValue(key, text); },
                                        [key] { engine::browser::RemovePageValue(key); }});
    crash->Start();
    // The page hooks hold a weak reference: a strong one would keep the reporter alive for as long
    // as the hooks are registered. Once the last owner lets go, both hooks do nothing.
    std::weak_ptr<platform::DesktopCrashReporting> weak = crash;
    engine::browser::SetPageHooks(
        "crash reporting",
        [weak] {
            if (auto c = weak.lock()) c->Stop();
        },
        [weak] {
            if (auto c = weak.lock()) c->Start();
        });
    return crash;
}

std::shared_ptr<platform::ShareSheet> MakePageShareSheet(const std::string& dataFolder) {
    if (!engine::browser::InPage()) return std::make_shared<platform::DesktopShareSheet>(dataFolder);
    return std::make_shared<platform::BrowserShareSheet>();
}

}  // namespace Quellora::content
