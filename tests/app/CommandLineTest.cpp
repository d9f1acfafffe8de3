/*
 * Checks how an argument list becomes either a set of options or a text with an exit code. Each
 * test goes through parse, which puts a program name in front as a real argv has. Options are
 * present on success and absent otherwise, with code 2 for a bad argument and 0 for help.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Quellora::app::ParseCommandLine;
using Quellora::app::ParsedCommandLine;

namespace {
ParsedCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quellora");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(CommandLine, ReadsEveryOption) {
    const auto p = parse({"--stages", "30", "--seed", "4294967295", "--frames", "500", "--fast", "--headless"});
    ASSERT_TRUE(p.options) << p.text;
    EXPECT_EQ(p.options->stages, 30);
    // This is 2^32 - 1, the largest 32-bit value; one more is refused in the next test.
    EXPECT_EQ(p.options->seed, 4294967295u);
    EXPECT_EQ(p.options->frames, 500);
    EXPECT_TRUE(p.options->fast);
    EXPECT_TRUE(p.options->headless);

    // No arguments is still a valid command line: both counts read -1 and the seed tests as false.
    const auto none = parse({});
    ASSERT_TRUE(none.options) << none.text;
    EXPECT_EQ(none.options->stages, -1);
    EXPECT_EQ(none.options->frames, -1);
    EXPECT_FALSE(none.options->seed);
    EXPECT_FALSE(none.options->fast);
    EXPECT_FALSE(none.options->headless);
}

TEST(CommandLine, BadValuesAreClearErrors) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // The rows cover text, a negative, one past the seed's range, an option standing where a value
    // belongs, a missing value, trailing letters, a number too big for 32 bits and an unknown
    // option.
    const Case cases[] = {
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--stages", "--fast"}, "a value is missing before --fast"},
        {{"--stages"}, "--stages"},
        {{"--frames", "12x"}, "--frames"},
        {{"--stages", "99999999999"}, "--stages"},
        {{"--bogus"}, "--bogus"},
    };
    for (const Case& c : cases) {
        const auto p = parse(c.args);
        EXPECT_FALSE(p.options) << c.args[0];
        EXPECT_EQ(p.exitCode, 2) << c.args[0];
        EXPECT_NE(p.text.find(c.says), std::string::npos) << p.text;
    }
}

TEST(CommandLine, HelpListsTheOptionsAndStartsNothing) {
    const auto p = parse({"--help"});
    EXPECT_FALSE(p.options);
    EXPECT_EQ(p.exitCode, 0);
    for (const char* option : {"--stages", "--seed", "--frames", "--fast", "--headless"})
        EXPECT_NE(p.text.find(option), std::string::npos) << p.text;
}
