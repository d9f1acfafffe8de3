/*
 * Exercises CSVManager from text source to table cells. Import takes built-in text when the file
 * name equals the resource name and reads a file when given a path, and the two sources split
 * lines differently. The static helpers then clean a line, cut it into fields, parse cells and
 * walk the lines as header and records. TempFolder supplies the files, and LogCapture shows the
 * message for a missing one.
 */
#include <gtest/gtest.h>

#include <span>

#include "common/TempFolder.h"
#include "data/CSVManager.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

using Quellora::CSVManager;
using testing_support::TempFolder;

namespace {
std::vector<std::string> importFile(const std::string& path) {
    CSVManager csv;
    csv.SetFileName(path);
    csv.SetResourceFileName("stage_data");
    csv.Import();
    return csv.GetContent().value_or(std::vector<std::string>{"<none>"});
}
}  // namespace

TEST(CSVManager, BuiltInResourceSplitsAtLineFeedOnly) {
    CSVManager csv;
    csv.SetFileName("stage_data");
    csv.SetResourceFileName("stage_data");
    csv.Import();
    ASSERT_TRUE(csv.GetContent().has_value());
    const auto& lines = *csv.GetContent();
    // The expected count comes from the raw text itself, so the test holds when rows are added to
    // the table.
    const std::string text = *engine::Resources::LoadText("stage_data");
    // One piece per '\n' plus the piece after the last one (empty for a final break).
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    ASSERT_EQ(static_cast<long>(lines.size()), breaks + 1);
    EXPECT_EQ(lines.back(), "");
    // rfind with position 0 can match at the very start alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(lines.front().rfind("stage_id", 0), 0u);
}

TEST(CSVManager, FileUsesThePlatformLineReader) {
    TempFolder dir;
    // "\r\n", a lone "\r" and "\n" all end a line here, and no empty piece follows the last break.
    // Splitting at line feeds alone would give "h1,h2\r", "1,2\r3,4" and "".
    EXPECT_EQ(importFile(dir.write("t.csv", "h1,h2\r\n1,2\r3,4\n")), (std::vector<std::string>{"h1,h2", "1,2", "3,4"}));
}

TEST(CSVManager, MissingFileLogsAndKeepsTheContent) {
    TempFolder dir;
    engine::LogCapture log;
    CSVManager csv;
    csv.SetFileName(dir.file("absent.csv"));
    csv.SetResourceFileName("stage_data");
    csv.Import();
    EXPECT_FALSE(csv.GetContent().has_value());
    EXPECT_TRUE(log.contains("Cannot found data"));

    // Content set by hand survives the failing import, so a caller cannot tell from GetContent
    // alone that the latest import failed.
    csv.SetContent({"kept"});
    csv.Import();
    EXPECT_EQ(*csv.GetContent(), std::vector<std::string>{"kept"});
}

TEST(CSVManager, ImportReplacesEarlierContent) {
    TempFolder dir;
    CSVManager csv;
    csv.SetResourceFileName("stage_data");
    csv.SetFileName(dir.write("a.csv", "a\nb\n"));
    csv.Import();
    // The second file is shorter than the first, so lines left over from "a.csv" would show in the
    // result.
    csv.SetFileName(dir.write("b.csv", "c\n"));
    csv.Import();
    EXPECT_EQ(*csv.GetContent(), std::vector<std::string>{"c"});
}

TEST(CSVManager, LineSyntaxRemovesBreaksAndTabsAndKeepsEmptyFields) {
    // The tab is dropped and does not separate fields, so "1" and "2" join into "12". Spaces stay,
    // as the third case shows.
    EXPECT_EQ(CSVManager::CleanLine("1\t2,a\r\n"), "12,a");
    EXPECT_EQ(CSVManager::CleanLine("a\rb\nc"), "abc");
    EXPECT_EQ(CSVManager::CleanLine(" a , b "), " a , b ");
    // Three commas give four fields, the last one empty; an empty line likewise gives one empty
    // field.
    EXPECT_EQ(CSVManager::SplitFields("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(CSVManager::SplitFields(""), std::vector<std::string>{""});
    // Quotes have no special meaning, so a cell cannot contain a comma.
    EXPECT_EQ(CSVManager::SplitFields("\"x,y\""), (std::vector<std::string>{"\"x", "y\""}));
}

TEST(CSVManager, IntegerCells) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Both ends of the 32-bit range are accepted and 2147483648, one past the top, is refused
    // instead of wrapping. Spaces around the number are allowed, spaces inside it are not.
    for (const Case& c : std::vector<Case>{{"42", true, 42},
                                           {" -7 ", true, -7},
                                           {"+3", true, 3},
                                           {"2147483647", true, 2147483647},
                                           {"-2147483648", true, INT32_MIN},
                                           {"2147483648", false, 0},
                                           {"", false, 0},
                                           {"1.5", false, 0},
                                           {"12a", false, 0},
                                           {"--1", false, 0},
                                           {"1 2", false, 0},
                                           {"0x10", false, 0}}) {
        int v = -99;
        EXPECT_EQ(CSVManager::TryParseInt(c.text, v), c.ok) << c.text;
        // The value is checked through this call, which turns a refused text into 0; a caller that
        // must tell a bad cell from a real 0 needs TryParseInt.
        EXPECT_EQ(CSVManager::ParseIntOrZero(c.text), c.value) << c.text;
    }
}

TEST(CSVManager, RealCellsUseThePointAsDecimalSeparator) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Infinity and NaN are refused as words, and 1e99 is refused because it exceeds the float
    // range, so a parsed cell is finite. A leading plus is accepted, but not with a second sign
    // behind it.
    for (const Case& c : std::vector<Case>{{"0.5", true, 0.5f},
                                           {" -1.25 ", true, -1.25f},
                                           {"+2", true, 2.0f},
                                           {"1e2", true, 100.0f},
                                           {".5", true, 0.5f},
                                           {"0,5", false, 0},
                                           {"", false, 0},
                                           {"abc", false, 0},
                                           {"inf", false, 0},
                                           {"nan", false, 0},
                                           {"1e99", false, 0},
                                           {"1.2.3", false, 0},
                                           {"-1e+2", true, -100.0f},
                                           {"+-1", false, 0},
                                           {"+-.5", false, 0}}) {
        float v = -99;
        EXPECT_EQ(CSVManager::TryParseFloat(c.text, v), c.ok) << c.text;
        EXPECT_FLOAT_EQ(CSVManager::ParseFloatOrZero(c.text), c.value) << c.text;
    }
}

