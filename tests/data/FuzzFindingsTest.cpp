// Inputs the fuzzers found that once exhausted memory or time (counts in the
// hundreds of millions, stage ids in the millions). Each must now load or be
// judged with bounded work.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/DataFixture.h"
#include "data/StageDataHelper.h"
#include "data/StageTableSchema.h"
#include "data/TableChecker.h"

using namespace Quellora;
using testing_support::EngineInTempFolder;

namespace {
std::vector<std::filesystem::path> findings(const std::string& target) {
    std::vector<std::filesystem::path> out;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(QUELLORA_SOURCE_DIR) + "/tests/data/fixtures/fuzz/" + target))
        out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}
std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(StageDataHelper, FuzzFindingsLoadWithBoundedBags) {
    const auto files = findings("stage_table");
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        EngineInTempFolder env;
        auto* helper = StageDataHelper::Instance();
        helper->listData.clear();
        helper->LoadData(f.string());
        for (const auto& row : helper->listData)
            EXPECT_LE(row->ListSpawnVirusId().size(), static_cast<size_t>(StageTableSchema::kMaxVirusesPerStage));
        helper->listData.clear();
    }
}

TEST(TableChecker, FuzzFindingsAreJudgedWithBoundedReports) {
    const auto files = findings("table_checker");
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        EngineInTempFolder env;
        // Up to three files separated by NUL bytes: stages, viruses, configuration.
        const std::string text = bytesOf(f);
        static const char* const names[] = {"stages.csv", "viruses.csv", "config.json"};
        std::optional<std::string> paths[3];
        size_t start = 0;
        for (int part = 0; part < 3 && start <= text.size(); ++part) {
            const size_t end = std::min(text.find('\0', start), text.size());
            paths[part] = env.dir.write(names[part], text.substr(start, end - start));
            start = end + 1;
        }
        const auto issues = CheckTables({paths[0], paths[1], paths[2]});
        // Millions of missing stage numbers come out as a few ranges, not a line each.
        EXPECT_LT(issues.size(), 200u);
        EXPECT_LT(FormatReport(issues, 40).size(), 64u * 1024);
    }
}
