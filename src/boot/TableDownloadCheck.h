#pragma once
// The table checker's verdict on a downloaded table before it may replace the
// local copy: what the game would choke on is kept out, whoever served it.
#include <optional>
#include <string>

namespace Quellora {

enum class OnlineTable { Stages, Viruses, Config };

// The copies the game reads today: a path, or none for the built-in table.
struct TablesInForce {
    std::optional<std::string> stages;
    std::optional<std::string> viruses;
    std::optional<std::string> config;
};

// Checks the file at `stagingPath` as `which`, beside the other two tables in force
// (a table is judged with what it is read with). Empty when nothing above a note
// was found; otherwise the first such finding, as one line that names `shownAs`.
std::string WhyTableRefused(OnlineTable which, const std::string& stagingPath, const TablesInForce& inForce,
                            const std::string& shownAs);

}  // namespace Quellora
