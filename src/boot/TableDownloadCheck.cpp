/*
 * Puts the staged file in place of the matching table, runs the checker over all three tables
 * together and turns the first finding above a note into the refusal line.
 */
#include "boot/TableDownloadCheck.h"

#include "data/TableChecker.h"

namespace Quellora {

std::string WhyTableRefused(OnlineTable which, const std::string& stagingPath, const TablesInForce& inForce,
                            const std::string& shownAs) {
    // Begins with the paths in force; the conditional below picks the one member to overwrite, so
    // the other two stay as the game reads them.
    TableCheckInput input{inForce.stages, inForce.viruses, inForce.config};
    (which == OnlineTable::Stages    ? input.stagesPath
     : which == OnlineTable::Viruses ? input.virusesPath
                                     : input.configPath) = stagingPath;
    auto issues = CheckTables(input);
    for (auto& issue : issues) {
        if (issue.level == IssueLevel::Note) continue;
        if (issue.source == stagingPath) issue.source = shownAs;
        // The staging file is a detail of the download: the line names the table.
        std::string line = FormatIssue(issue);
        for (size_t at; (at = line.find(stagingPath)) != std::string::npos;)
            line.replace(at, stagingPath.size(), shownAs);
        return line;
    }
    return "";
}

}  // namespace Quellora
