// The checker's findings as text for a person and as JSON for other tools.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "data/TableChecker.h"

namespace Quellora {

// Export and Error findings both count as needing work, while notes do not. An empty list gives
// false, so a check that found nothing passes in the text report and in the JSON alike.
bool TablesNeedWork(const std::vector<TableIssue>& issues) {
    return std::any_of(issues.begin(), issues.end(), [](const TableIssue& i) { return i.level != IssueLevel::Note; });
}

// Builds the place first, then the label and the message. Ranges {2,5} and {9,9} become "2-5,9",
// since a range of one line prints a single number.
std::string FormatIssue(const TableIssue& issue) {
    std::string where;
    constexpr size_t kRangesShown = 6;
    for (size_t i = 0; i < issue.lines.size() && i < kRangesShown; ++i) {
        const LineRange& r = issue.lines[i];
        where += (i ? "," : "") + std::to_string(r.first) + (r.last > r.first ? "-" + std::to_string(r.last) : "");
    }
    // With eight ranges, the first six are printed and " and 2 more ranges" follows.
    if (issue.lines.size() > kRangesShown)
        where += " and " + std::to_string(issue.lines.size() - kRangesShown) + " more ranges";
    // A finding tied to no line leaves the place empty, and the return below then drops its colon
    // too, giving "source: message".
    if (issue.lines.empty() && issue.line > 0) where = std::to_string(issue.line);
    std::string message = issue.message;
    // One cause found on many lines: the message is its first example.
    if (issue.level == IssueLevel::Error && issue.examplesDiffer)
        message +=
            " (as on line " + std::to_string(issue.line) + "; found on " + std::to_string(issue.count) + " lines)";
    // Each label brings its own leading space because it follows a colon; an error has no word of
    // its own.
    const char* label = issue.level == IssueLevel::Export ? " export: "
                        : issue.level == IssueLevel::Note ? " note: "
                                                          : " ";
    return issue.source + ":" + (where.empty() ? "" : where + ":") + label + message;
}

std::string FormatReport(const std::vector<TableIssue>& issues, size_t perSource) {
    std::string out;
    std::map<std::string, size_t> printed, left;
    for (const auto& i : issues) {
        // Counted per source, so a file with many findings cannot crowd out those of the next. A
        // limit of 0 prints no finding and leaves only the totals.
        if (printed[i.source] < perSource) {
            ++printed[i.source];
            out += FormatIssue(i) + "\n";
        } else {
            ++left[i.source];
        }
    }
    // These totals come after all the findings, sorted by source name rather than in checking
    // order, because the map orders its keys.
    for (const auto& [source, n] : left)
        out += source + ": " + std::to_string(n) + " more finding(s) not shown (--json lists them all)\n";
    // Notes may be printed above this line, as they do not stop the tables from being ok.
    if (!TablesNeedWork(issues)) out += "tables ok\n";
    return out;
}

std::string ReportJson(const std::vector<TableIssue>& issues) {
    auto findings = nlohmann::json::array();
    for (const auto& i : issues) {
        auto lines = nlohmann::json::array();
        // Each range becomes a two-number array, such as [2,5], with both ends included.
        for (const auto& r : i.lines) lines.push_back({r.first, r.last});
        findings.push_back({{"source", i.source},
                            {"level", i.level == IssueLevel::Export ? "export"
                                      : i.level == IssueLevel::Note ? "note"
                                                                    : "error"},
                            {"message", i.message},
                            {"cause", i.cause},
                            {"lines", lines},
                            {"count", i.count}});
    }
    const nlohmann::json report = {{"ok", !TablesNeedWork(issues)}, {"findings", findings}};
    // Replacement characters keep a report of a file with broken UTF-8 printable.
    return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace Quellora
