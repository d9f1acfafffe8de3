#pragma once
// Reads a comma-separated table as lines, from a built-in resource or a file,
// and holds the field syntax every table loader applies to those lines.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/IIOManager.h"

namespace Quellora {

class CSVManager : public IIOManager<std::vector<std::string>> {
public:
    void SetFileName(const std::string& name) override;
    void SetResourceFileName(const std::string& name) override;
    // Equal names read the built-in resource (split at '\n' only); otherwise the
    // file at the path. A missing file logs "Cannot found data" and keeps the content.
    void Import() override;
    // Starts afresh and imports: an empty name reads the built-in resource,
    // anything else the file at that path.
    const std::optional<std::vector<std::string>>& ImportTable(const std::string& fileName,
                                                               const std::string& resourceFileName);

    // The built-in split: at '\n' only, a '\r' stays; a UTF-8 byte-order mark is dropped.
    static std::vector<std::string> SplitResourceText(std::string_view text);
    // Nothing but spaces and commas: no row.
    static bool IsBlankLine(std::string_view cleanedLine);

    // The table walk every reader shares: blank lines are not rows, the first
    // non-blank line is the header, every later non-blank line is one record.
    // Indices are positions in lines; records get all their fields.
    using HeaderHandler = std::function<void(size_t index, const std::vector<std::string>& names)>;
    using LineHandler = std::function<void(size_t index, const std::vector<std::string>& header,
                                           const std::vector<std::string>& fields)>;
    static void WalkLines(const std::vector<std::string>& lines, const HeaderHandler& onHeader,
                          const LineHandler& onRecord);
    // The walk as the loaders read it: each record's cells paired with the header's
    // names; cells past the header's last name have no column and are left out.
    using RecordHandler = std::function<void(std::span<const std::string> header, std::span<const std::string> cells)>;
    static void ForEachRecord(const std::vector<std::string>& lines, const RecordHandler& onRecord);

    // Removes line breaks and tabs anywhere in the line.
    static std::string CleanLine(const std::string& line);
    // Splits a cleaned line at every comma; empty fields count.
    static std::vector<std::string> SplitFields(const std::string& cleanedLine);
    // 32-bit decimal integer, sign and surrounding blanks allowed.
    static bool TryParseInt(const std::string& text, int& out);
    // 32-bit decimal real with '.' as the decimal point; sign, exponent and
    // surrounding blanks allowed.
    static bool TryParseFloat(const std::string& text, float& out);
    // Parse or 0.
    static int ParseIntOrZero(const std::string& text);
    static float ParseFloatOrZero(const std::string& text);
};

}  // namespace Quellora
