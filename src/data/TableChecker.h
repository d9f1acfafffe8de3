#pragma once
// Design-time checks of the stage table, the virus table and the testing
// configuration: reads them as the game does and lists what would break play.
// Findings of one cause are grouped, with every line they were found on; the
// export settings a spreadsheet got wrong come first in each file.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Quellora {

enum class IssueLevel {
    Export,  // a spreadsheet export setting broke the file; named once, first
    Error,   // the game would misread the table or play would break
    Note,    // worth knowing; the game reads the file as meant
};

struct LineRange {
    int first = 0;
    int last = 0;
};

struct TableIssue {
    std::string source;  // file path, or the built-in resource name
    int line = 0;        // the first line it was found on (1-based); 0 when not tied to a line
    std::string message;
    IssueLevel level = IssueLevel::Error;
    std::vector<LineRange> lines;  // every line it was found on; empty when `line` is 0
    size_t count = 1;              // how often it was found
    std::string cause;             // what groups its findings when their texts differ; empty: the text does
    bool examplesDiffer = false;   // the findings grouped had other texts; `message` is the first

    bool OnLine(int n) const;
};

struct TableCheckInput {
    // None: the built-in resource.
    std::optional<std::string> stagesPath;
    std::optional<std::string> virusesPath;
    std::optional<std::string> configPath;
};

// File by file in checking order; in each, export mistakes and notes first,
// then the rest by first line.
std::vector<TableIssue> CheckTables(const TableCheckInput& input);

// True when a finding other than a note is present: the tables need work.
bool TablesNeedWork(const std::vector<TableIssue>& issues);

// "source:2-5,9: message", one line.
std::string FormatIssue(const TableIssue& issue);

// The report a designer reads: one line per finding, at most `perSource` per
// file (then how many more there are), and "tables ok" when nothing needs work.
std::string FormatReport(const std::vector<TableIssue>& issues, size_t perSource = 40);

// The findings as one JSON object, for other tools.
std::string ReportJson(const std::vector<TableIssue>& issues);

}  // namespace Quellora
