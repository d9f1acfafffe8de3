/*
 * Turns floats into the shortest decimal text that reads back as the same float, and parses such
 * text, using the C library's snprintf and strtof. Writing expands the absolute value exactly,
 * cuts it to the fewest digits that survive a round trip, lays those out as plain or scientific
 * text and copies the result into the caller's range. The sign travels beside the digits, so the
 * search sees no negative values. Reading scans the syntax by hand first, and strtof gets only the
 * stretch that scan accepted.
 */
#include "engine/core/FloatChars.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace engine::portable {

namespace {

std::to_chars_result put(char* first, char* last, const std::string& text) {
    // Checked before copying, so a range that is too short is left untouched.
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// A positive decimal: digits without trailing zeros, the first one worth 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The float's value exactly: every float's decimal expansion ends within 120 digits.
Decimal exact(float v) {
    char buf[160];
    // 0.5 prints as "5.000...e-01", which gives digits "5" and exponent -1.
    std::snprintf(buf, sizeof buf, "%.120e", static_cast<double>(v));
    const char* e = std::strchr(buf, 'e');
    Decimal d;
    const char* digits = buf;
    d.digits.push_back(buf[0]);
    d.digits.append(digits + 2, e);
    d.exponent = std::atoi(e + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

bool readsBack(const Decimal& d, float v) {
    const std::string text = d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    // A candidate rounded up past the largest float reads as infinity and so fails the comparison.
    return std::strtof(text.c_str(), nullptr) == v;
}

// The fewest digits that read back as `v` (positive, finite); of two such, the nearer one, and
// on an exact tie the one ending in an even digit.
Decimal shortest(float v) {
    // Tries each length p with the exact digits cut off (down) and that cut plus one in the last
    // place (up). If no shorter length reads back, the exact digits are the answer; zero, with its
    // single digit, goes straight there.
    const Decimal x = exact(v);
    for (size_t p = 1; p < x.digits.size(); ++p) {
        const Decimal down{x.digits.substr(0, p), x.exponent};
        Decimal up = down;
        size_t i = p;
        while (i > 0 && up.digits[i - 1] == '9') up.digits[--i] = '0';
        // The carry ran through nines only: "99" becomes "100" with the exponent one higher, and
        // the zeros are trimmed before returning.
        if (i == 0) {
            up.digits.insert(up.digits.begin(), '1');
            ++up.exponent;
        } else {
            ++up.digits[i - 1];
        }
        const bool downOk = readsBack(down, v), upOk = readsBack(up, v);
        if (!downOk && !upOk) continue;
        Decimal pick = downOk ? down : up;
        if (downOk && upOk) {
            // What was cut off against half a unit of the last digit kept.
            const std::string rest = x.digits.substr(p);
            // Negative below half, 0 on an exact tie, positive above: a rest of "49" gives -1, "5"
            // gives 0 and "51" gives 1.
            const int half = rest[0] != '5' ? rest[0] - '5' : (rest.find_first_not_of('0', 1) != std::string::npos);
            const bool even = (down.digits.back() - '0') % 2 == 0;
            pick = half < 0 || (half == 0 && even) ? down : up;
        }
        while (pick.digits.size() > 1 && pick.digits.back() == '0') pick.digits.pop_back();
        return pick;
    }
    return x;
}

std::string scientific(const Decimal& d, bool negative) {
    std::string s = negative ? "-" : "";
    s += d.digits[0];
    if (d.digits.size() > 1) {
        s += '.';
        s.append(d.digits, 1);
    }
    char e[16];
    // The exponent has a sign and at least two digits, as in "1e+05".
    std::snprintf(e, sizeof e, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return s + e;
}

std::string fixed(float v, const Decimal& d, bool negative) {
    std::string s = negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= n - 1) {
        // A whole number: all of its digits as they are, which past 2^24 are not the shortest
        // digits padded with zeros.
        char buf[64];
        // 2^27 has the shortest digits 13421773 with exponent 8; padding would give 134217730,
        // while this prints 134217728.
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(v)));
        s += buf;
    } else if (d.exponent < 0) {
        s += "0.";
        // Digits "123" with exponent -3 get two zeros: "0.00123".
        s.append(static_cast<size_t>(-d.exponent - 1), '0');
        s += d.digits;
    } else {
        // Digits "125" with exponent 1 split into "12" and "5": "12.5".
        s.append(d.digits, 0, static_cast<size_t>(d.exponent) + 1);
        s += '.';
        s.append(d.digits, static_cast<size_t>(d.exponent) + 1);
    }
    return s;
}

const char* nonFinite(float v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    return v < 0 ? "-inf" : "inf";
}

// `word` must be in lower case, since only the input is folded.
bool startsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, float v) {
    if (!std::isfinite(v)) return put(first, last, nonFinite(v));
    const Decimal d = shortest(std::fabs(v));
    const std::string f = fixed(v, d, std::signbit(v)), e = scientific(d, std::signbit(v));
    // 100000 becomes "1e+05", one character shorter; 10000 ties at five and stays plain.
    return put(first, last, f.size() <= e.size() ? f : e);
}

std::to_chars_result FloatToCharsFixed(char* first, char* last, float v) {
    if (!std::isfinite(v)) return put(first, last, nonFinite(v));
    return put(first, last, fixed(v, shortest(std::fabs(v)), std::signbit(v)));
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& v) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (startsWithWord(p, last, "inf")) {
        p += 3;
        // "infin" still reads as infinity, ending after "inf".
        if (startsWithWord(p, last, "inity")) p += 5;
        v = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return {p, std::errc()};
    }
    if (startsWithWord(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            // An unclosed bracket is not consumed: "nan(ab" ends after "nan".
            if (q != last && *q == ')') p = q + 1;
        }
        v = std::copysign(std::numeric_limits<float>::quiet_NaN(), negative ? -1.0f : 1.0f);
        return {p, std::errc()};
    }
    int digits = 0;
    bool nonzero = false;
    auto takeDigits = [&] {
        for (; p != last && isDigit(*p); ++p, ++digits) nonzero |= *p != '0';
    };
    takeDigits();
    if (p != last && *p == '.') {
        ++p;
        takeDigits();
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    // An exponent counts only when it has digits: "1e" reads as 1, up to the 'e'.
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            p = q;
        }
    }
    // strtof needs a terminated string, which the caller's range need not be. The copy also keeps
    // it from reading further than the scan did: "0x10" is 0, ending at the 'x'.
    const std::string text(first, p);
    const float read = std::strtof(text.c_str(), nullptr);
    // `nonzero` tells "0.0", a true zero, from "1e-60", which strtof flushes to zero.
    if (std::isinf(read) || (read == 0 && nonzero)) return {p, std::errc::result_out_of_range};
    v = read;
    return {p, std::errc()};
}

}  // namespace engine::portable
