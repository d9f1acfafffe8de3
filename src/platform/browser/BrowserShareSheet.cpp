#include "platform/browser/BrowserShareSheet.h"

#include <utility>

#include "engine/browser/BrowserPage.h"
#include "engine/io/Log.h"

namespace platform {

void BrowserShareSheet::AddFile(const std::string& path, const std::string& mimeType) {
    files_.push_back({path, mimeType.empty() ? "image/png" : mimeType});
}

bool BrowserShareSheet::Share() {
    const std::vector<File> files = std::exchange(files_, {});
    const std::string subject = std::exchange(subject_, {}), text = std::exchange(text_, {});
    if (files.empty()) {
        engine::Log::Error("Share: nothing to share");
        return false;
    }
    // The game shares one picture at a time; the sheet would take only one as a download anyway.
    return engine::browser::SharePicture(files.front().path, files.front().mimeType, subject, text);
}

}  // namespace platform
