/*
 * Runs the float conversions of engine::portable beside std::to_chars and std::from_chars and
 * compares text, error code, stopping point and bits. hardFloats builds one repeatable set of
 * finite values, used both for comparing written text and for reading that text back. Infinities,
 * NaNs, a buffer that is too short and oddly formed input have tests of their own. The two tests
 * over the large set count mismatches and print at most ten, so a broad failure stays readable.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FloatChars.h"

// The portable conversions stand in for the C++ library's where it has none, so here, where it
// has them, every answer must be the library's, character for character.
namespace {

using ToChars = std::to_chars_result (*)(char*, char*, float);

// The string is built from the range up to r.ptr because to_chars style functions write no
// terminating zero.
std::string text(ToChars fn, float v) {
    // Ample even for fixed text: the largest float takes 39 digits, and the smallest subnormal
    // takes 47 characters, a 0 and a point followed by 44 zeros and a 1.
    char buf[128];
    const auto r = fn(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

std::string libraryText(float v, bool fixed) {
    char buf[128];
    // Without a format the library picks the shorter of fixed and scientific, so 1e8f gives 1e+08,
    // while the fixed form gives 100000000.
    const auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Floats where shortest digits are hard: powers of two and ten and their neighbours, whole
// numbers past 2^24, subnormals, the extremes, and a seeded spread over every bit pattern.
std::vector<float> hardFloats() {
    // 2^24 + 1 has no float of its own, so 16777217.0f rounds to the same value as the entry
    // before it. Duplicates in the set do no harm.
    std::vector<float> out{0.0f,
                           -0.0f,
                           0.1f,
                           0.3f,
                           1.5e-7f,
                           60.0f,
                           1e8f,
                           123456789.0f,
                           16777216.0f,
                           16777217.0f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::epsilon()};
    // Adds v and 40 floats on either side of it, 81 entries in all. Steps downward stop at zero
    // and repeat it, as happens around the smallest subnormal.
    auto around = [&out](float v) {
        float lo = v, hi = v;
        for (int i = 0; i < 40; ++i) {
            out.push_back(lo = std::nextafter(lo, 0.0f));
            out.push_back(hi = std::nextafter(hi, std::numeric_limits<float>::infinity()));
        }
        out.push_back(v);
    };
    // From the smallest subnormal, 2^-149, to the largest power of two a float holds. Forty steps
    // above 2^127 are still finite, so no infinity gets in.
    for (int e = -149; e <= 127; ++e) around(std::ldexp(1.0f, e));
    // The power is computed in double and then rounded. 1e-45 is below the smallest subnormal,
    // about 1.4e-45, but more than half of it, so it rounds to that and not to zero.
    for (int e = -45; e <= 38; ++e) around(static_cast<float>(std::pow(10.0, e)));
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 150000; ++i) {
        // Random bits, unlike random numbers from a range, spread evenly over signs and exponents.
        // Patterns for infinity and NaN are dropped here.
        const float v = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (std::isfinite(v)) out.push_back(v);
    }
    return out;
}

}  // namespace

TEST(FloatChars, ShortestAndFixedTextMatchTheLibrary) {
    int mismatches = 0;
    for (float v : hardFloats()) {
        for (bool fixed : {false, true}) {
            const std::string ours =
                text(fixed ? engine::portable::FloatToCharsFixed : engine::portable::FloatToChars, v);
            const std::string theirs = libraryText(v, fixed);
            // The counter is raised only when the texts differ, and it goes on past ten although
            // nothing more is printed.
            if (ours != theirs && ++mismatches <= 10)
                ADD_FAILURE() << std::bit_cast<uint32_t>(v) << (fixed ? " fixed: " : ": ") << ours << " vs " << theirs;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FloatChars, NonFiniteValuesAndShortBuffers) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (float v : {inf, -inf, nan, -nan}) {
        EXPECT_EQ(text(engine::portable::FloatToChars, v), libraryText(v, false));
        EXPECT_EQ(text(engine::portable::FloatToCharsFixed, v), libraryText(v, true));
    }
    // 1234.5 needs six characters, so three cannot hold it. The error must come with ptr at the
    // end of the buffer, as std::to_chars reports it.
    char small[3];
    const auto r = engine::portable::FloatToChars(small, small + sizeof small, 1234.5f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, small + sizeof small);
}

TEST(FloatChars, ReadsWhatTheLibraryReadsAndStopsWhereItStops) {
    // Many entries are only partly numbers: 1e must read as 1 and stop before the e, and 0x10 as
    // 0, stopping before the x. A leading plus or space is refused by from_chars. Others sit at
    // the edges of the range: 3.4028235e38 still rounds to the largest float, while 3.4028236e38
    // is past the halfway point and overflows.
    const char* inputs[] = {"0",
                            "-0",
                            "1.5",
                            "1.",
                            ".5",
                            "-.5",
                            ".",
                            "+1",
                            " 1",
                            "1e",
                            "1e+",
                            "1e-3",
                            "2.5E+05",
                            "0x10",
                            "1,5",
                            "00012",
                            "inf",
                            "-INF",
                            "infinity",
                            "Infinityx",
                            "nan",
                            "-nan",
                            "nan(123)",
                            "nan(",
                            "1e39",
                            "-1e39",
                            "3.4028235e38",
                            "3.4028236e38",
                            "1e-45",
                            "7e-46",
                            "1e-46",
                            "1e-50",
                            "0e-999",
                            "1e-40",
                            "abc",
                            "",
                            "-",
                            "60 bpm",
                            "0.1000000000000000055511151231257827",
                            "1e99999999999"};
    for (const char* in : inputs) {
        const char* end = in + std::strlen(in);
        // Both start from the same number, so if the library leaves its output alone on failure, a
        // portable version that writes something shows up in the bit comparison.
        float ours = 42, theirs = 42;
        const auto a = engine::portable::FloatFromChars(in, end, ours);
        const auto b = std::from_chars(in, end, theirs);
        EXPECT_EQ(a.ec, b.ec) << '"' << in << '"';
        // Compared as offsets from the start, which shows how many characters each one consumed.
        EXPECT_EQ(a.ptr - in, b.ptr - in) << '"' << in << '"';
        // Same bits, so the sign of a zero or a NaN counts too.
        EXPECT_EQ(std::bit_cast<uint32_t>(ours), std::bit_cast<uint32_t>(theirs)) << '"' << in << '"';
    }
}

TEST(FloatChars, EveryShortestTextReadsBackAsItsFloat) {
    int mismatches = 0;
    for (float v : hardFloats()) {
        for (auto fn : {engine::portable::FloatToChars, engine::portable::FloatToCharsFixed}) {
            const std::string t = text(fn, v);
            float back = 0;
            const auto r = engine::portable::FloatFromChars(t.data(), t.data() + t.size(), back);
            // The whole text must be consumed as well; a reader that stopped early could still
            // land on the right value. Comparing bits tells -0 from 0.
            if ((r.ec != std::errc() || r.ptr != t.data() + t.size() ||
                 std::bit_cast<uint32_t>(back) != std::bit_cast<uint32_t>(v)) &&
                ++mismatches <= 10)
                ADD_FAILURE() << t << " read back as " << back;
        }
    }
    EXPECT_EQ(mismatches, 0);
}
