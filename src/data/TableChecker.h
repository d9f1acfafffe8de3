#pragma once
// Design-time checks of the stage table, the virus table and the testing
// configuration: reads them as the game does and lists what would break play.
#include <optional>
#include <string>
#include <vector>

namespace Quellora {

struct TableIssue {
    std::string source;  // file path, or the built-in resource name
    int line = 0;        // 1-based; 0 when the issue is not tied to a line
    std::string message;
};

struct TableCheckInput {
    // None: the built-in resource.
    std::optional<std::string> stagesPath;
    std::optional<std::string> virusesPath;
    std::optional<std::string> configPath;
};

std::vector<TableIssue> CheckTables(const TableCheckInput& input);

// "source:line: message"
std::string FormatIssue(const TableIssue& issue);

}  // namespace Quellora
