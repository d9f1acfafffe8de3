#pragma once
// A source of table content: a file on disk or a built-in resource.
#include <optional>
#include <string>
#include <utility>

namespace Quellora {

template <class T>
class IIOManager {
public:
    virtual ~IIOManager() = default;
    virtual void SetFileName(const std::string& name) = 0;
    virtual void SetResourceFileName(const std::string& name) = 0;
    virtual void Import() = 0;

    void SetContent(T data) { _savedData = std::move(data); }
    // None until the first import.
    const std::optional<T>& GetContent() const { return _savedData; }

protected:
    std::string _filePath;
    std::string _resourceFileName;
    std::optional<T> _savedData;
};

}  // namespace Quellora
