// The table checker on what a spreadsheet program writes: each export mistake
// is named once, before the findings it causes.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/TempFolder.h"
#include "data/TableChecker.h"

using namespace Quellora;
using testing_support::TempFolder;

namespace {
const std::string kFixtures = std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/spreadsheet/";
// These nine columns set the order of the cells in the rows below that are built on this header,
// so a column added or moved here means editing those rows too.
const std::string kVirusHeader =
    "id,name,damage,score,speed,fixed_speed,multiple_stage_speed,dropping_type,killed_effect";

// Lists the findings one per line, to be printed when an expectation fails. An empty list gives an
// empty string.
std::string report(const std::vector<TableIssue>& issues) {
    std::string out;
    for (const auto& i : issues) out += FormatIssue(i) + "\n";
    return out;
}

// Keeps the findings whose source equals the given path exactly, in the checker's order. That
// order matters: the tests read front() as the first thing a designer is told about the file.
std::vector<TableIssue> of(const std::vector<TableIssue>& issues, const std::string& source) {
    std::vector<TableIssue> out;
    std::copy_if(issues.begin(), issues.end(), std::back_inserter(out),
                 [&](const TableIssue& i) { return i.source == source; });
    return out;
}

// Counts findings, not occurrences: a message holding the fragment twice still counts once. The
// match is case-sensitive.
size_t mentions(const std::vector<TableIssue>& issues, const std::string& fragment) {
    return static_cast<size_t>(std::count_if(issues.begin(), issues.end(), [&](const TableIssue& i) {
        return i.message.find(fragment) != std::string::npos;
    }));
}
}  // namespace

TEST(SpreadsheetExport, RealExportsNameTheirCauseOnceAndFirst) {
    struct Case {
        const char* file;
        bool stages;
        const char* cause;
    };
    const Case cases[] = {
        {"stages_quoted_text.csv", true, "Quote all text cells"},
        {"viruses_quoted_text.csv", false, "Quote all text cells"},
        {"stages_semicolon.csv", true, "separated by semicolons"},
        {"viruses_semicolon.csv", false, "separated by semicolons"},
        {"viruses_thousands.csv", false, "untick \"Thousands separator\""},
        {"stages_formulas.csv", true, "turn off \"Save cell formulas\""},
        {"viruses_quote_marks.csv", false, "take the quote marks out of the cell"},
        {"viruses_cp1252.csv", false, "choose \"Unicode (UTF-8)\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Both arms are lvalues of the same type, so the assignment lands in the chosen path and
        // the other stays unset.
        TableCheckInput in;
        (c.stages ? in.stagesPath : in.virusesPath) = kFixtures + c.file;
        const auto all = CheckTables(in);
        const auto mine = of(all, kFixtures + c.file);
        // An ASSERT, because front() on an empty vector is undefined. It leaves the whole test, so
        // later cases do not run after it fails.
        ASSERT_FALSE(mine.empty()) << report(all);
        EXPECT_EQ(mine.front().level, IssueLevel::Export) << report(all);
        EXPECT_NE(mine.front().message.find(c.cause), std::string::npos) << report(all);
        EXPECT_EQ(mentions(mine, c.cause), 1u) << report(all);
        // Findings of other levels may follow, but a second one at Export level would mean that
        // one mistake was reported as two.
        EXPECT_EQ(std::count_if(mine.begin(), mine.end(), [](auto& i) { return i.level == IssueLevel::Export; }), 1)
            << report(all);
        // A screen, not a scroll: each file's report stays short.
        const std::string text = FormatReport(all);
        EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 8) << text;
    }
}

TEST(SpreadsheetExport, DefaultExportsPass) {
    // An accented name in UTF-8, saved with the export's defaults, reads as the game expects.
    TableCheckInput in;
    in.virusesPath = kFixtures + "viruses_accented.csv";
    const auto issues = CheckTables(in);
    // Asks whether work is needed rather than whether the list is empty, so a note on this file
    // would not fail the test.
    EXPECT_FALSE(TablesNeedWork(issues)) << report(issues);
}

