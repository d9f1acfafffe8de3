#pragma once
// Shared by the table checker's parts: a table as stored, and the collector
// that merges findings of one cause. Not for use outside the checker.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/TableChecker.h"

namespace Quellora::table_check {

// A cell echoed in a message, quoted and cut short: a report stays readable whatever the file holds.
inline std::string shown(const std::string& cell) {
    constexpr size_t kMax = 40;
    if (cell.size() <= kMax) return "\"" + cell + "\"";
    return "\"" + cell.substr(0, kMax) + "...\"";
}

struct Table {
    std::string source;
    bool found = false;
    std::vector<std::string> lines;
    std::string head;  // the first bytes as stored, before any mark is dropped
};

// Collects findings, merging those of one cause into one with line ranges.
class Checker {
public:
    std::vector<TableIssue> issues;

    void add(const std::string& source, int line, std::string message, IssueLevel level = IssueLevel::Error,
             const std::string& cause = "") {
        // Export mistakes group by their cause (the first example's text stands for all).
        const std::string key = cause.empty() ? message : "\x01" + cause;
        const auto [it, fresh] = index_.try_emplace({source, key}, issues.size());
        if (fresh) {
            TableIssue issue;
            issue.source = source;
            issue.line = line;
            issue.message = std::move(message);
            issue.level = level;
            issue.cause = cause;
            if (line > 0) issue.lines.push_back({line, line});
            issues.push_back(std::move(issue));
            return;
        }
        TableIssue& issue = issues[it->second];
        // Counted by lines: several cells of one line are one finding.
        if (line > 0 && !issue.lines.empty() && issue.lines.back().last == line) return;
        ++issue.count;
        if (issue.message != message) issue.examplesDiffer = true;
        if (line <= 0) return;
        if (issue.line == 0) issue.line = line;
        LineRange& last = issue.lines.empty() ? issue.lines.emplace_back(LineRange{line, line}) : issue.lines.back();
        if (line >= last.first && line <= last.last + 1)
            last.last = std::max(last.last, line);
        else
            issue.lines.push_back({line, line});
    }

private:
    std::map<std::pair<std::string, std::string>, size_t> index_;
};

struct ExportFacts {
    // Empty names at the end of the header, which the header check passes over.
    size_t trailingEmpty = 0;
    // Lines whose cells the export broke (a quoted comma shifts them, a formula
    // stands for a value): judging those cells would only repeat its finding.
    std::set<int> brokenLines;
};

// Reports each export mistake once, with the lines it shows on.
ExportFacts checkExport(Checker& c, const Table& t);

}  // namespace Quellora::table_check
