#pragma once
// The service kits that a page has in its own way (the rest are the desktop's). Without a page
// (the browser build's headless run, under node) they are the desktop's too.
#include <memory>
#include <string>

#include "platform/CloudKit.h"
#include "platform/ShareSheet.h"

namespace Quellora::content {

// Started: the "running" mark lives in the page's own store, cleared as the page is hidden (a
// tab closed or reloaded is a clean end) and set again if it is shown again; the reports go to
// the data folder as on the desktop.
std::shared_ptr<platform::CrashReporting> StartPageCrashReporting(const std::string& dataFolder);
// The browser's share sheet, else a download.
std::shared_ptr<platform::ShareSheet> MakePageShareSheet(const std::string& dataFolder);

}  // namespace Quellora::content
