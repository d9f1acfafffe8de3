// What a spreadsheet's export gets wrong, judged on the lines as stored.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "data/CSVManager.h"
#include "data/TableFindings.h"
#include "engine/io/Files.h"

namespace Quellora::table_check {

namespace {

// isdigit is undefined for negative values, which bytes from 0x80 up are where char is signed;
// hence the cast.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Optional sign, digits, one comma, digits and nothing more: "0,5" and "-12,75" pass, ",5", "5,"
// and "1,250,000" do not. "1,250" passes here and in isGroupedNumber as well; checkExport settles
// which it is.
bool isDecimalComma(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const size_t intStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == intStart || i >= s.size() || s[i] != ',') return false;
    const size_t fracStart = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i > fracStart && i == s.size();
}

// "1,250" or "12,500.5": groups of three after a first group that does not start with 0.
bool isGroupedNumber(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const size_t first = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    // A leading 0 rules out grouping, so "0,250" can only be a decimal; so does a first group of
    // four digits, as in "1250,500".
    if (i == first || i - first > 3 || s[first] == '0') return false;
    bool grouped = false;
    while (i < s.size() && s[i] == ',') {
        // Three characters must follow the comma: in "1,25" the index i + 3 is already the length.
        if (i + 3 >= s.size()) return false;
        if (!(isDigit(s[i + 1]) && isDigit(s[i + 2]) && isDigit(s[i + 3]))) return false;
        i += 4;
        grouped = true;
        // A fourth digit in a row, as in "1,2500", means the comma does not separate groups.
        if (i < s.size() && isDigit(s[i])) return false;
    }
    if (!grouped) return false;
    if (i < s.size() && s[i] == '.') {
        const size_t frac = ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == frac) return false;
    }
    return i == s.size();
}

// "0.25": a number a spreadsheet wrote with a decimal point.
bool isDecimalPoint(const std::string& s) {
    const size_t dot = s.find('.');
    // "5." does not count, as nothing follows the point.
    if (dot == std::string::npos || dot + 1 >= s.size()) return false;
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    // Skips only the first point, so a second one fails as a non-digit: "1.2.3" is refused, ".5"
    // accepted.
    for (; i < s.size(); ++i)
        if (i != dot && !isDigit(s[i])) return false;
    return true;
}

// One cell as a spreadsheet meant it: quotes taken off, doubled quotes made single.
struct Field {
    std::string text;
    // Set only when the cell's first character is a quote; a quote further in stays as plain text.
    bool quoted = false;
};

// Splits a line as CSV with quoting, the way a spreadsheet reads its own export.
std::vector<Field> parseFields(const std::string& line, char sep) {
    std::vector<Field> out;
    size_t i = 0;
    while (true) {
        Field f;
        if (i < line.size() && line[i] == '"') {
            f.quoted = true;
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // A doubled quote is one quote mark of the text; a single one closes the
                    // quoted part.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        f.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f.text += line[i++];
            }
            // Anything between the closing quote and the separator belongs to the cell.
            while (i < line.size() && line[i] != sep) f.text += line[i++];
        } else {
            while (i < line.size() && line[i] != sep) f.text += line[i++];
        }
        out.push_back(std::move(f));
        if (i >= line.size()) return out;
        ++i;  // the separator
    }
}

// Keeps tabs, unlike CSVManager::CleanLine, because here a tab may be the separator.
std::string withoutBreaks(const std::string& line) {
    std::string out;
    for (char c : line)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

// The first byte that is not UTF-8, or npos.
size_t firstInvalidUtf8(const std::string& text) {
    // The repaired copy equals the text when nothing had to be replaced; otherwise the first
    // difference between the two is taken as the place.
    const std::string fixed = engine::Files::ReplaceInvalidUtf8(text);
    if (fixed == text) return std::string::npos;
    return static_cast<size_t>(std::mismatch(text.begin(), text.end(), fixed.begin(), fixed.end()).first -
                               text.begin());
}

// The cell around byte `at`, read as Windows-1252 so a designer sees the name they typed.
std::string shownAsWestern(const std::string& line, size_t at) {
    // Widens to the nearest comma, semicolon or tab on either side, as the separator has not been
    // worked out when this is called.
    size_t from = at, to = at;
    while (from > 0 && line[from - 1] != ',' && line[from - 1] != ';' && line[from - 1] != '\t') --from;
    while (to < line.size() && line[to] != ',' && line[to] != ';' && line[to] != '\t' && line[to] != '\r' &&
           line[to] != '\n')
        ++to;
    std::string out;
    for (size_t i = from; i < to; ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b >= 0xA0) {  // the same letters in Latin-1 and Windows-1252
            // Writes the code point as two UTF-8 bytes: 0xE9 (é) gives 0xC0 | 3 = 0xC3, then 0x80
            // | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        } else {
            // From 0x80 to 0x9F the two character sets differ, so no letter is claimed.
            out += '?';
        }
    }
    return shown(out);
}

