#pragma once
// The native share sheet.
#include <string>

namespace platform {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // `mimeType` empty: the sheet guesses from the file.
    virtual void AddFile(const std::string& path, const std::string& mimeType = "") = 0;
    virtual void SetSubject(const std::string& subject) = 0;
    virtual void SetText(const std::string& text) = 0;
    // Shares what was set and starts afresh. False when it could not be shared.
    virtual bool Share() = 0;
};

}  // namespace platform