TEST(CSVManager, WalkSkipsBlankLinesAndTakesTheFirstLineLeftAsHeader) {
    // Spaces and empty cells alone (a spreadsheet's rows below the table) are blank too.
    const std::vector<std::string> lines = {"", "\t\r", "a,b", "1,2,3", "   ", " , ,", "4"};
    // Positions count the original lines, blank ones included: the header is at 2 and the records
    // are at 3 and 6, so messages can point at the right row.
    std::vector<size_t> headerAt;
    std::vector<std::pair<size_t, std::vector<std::string>>> records;
    CSVManager::WalkLines(
        lines,
        [&](size_t i, const std::vector<std::string>& names) {
            headerAt.push_back(i);
            EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
        },
        [&](size_t i, const std::vector<std::string>& header, const std::vector<std::string>& fields) {
            EXPECT_EQ(header.size(), 2u);
            // WalkLines passes fields as they were split, without fitting them to the header: the
            // first record has three cells for two names.
            records.emplace_back(i, fields);
        });
    EXPECT_EQ(headerAt, std::vector<size_t>{2});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (std::pair<size_t, std::vector<std::string>>{3, {"1", "2", "3"}}));
    EXPECT_EQ(records[1], (std::pair<size_t, std::vector<std::string>>{6, {"4"}}));

    // The loaders' view pairs cells with names: the extra cell has no column.
    std::vector<std::vector<std::string>> paired;
    // Both spans are cut to the shorter length. "1,2,3" loses its third cell, and for "4" the
    // header shrinks to one name, so a loader must not expect every column.
    CSVManager::ForEachRecord(lines, [&](std::span<const std::string> header, std::span<const std::string> cells) {
        ASSERT_EQ(header.size(), cells.size());
        paired.emplace_back(cells.begin(), cells.end());
    });
    EXPECT_EQ(paired, (std::vector<std::vector<std::string>>{{"1", "2"}, {"4"}}));

    int calls = 0;
    // The first line that is not blank becomes the header even when no record follows, which
    // leaves nothing to call back for.
    CSVManager::ForEachRecord({"", "only,a,header"}, [&](auto, auto) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(CSVManager, ImportTableStartsAfreshEachTime) {
    TempFolder dir;
    CSVManager csv;
    // An empty file name selects the built-in resource.
    const auto& builtIn = csv.ImportTable("", "stage_data");
    ASSERT_TRUE(builtIn.has_value());
    EXPECT_EQ(builtIn->front().rfind("stage_id", 0), 0u);
    const auto& file = csv.ImportTable(dir.write("t.csv", "h\n1\n"), "stage_data");
    EXPECT_EQ(file, (std::vector<std::string>{"h", "1"}));
    // A missing copy leaves nothing behind from the earlier import.
    engine::LogCapture log;
    // Import keeps the old content when the file is missing, but ImportTable ends up with none.
    EXPECT_FALSE(csv.ImportTable(dir.file("absent.csv"), "stage_data").has_value());
}

TEST(CSVManager, BuiltInTextDropsAByteOrderMarkAsFilesDo) {
    TempFolder dir;
    // Left in place, the three mark bytes would become part of the first column name, which would
    // then not equal "id".
    const std::string text = "\xEF\xBB\xBFid,name\n7,Blob\n";
    const auto builtIn = CSVManager::SplitResourceText(text);
    EXPECT_EQ(builtIn, (std::vector<std::string>{"id,name", "7,Blob", ""}));
    EXPECT_EQ(importFile(dir.write("t.csv", text)), (std::vector<std::string>{"id,name", "7,Blob"}));
    // Only a mark at the very start is one; a plain text splits unchanged.
    EXPECT_EQ(CSVManager::SplitResourceText("a\n\xEF\xBB\xBF"), (std::vector<std::string>{"a", "\xEF\xBB\xBF"}));
}
