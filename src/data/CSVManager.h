#pragma once
// Reads a comma-separated table as lines, from a built-in resource or a file,
// and holds the field syntax every table loader applies to those lines.
#include <string>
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
