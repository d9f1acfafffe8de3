#pragma once
// Float text as std::to_chars and std::from_chars give it: the shortest text that reads back
// as the same float, and the reading of exactly that syntax. Where the C++ library lacks the
// float overloads (libc++ 13, the browser build's) the portable versions below stand in,
// character for character, so logs and saved values are the same on every build.
#include <charconv>

namespace engine {

namespace portable {
// As std::to_chars(first, last, v): plain or scientific, whichever is shorter (plain on a tie).
std::to_chars_result FloatToChars(char* first, char* last, float v);
// As std::to_chars(first, last, v, std::chars_format::fixed).
std::to_chars_result FloatToCharsFixed(char* first, char* last, float v);
// As std::from_chars(first, last, v): no leading '+' or blank, "inf", "infinity", "nan" and
// "nan(...)" in any case, out of range (to infinity or from non-zero to zero) reported and `v`
// left alone. Reads with the C library in its default ("C") numeric locale.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& v);
}  // namespace portable

#if defined(__cpp_lib_to_chars)
inline std::to_chars_result FloatToChars(char* first, char* last, float v) { return std::to_chars(first, last, v); }
inline std::to_chars_result FloatToCharsFixed(char* first, char* last, float v) {
    return std::to_chars(first, last, v, std::chars_format::fixed);
}
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& v) {
    return std::from_chars(first, last, v);
}
#else
using portable::FloatFromChars;
using portable::FloatToChars;
using portable::FloatToCharsFixed;
#endif

}  // namespace engine
