/*
 * Turns doubles into fixed-point or whole-percent text and replaces HTML's special characters,
 * keeping no state between calls.
 */
#pragma once
// Number and HTML text shared by the balancing run and its report.
#include <cmath>
#include <cstdio>
#include <string>

namespace Quellora::balance {

inline std::string Fmt(double v, int decimals = 3) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Rounds to the nearest whole percent, halves away from zero: 0.126 becomes 12.6, then "13%".
inline std::string Percent(double v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

// A single quote passes through unchanged, so attribute values built from the result need double
// quotes.
inline std::string HtmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace Quellora::balance
