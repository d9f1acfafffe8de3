#pragma once
// Text resources compiled into the program (the files of resources/).
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Resources {
public:
    // By name with or without extension: "stage_data" finds "stage_data.csv".
    // None when no resource has that name.
    static std::optional<std::string> LoadText(const std::string& name);
    // File names (with extension) of every built-in resource.
    static std::vector<std::string> Names();
};

}  // namespace engine
