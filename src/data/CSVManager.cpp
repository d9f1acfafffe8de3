/*
 * Loads a comma-separated table as raw lines, from a built-in resource or from a file, and turns
 * such lines into records and numbers. ImportTable sets both names, runs Import and returns the
 * stored lines, which a caller can then pass to WalkLines or ForEachRecord. Fields are split at
 * every comma, with no quoting, so a cell cannot contain one.
 */
#include "data/CSVManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/FloatChars.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

namespace Quellora {

void CSVManager::SetFileName(const std::string& name) { _filePath = name; }

void CSVManager::SetResourceFileName(const std::string& name) { _resourceFileName = name; }

void CSVManager::Import() {
    std::vector<std::string> pieces;
    // Equal names select the built-in resource; ImportTable makes them equal when it is given no
    // file name.
    if (_filePath == _resourceFileName) {
        const auto text = engine::Resources::LoadText(_filePath);
        if (!text) {
            engine::Log::Error("Missing built-in resource " + _filePath);
            return;
        }
        pieces = SplitResourceText(*text);
    } else {
        if (!engine::Files::Exists(_filePath)) {
            engine::Log::Info("Cannot found data");
            return;
        }
        auto lines = engine::Files::ReadLines(_filePath);
        if (!lines) {
            engine::Log::Error("Cannot found data");
            return;
        }
        pieces = std::move(*lines);
    }
    // Reached only after a successful read, so a failed one leaves the stored content untouched. A
    // table without rows still ends up as a present value, not as none.
    if (!_savedData) _savedData.emplace();
    _savedData->clear();
    _savedData->insert(_savedData->end(), pieces.begin(), pieces.end());
}

std::vector<std::string> CSVManager::SplitResourceText(std::string_view text) {
    // A table saved by an editor that marks UTF-8 must read as the same table.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The piece after the last line break is kept even when empty: "a\nb\n" gives "a", "b" and "".
    // A '\r' stays in its piece until CleanLine drops it.
    std::vector<std::string> pieces;
    while (true) {
        const size_t nl = text.find('\n');
        pieces.emplace_back(text.substr(0, nl));
        if (nl == std::string_view::npos) return pieces;
        text.remove_prefix(nl + 1);
    }
}

// Expects CleanLine's output, as a leftover '\r' or tab would count as content. ", ,," is blank,
// "0,," is not.
bool CSVManager::IsBlankLine(std::string_view cleanedLine) {
    return cleanedLine.find_first_not_of(" ,") == std::string_view::npos;
}

// Starts from a fresh object, so a failed import cannot hand back the previous table's rows.
const std::optional<std::vector<std::string>>& CSVManager::ImportTable(const std::string& fileName,
                                                                       const std::string& resourceFileName) {
    *this = CSVManager();
    SetFileName(fileName.empty() ? resourceFileName : fileName);
    SetResourceFileName(resourceFileName);
    Import();
    return GetContent();
}

// The first line that is not blank is the header. The index passed on counts blank lines too: for
// "", "id,hp", "1,5" the header is 1 and the record 2. onHeader may be empty, onRecord must be
// callable.
void CSVManager::WalkLines(const std::vector<std::string>& lines, const HeaderHandler& onHeader,
                           const LineHandler& onRecord) {
    std::vector<std::string> header;
    bool haveHeader = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = CleanLine(lines[i]);
        // A blank line (such as after a final line break, or a row of empty
        // cells a spreadsheet leaves below the table) is not a row.
        if (IsBlankLine(line)) continue;
        auto fields = SplitFields(line);
        if (!haveHeader) {
            header = std::move(fields);
            haveHeader = true;
            if (onHeader) onHeader(i, header);
            continue;
        }
        onRecord(i, header, fields);
    }
}

void CSVManager::ForEachRecord(const std::vector<std::string>& lines, const RecordHandler& onRecord) {
    WalkLines(
        lines, nullptr, [&](size_t, const std::vector<std::string>& header, const std::vector<std::string>& fields) {
            // Both spans get the shorter length, so they can be indexed in step: three header
            // cells and a row of two give two pairs, and surplus cells are dropped. The spans view
            // WalkLines' own vectors and must not be kept after the call.
            const size_t n = std::min(fields.size(), header.size());
            onRecord(std::span<const std::string>(header.data(), n), std::span<const std::string>(fields.data(), n));
        });
}

// Tabs are removed, not replaced: "a\tb" becomes "ab".
std::string CSVManager::CleanLine(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line)
        if (c != '\r' && c != '\n' && c != '\t') out.push_back(c);
    return out;
}

// Empty cells are kept, so columns stay aligned: "a,,b," gives "a", "", "b" and "".
std::vector<std::string> CSVManager::SplitFields(const std::string& cleanedLine) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = cleanedLine.find(',', start);
        if (comma == std::string::npos) {
            fields.push_back(cleanedLine.substr(start));
            return fields;
        }
        fields.push_back(cleanedLine.substr(start, comma - start));
        start = comma + 1;
    }
}

namespace {
// Blanks around a number are allowed; the cell itself is otherwise taken as is.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
}  // namespace

bool CSVManager::TryParseInt(const std::string& text, int& out) {
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The sign is already gone, and from_chars would accept a second '-', so a digit must come
    // next: "+-5" fails here.
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front()))) return false;
    // Wider than int, so that the digits of -2147483648 fit before the sign is applied.
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole cell must be a number: "12a" and "3.5" fail, and out keeps its old value.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool CSVManager::TryParseFloat(const std::string& text, float& out) {
    std::string_view s = trimBlanks(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // One sign only: from_chars would take the '-' of "+-1" as well.
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    // Plain decimal notation only: from_chars would also take "inf" and "nan".
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    float value = 0;
    const auto [end, ec] = engine::FloatFromChars(s.data(), s.data() + s.size(), value);
    // The character check above lets "1-2" through; it fails here because parsing stops before the
    // end.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// A malformed or out-of-range cell looks the same as a real 0; TryParseInt tells them apart.
int CSVManager::ParseIntOrZero(const std::string& text) {
    int v = 0;
    return TryParseInt(text, v) ? v : 0;
}

float CSVManager::ParseFloatOrZero(const std::string& text) {
    float v = 0;
    return TryParseFloat(text, v) ? v : 0.0f;
}

}  // namespace Quellora