TEST(SpreadsheetExport, OtherExportMistakesAreRecognised) {
    struct Case {
        const char* what;
        // A std::string with its own length, since the UTF-16 case holds zero bytes: its 8 bytes
        // are the two-byte mark, then "i", "d" and a newline, each followed by a zero. Built from
        // a plain literal it would stop at the first zero.
        std::string bytes;
        const char* cause;  // in the first finding
        IssueLevel level;
        const char* absent;  // a misleading finding the cause must not bring
    };
    // A row with nothing wrong in it. Cases that use it put the mistake elsewhere, so the finding
    // cannot come from this row.
    const std::string row = "1,Sniffle,0.25,10,1,0,1,free_fall,none\n";
    const Case cases[] = {
        {"tabs", "id\tname\tdamage\tscore\n1\tSniffle\t0.25\t10\n", "separated by tabs", IssueLevel::Export,
         "separated by semicolons"},
        {"semicolons and a decimal comma", "id;name;damage;score\n1;Sniffle;0,25;10\n", "separated by semicolons",
         IssueLevel::Export, "holds a comma"},
        {"decimal comma, quoted by the export", kVirusHeader + "\n1,Sniffle,\"0,25\",10,1,0,1,free_fall,none\n",
         "decimal comma", IssueLevel::Export, "holds a comma"},
        {"comma in a text cell", kVirusHeader + "\n" + row + "3,\"Sniffle, Jr.\",0.3,15,1,0,1,free_fall,none\n",
         "holds a comma (\"Sniffle, Jr.\")", IssueLevel::Export, "Quote all text cells"},
        {"byte-order mark", "\xEF\xBB\xBF" + kVirusHeader + "\n" + row, "byte-order mark", IssueLevel::Note,
         "unknown column"},
        {"UTF-16", std::string("\xFF\xFEi\0d\0\n\0", 8), "UTF-16", IssueLevel::Export, "byte-order mark"},
        {"trailing empty columns", kVirusHeader + ",,\n" + "1,Sniffle,0.25,10,1,0,1,free_fall,none,,\n",
         "ends with 2 empty column(s)", IssueLevel::Note, "unknown column"},
        // "1,250" is a decimal where the export writes decimal commas, a grouped number elsewhere.
        {"grouped number beside a decimal comma", kVirusHeader + "\n1,Sniffle,\"0,5\",\"1,250\",1,0,1,free_fall,none\n",
         "decimal comma", IssueLevel::Export, "thousands separator"},
        {"grouped number with decimals", kVirusHeader + "\n1,Sniffle,0.25,\"12,500.5\",1,0,1,free_fall,none\n",
         "thousands separator (\"12,500.5\")", IssueLevel::Export, "decimal comma"},
        {"a formula without a comma", kVirusHeader + "\n1,Sniffle,0.25,=D1*2,1,0,1,free_fall,none\n",
         "Save cell formulas", IssueLevel::Export, "not a number"},
        {"quote marks with every text cell quoted", "\"id\",\"name\",\"damage\"\n1,\"The \"\"Cough\"\"\",0.3\n",
         "Quote all text cells", IssueLevel::Export, "holds a comma"},
        {"Latin-1 bytes", kVirusHeader + "\n1,Fi\xE8vre,0.25,10,1,0,1,free_fall,none\n", "byte 0xE8 in \"Fièvre\"",
         IssueLevel::Export, "unknown column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so each case writes v.csv into a folder of its own.
        TempFolder dir;
        TableCheckInput in;
        // The path written here is also the source the findings carry, which is why it can be
        // passed to of() below.
        in.virusesPath = dir.write("v.csv", c.bytes);
        const auto all = CheckTables(in);
        const auto mine = of(all, *in.virusesPath);
        ASSERT_FALSE(mine.empty()) << report(all);
        // Most cases expect Export. The byte-order mark and the trailing empty columns expect
        // Note, as the table can still be read.
        EXPECT_EQ(mine.front().level, c.level) << report(all);
        EXPECT_NE(mine.front().message.find(c.cause), std::string::npos) << report(all);
        EXPECT_EQ(mentions(mine, c.cause), 1u) << report(all);
        // Guards against the knock-on finding: with semicolons, for example, "0,25" must not also
        // be reported as a cell that holds a comma.
        EXPECT_EQ(mentions(mine, c.absent), 0u) << report(all);
    }
    // Semicolons and a decimal comma are two causes, each said once.
    TempFolder dir;
    TableCheckInput in;
    in.virusesPath = dir.write("v.csv", "id;name;damage\n1;A;0,25\n2;B;0,5\n");
    const auto mine = of(CheckTables(in), *in.virusesPath);
    EXPECT_EQ(mentions(mine, "decimal comma"), 1u) << report(mine);
    // Stops here if there is no second finding, since mine[1] would read past the end.
    ASSERT_GE(mine.size(), 2u);
    EXPECT_EQ(mine[1].level, IssueLevel::Export) << report(mine);
    // One finding has to cover both rows. A finding per row would repeat the cause and fail the
    // count above.
    EXPECT_TRUE(mine[1].OnLine(2) && mine[1].OnLine(3)) << report(mine);
}

TEST(SpreadsheetExport, NotesAloneLeaveTheTablesOk) {
    TempFolder dir;
    TableCheckInput in;
    // The header and both rows end in one extra comma, so the tenth column is empty throughout.
    // With the byte-order mark in front, this file has two harmless oddities.
    in.virusesPath = dir.write("v.csv", "\xEF\xBB\xBF" + kVirusHeader + ",\n" +
                                            "1,Sniffle,0.25,10,1,0,1,free_fall,none,\n"
                                            "2,Coughlet,0.3,12,1,0,1.05,free_fall,none,\n");
    // The last row is seven commas, which makes eight empty cells to match the eight columns, as a
    // spreadsheet writes a blank row.
    in.stagesPath = dir.write("s.csv",
                              "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1,2\n"
                              "1,40,10,20,30,32,2,1\n"
                              ",,,,,,,\n");
    const auto issues = CheckTables(in);
    EXPECT_FALSE(TablesNeedWork(issues)) << report(issues);
    // The two are the mark and the empty column of the virus table, so the blank stage row has to
    // pass without a finding.
    EXPECT_EQ(issues.size(), 2u) << report(issues);
    EXPECT_NE(FormatReport(issues).find("tables ok"), std::string::npos);
}

TEST(SpreadsheetExport, JsonListsEveryFindingWithItsLines) {
    TableCheckInput in;
    in.virusesPath = kFixtures + "viruses_quoted_text.csv";
    // parse throws on malformed JSON, which fails the test before any field is looked at.
    const auto j = nlohmann::json::parse(ReportJson(CheckTables(in)));
    EXPECT_FALSE(j.at("ok").get<bool>());
    const auto& first = j.at("findings").at(0);
    EXPECT_EQ(first.at("source"), *in.virusesPath);
    EXPECT_EQ(first.at("level"), "export");
    EXPECT_EQ(first.at("cause"), "quoted");
    // Lines are given as pairs of first and last, both included: [1,12] is twelve lines, which
    // agrees with the count of 12 below.
    EXPECT_EQ(first.at("lines"), nlohmann::json::parse("[[1,12]]"));
    EXPECT_EQ(first.at("count"), 12);
    // With no findings at all the report must still be valid JSON and say ok.
    EXPECT_TRUE(nlohmann::json::parse(ReportJson({})).at("ok").get<bool>());
}
