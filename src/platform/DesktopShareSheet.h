#pragma once
// The share sheet on the desktop: what is shared is written under the data
// folder ("share/": the image under its own name, "subject.txt", "text.txt",
// each share replacing the last) and the image is opened in the system's viewer.
#include <functional>
#include <string>
#include <vector>

#include "platform/ShareSheet.h"

namespace platform {

// Opens a local file with the desktop's default program; false when it could not be started.
using FileOpener = std::function<bool(const std::string& path)>;
// xdg-open, started with an argument vector (no shell) and not waited for.
bool OpenWithSystemViewer(const std::string& path);

class DesktopShareSheet : public ShareSheet {
public:
    explicit DesktopShareSheet(std::string dataFolder, FileOpener opener = OpenWithSystemViewer);
    void AddFile(const std::string& path, const std::string& mimeType = "") override;
    void SetSubject(const std::string& subject) override { subject_ = subject; }
    void SetText(const std::string& text) override { text_ = text; }
    bool Share() override;

    // Where the last share was written.
    std::string folder() const;

private:
    std::string dataFolder_;
    FileOpener opener_;
    std::vector<std::string> files_;
    std::string subject_, text_;
};

}  // namespace platform