std::string hexByte(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

const char* kQuoted =
    "text cells are wrapped in double quotes, which the game keeps as part of the text, so quoted header names match "
    "no column: turn off \"Quote all text cells\" in the spreadsheet's CSV export options";
const char* kDecimalComma =
    "numbers are written with a decimal comma; the game reads a decimal point only: export with a language (locale) "
    "that writes \"0.25\", or format the number cells with a point";

}  // namespace

// Works in stages: the encoding, the separator as the header shows it, the number style of all
// lines together, then each cell. Findings go to the checker with lines counted from 1; the
// returned facts carry the empty columns at the header's end and the lines whose cells hold
// formulas or, in a comma-separated table, quoted commas.
ExportFacts checkExport(Checker& c, const Table& t) {
    ExportFacts facts;
    const std::string& src = t.source;
    // The two UTF-16 byte-order marks, little-endian and big-endian. The UTF-8 checks are skipped
    // for such a file, since its bytes would fail them for the same cause.
    if (t.head.starts_with("\xFF\xFE") || t.head.starts_with("\xFE\xFF")) {
        c.add(src, 1,
              "the file is saved as UTF-16, which the game cannot read: choose \"Unicode (UTF-8)\" as the character "
              "set when exporting",
              IssueLevel::Export, "utf16");
    } else {
        if (t.head.starts_with("\xEF\xBB\xBF"))
            c.add(src, 1, "the file starts with a byte-order mark; the game skips it, so nothing needs changing",
                  IssueLevel::Note, "bom");
        for (size_t i = 0; i < t.lines.size(); ++i) {
            // One finding per line, for its first bad byte, however many follow.
            const size_t at = firstInvalidUtf8(t.lines[i]);
            if (at == std::string::npos) continue;
            c.add(src, static_cast<int>(i) + 1,
                  "the file is not UTF-8 (byte " + hexByte(static_cast<unsigned char>(t.lines[i][at])) + " in " +
                      shownAsWestern(t.lines[i], at) +
                      "): it was saved in a Western character set (Windows-1252 or ISO-8859-1) and the game reads "
                      "UTF-8: choose \"Unicode (UTF-8)\" as the character set when exporting",
                  IssueLevel::Export, "charset");
        }
    }

    // The line count stands for "no header"; a table of blank lines only ends with the encoding
    // findings.
    size_t headerAt = t.lines.size();
    for (size_t i = 0; i < t.lines.size(); ++i)
        if (!CSVManager::IsBlankLine(CSVManager::CleanLine(t.lines[i]))) {
            headerAt = i;
            break;
        }
    if (headerAt == t.lines.size()) return facts;

    const std::string& rawHeader = t.lines[headerAt];
    const auto commas = std::count(rawHeader.begin(), rawHeader.end(), ',');
    char sep = ',';
    // Another separator must strictly outnumber the commas: "id;name;rate" has two semicolons
    // against none, while a tie stays with the comma. Semicolons are tried before tabs.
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

    if (sep == ',') {
        const auto names = CSVManager::SplitFields(CSVManager::CleanLine(rawHeader));
        // Counts from the right and never takes the first column: "id,name,," splits into four
        // names, of which two are counted. An empty name between filled ones ends the count.
        while (facts.trailingEmpty + 1 < names.size() && names[names.size() - 1 - facts.trailingEmpty].empty())
            ++facts.trailingEmpty;
        if (facts.trailingEmpty > 0)
            c.add(src, static_cast<int>(headerAt) + 1,
                  "the header ends with " + std::to_string(facts.trailingEmpty) +
                      " empty column(s), exported from cells right of the table; the game ignores them, and deleting "
                      "the columns right of the table before exporting keeps them out",
                  IssueLevel::Note, "trailing");
    }

    std::vector<std::vector<Field>> rows;
    rows.reserve(t.lines.size() - headerAt);
    // How this export writes numbers decides what "1,250" is: a grouped integer
    // beside "0.25", a decimal beside "0,5".
    bool pointDecimals = false, commaDecimals = false;
    // A full pass before any cell is judged, since a number near the end can decide how one near
    // the top is read. Blank lines get a row too, which keeps row r on line headerAt + r.
    for (size_t i = headerAt; i < t.lines.size(); ++i) {
        // CleanLine removes tabs, which would join all the cells of a tab-separated line into one.
        const std::string line = sep == ',' ? CSVManager::CleanLine(t.lines[i]) : withoutBreaks(t.lines[i]);
        rows.push_back(parseFields(line, sep));
        for (const Field& f : rows.back()) {
            // Quoted cells are left out, as a quoted "0.25" may be text and says nothing about the
            // number format.
            pointDecimals |= !f.quoted && isDecimalPoint(f.text);
            // Only an unambiguous cell counts: "0,5" does, "1,250" does not. In a comma-separated
            // table such a cell must be quoted, or it would have been split already.
            commaDecimals |= isDecimalComma(f.text) && !isGroupedNumber(f.text);
        }
    }

    for (size_t r = 0; r < rows.size(); ++r) {
        const int lineNo = static_cast<int>(headerAt + r) + 1;
        // The order of the tests matters: a cell gets at most one finding, from the first test
        // that fits, so the special cases come before the general ones on commas and quotes.
        for (const Field& f : rows[r]) {
            const std::string& s = f.text;
            const bool holdsSep = s.find(sep) != std::string::npos;
            // Noted before the tests below, so the line is recorded even if the cell is then
            // reported as a number. With another separator parseFields does not split at commas,
            // so only the comma case counts.
            if (f.quoted && holdsSep && sep == ',') facts.brokenLines.insert(lineNo);
            if (s.starts_with('=')) {
                facts.brokenLines.insert(lineNo);
                c.add(src, lineNo,
                      "cells hold formulas (" + shown(s) +
                          ") instead of their values, which the game cannot work out: turn off \"Save cell "
                          "formulas\" in the spreadsheet's CSV export options",
                      IssueLevel::Export, "formula");
                continue;
            }
            if (f.quoted && s.find('"') != std::string::npos) {
                c.add(src, lineNo,
                      "a text cell holds quote marks (" + shown(s) +
                          "), which a spreadsheet must write in quotes with each mark doubled, and the game keeps "
                          "all of them as part of the text: take the quote marks out of the cell (no export setting "
                          "avoids this)",
                      IssueLevel::Export, "quote-marks");
                continue;
            }
            const bool grouped = isGroupedNumber(s), decimal = isDecimalComma(s);
            // "1,250,000" is grouped only and always lands here. "1,250" fits both forms: it
            // counts as thousands unless the table shows decimal commas and no decimal points.
            // Beside "0,5" alone it falls through to the decimal finding; where both styles occur,
            // the point wins.
            if (grouped && (!decimal || pointDecimals || !commaDecimals)) {
                c.add(src, lineNo,
                      "numbers are written with a thousands separator (" + shown(s) +
                          "), and the game splits the row at its comma: untick \"Thousands separator\" in the number "
                          "format of those cells, or turn off \"Save cell contents as shown\" in the CSV export "
                          "options",
                      IssueLevel::Export, "thousands");
                continue;
            }
            if (decimal) {
                c.add(src, lineNo, kDecimalComma, IssueLevel::Export, "decimal");
                continue;
            }
            // What is left of an unquoted cell is ordinary content; the remaining findings are
            // about quoting only.
            if (!f.quoted) continue;
            // A quoted cell that holds a semicolon or tab used as the separator matches neither
            // branch: its quotes are needed, and the separator has its own finding.
            if (holdsSep && sep == ',')
                c.add(src, lineNo,
                      "a text cell holds a comma (" + shown(s) +
                          "); the table has no quoting, so the comma splits the row and shifts every cell after it: "
                          "take the comma out of the cell",
                      IssueLevel::Export, "comma");
            else if (!holdsSep)
                // Nothing in it needs quotes: only "Quote all text cells" puts them there.
                c.add(src, lineNo, kQuoted, IssueLevel::Export, "quoted");
        }
    }
    return facts;
}

}  // namespace Quellora::table_check
