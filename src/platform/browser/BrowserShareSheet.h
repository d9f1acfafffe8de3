#pragma once
// The share sheet in the browser: the picture goes to the browser's own share sheet where it
// has one (phones, some desktops), else it is downloaded; the text goes with it where the
// sheet takes text.
#include <string>
#include <vector>

#include "platform/ShareSheet.h"

namespace platform {

class BrowserShareSheet : public ShareSheet {
public:
    void AddFile(const std::string& path, const std::string& mimeType = "") override;
    void SetSubject(const std::string& subject) override { subject_ = subject; }
    void SetText(const std::string& text) override { text_ = text; }
    bool Share() override;

private:
    struct File {
        std::string path, mimeType;
    };
    std::vector<File> files_;
    std::string subject_, text_;
};

}  // namespace platform
