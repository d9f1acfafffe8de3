#pragma once
// Number and HTML text shared by the balancing run and its report.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/io/ReportFiles.h"

namespace Quellora::balance {

inline std::string Fmt(double v, int decimals = 3) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Rounds to the nearest whole percent, halves away from zero: 0.126 becomes 12.6, then "13%".
inline std::string Percent(double v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

using engine::HtmlEscape;

}  // namespace Quellora::balance
