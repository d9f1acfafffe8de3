// What a spreadsheet's export gets wrong, judged on the lines as stored.
#include <algorithm>
#include <cctype>

#include "data/CSVManager.h"
#include "data/TableFindings.h"

namespace Quellora::table_check {

namespace {

// True for an optional sign, digits, one comma, digits and nothing more: "-0,25" passes, while
// ",5", "1," and "1,2,3" do not.
bool isDecimalComma(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const size_t intStart = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == intStart || i >= s.size() || s[i] != ',') return false;
    const size_t fracStart = ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i > fracStart && i == s.size();
}

// Keeps empty cells, including one after a final separator, so "a;;" gives three cells and an
// empty line gives one.
std::vector<std::string> splitAt(const std::string& line, char sep) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(sep, start);
        cells.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return cells;
        start = at + 1;
    }
}

std::string withoutBreaks(const std::string& line) {
    std::string out;
    for (char c : line)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

const char* kQuoted =
    "text cells are wrapped in double quotes, which the game keeps as part of the text, so quoted header names match "
    "no column: turn off \"Quote all text cells\" in the spreadsheet's CSV export options";
const char* kDecimalComma =
    "numbers are written with a decimal comma; the game reads a decimal point only: export with a language (locale) "
    "that writes \"0.25\", or format the number cells with a point";

}  // namespace

// Judges the raw first bytes and the stored lines before any cell is given a meaning. Returns how
// many empty columns end the header, which checkHeader uses to leave them out of its own findings.
size_t checkExport(Checker& c, const Table& t) {
    const std::string& src = t.source;
    if (t.head.starts_with("\xFF\xFE") || t.head.starts_with("\xFE\xFF"))
        c.add(src, 1,
              "the file is saved as UTF-16, which the game cannot read: choose \"Unicode (UTF-8)\" as the character "
              "set when exporting",
              IssueLevel::Export, "utf16");
    else if (t.head.starts_with("\xEF\xBB\xBF"))
        c.add(src, 1, "the file starts with a byte-order mark; the game skips it, so nothing needs changing",
              IssueLevel::Note, "bom");

    // The header is the first line that is not blank once cleaned; with none, headerAt keeps the
    // line count and there is nothing to judge.
    size_t headerAt = t.lines.size();
    for (size_t i = 0; i < t.lines.size(); ++i)
        if (!CSVManager::IsBlankLine(CSVManager::CleanLine(t.lines[i]))) {
            headerAt = i;
            break;
        }
    if (headerAt == t.lines.size()) return 0;

    const std::string& rawHeader = t.lines[headerAt];
    const auto commas = std::count(rawHeader.begin(), rawHeader.end(), ',');
    char sep = ',';
    // The separator is guessed from the header alone, where a foreign one must outnumber the
    // commas; a tie keeps the comma. With "id;name;score" it is 2 to 0.
    if (std::count(rawHeader.begin(), rawHeader.end(), ';') > commas) {
        sep = ';';
        c.add(src, static_cast<int>(headerAt) + 1,
              "fields are separated by semicolons; the game splits at commas only, so each line reads as one cell: "
              "export with \",\" as the field delimiter",
              IssueLevel::Export, "semicolon");
    } else if (std::count(rawHeader.begin(), rawHeader.end(), '\t') > commas) {
        sep = '\t';
        c.add(src, static_cast<int>(headerAt) + 1,
              "fields are separated by tabs; the game deletes tabs, so each line reads as one cell: export with \",\" "
              "as the field delimiter",
              IssueLevel::Export, "tab");
    }

    // Counted from the right, and the first name is never counted: "id,score,," gives 2, and a
    // header of empty names keeps one.
    size_t trailingEmpty = 0;
    if (sep == ',') {
        const auto names = CSVManager::SplitFields(CSVManager::CleanLine(rawHeader));
        while (trailingEmpty + 1 < names.size() && names[names.size() - 1 - trailingEmpty].empty()) ++trailingEmpty;
        if (trailingEmpty > 0)
            c.add(src, static_cast<int>(headerAt) + 1,
                  "the header ends with " + std::to_string(trailingEmpty) +
                      " empty column(s), exported from cells right of the table; the game ignores them, and deleting "
                      "the columns right of the table before exporting keeps them out",
                  IssueLevel::Note, "trailing");
    }

    // The header is included, since quoted names there match no column.
    for (size_t i = headerAt; i < t.lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        // Another separator is split out of the raw line, not the cleaned one, because cleaning
        // may delete it: the game drops tabs.
        const std::vector<std::string> cells = sep == ',' ? CSVManager::SplitFields(CSVManager::CleanLine(t.lines[i]))
                                                          : splitAt(withoutBreaks(t.lines[i]), sep);
        for (size_t k = 0; k < cells.size(); ++k) {
            const std::string& cell = cells[k];
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (cell.starts_with('"') && cell.size() >= 2 && cell.ends_with('"')) {
                c.add(src, lineNo, kQuoted, IssueLevel::Export, "quoted");
                // With another separator, a quoted "0,25" arrives as one cell, so both findings
                // can apply to it.
                if (isDecimalComma(cell.substr(1, cell.size() - 2)))
                    c.add(src, lineNo, kDecimalComma, IssueLevel::Export, "decimal");
                continue;
            }
            if (sep != ',') {
                if (isDecimalComma(cell)) c.add(src, lineNo, kDecimalComma, IssueLevel::Export, "decimal");
                continue;
            }
            if (!cell.starts_with('"')) continue;
            // A quoted cell that the comma split: find where it closes.
            size_t end = k + 1;
            while (end < cells.size() && !cells[end].ends_with('"')) ++end;
            // No closing quote on this line: the opening one is left as plain text without a
            // finding.
            if (end == cells.size()) continue;
            std::string joined = cell;
            // Putting the commas back restores the cell: the pieces "0 and 25" join to "0,25",
            // whose inside is a decimal comma.
            for (size_t m = k + 1; m <= end; ++m) joined += "," + cells[m];
            // A spreadsheet quotes a cell holding the separator even with quoting off.
            if (isDecimalComma(joined.substr(1, joined.size() - 2)))
                c.add(src, lineNo, kDecimalComma, IssueLevel::Export, "decimal");
            else
                c.add(src, lineNo,
                      "a text cell holds a comma (" + shown(joined.substr(1, joined.size() - 2)) +
                          "); the table has no quoting, so the comma splits the row and shifts every cell after it: "
                          "take the comma out of the cell",
                      IssueLevel::Export, "comma");
            // Resume after the closing piece; the parts have been judged as one cell.
            k = end;
        }
    }
    return trailingEmpty;
}

}  // namespace Quellora::table_check
