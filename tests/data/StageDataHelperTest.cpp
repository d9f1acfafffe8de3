/*
 * Checks how stage table text becomes StageData rows, how the virus counts of a row expand into
 * its spawn bag, and how StageDataHelper finds the row for a stage. Parsing tests pass lines
 * straight in, while lookup tests write small CSV files to a temporary folder and load them.
 * Loaded rows collect in the listData of one helper instance, so those tests open an
 * EngineInTempFolder before they ask for it. The last test loads the shipped stage and virus
 * tables together and checks them against each other.
 */
#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

#include "common/DataFixture.h"
#include "data/StageDataHelper.h"
#include "data/StageTableSchema.h"
#include "data/VirusDataHelper.h"
#include "engine/io/Log.h"

using namespace Quellora;
using testing_support::EngineInTempFolder;

namespace {
// Columns are matched by exact name, including the uneven spelling of the star columns. A column
// whose name is a number stands for the virus with that id, and its cells hold how many to spawn.
const std::string kHeader = "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1,2";

std::shared_ptr<StageData> onlyRow(const std::vector<std::string>& lines) {
    return testing_support::OnlyRow<StageDataHelper>(lines);
}
}  // namespace

TEST(StageDataHelper, ReadsARowWithItsSpawnBag) {
    const auto row = onlyRow({kHeader, "1,100,50,60,80,100,3,2"});
    EXPECT_EQ(row->stage_id, 1);
    EXPECT_EQ(row->max_point, 100);
    EXPECT_EQ(row->point_pass_level, 50);
    EXPECT_EQ(row->point_1_star, 60);
    EXPECT_EQ(row->point_2_star, 80);
    EXPECT_EQ(row->point_3_star, 100);
    EXPECT_EQ(row->TotalVirus, 5);
    // The bag lists ids in column order, each repeated by its count: 3 of virus 1 and then 2 of
    // virus 2.
    EXPECT_EQ(row->ListSpawnVirusId(), (std::vector<int>{1, 1, 1, 2, 2}));
}

TEST(StageDataHelper, ColumnsByNameInAnyOrder) {
    // The header "3" makes virus 3 the only spawn column, and its cell asks for four. "notes" is
    // neither a known name nor a number, so it is skipped without shifting its neighbours.
    const auto row = onlyRow({"3,stage_id,point_3_star,notes", "4,7,90,whatever"});
    EXPECT_EQ(row->stage_id, 7);
    EXPECT_EQ(row->point_3_star, 90);
    ASSERT_EQ(row->listVirus.size(), 1u);
    EXPECT_EQ(row->listVirus[0].virus_id, 3);
    EXPECT_EQ(row->ListSpawnVirusId(), (std::vector<int>{3, 3, 3, 3}));
}

TEST(StageDataHelper, EmptyOrUnparsableCellsReadZero) {
    const auto row = onlyRow({kHeader, "2,abc,50,60,80,100,,4"});
    EXPECT_EQ(row->max_point, 0);
    ASSERT_EQ(row->listVirus.size(), 2u);
    EXPECT_EQ(row->listVirus[0].number, 0);  // still listed
    EXPECT_EQ(row->ListSpawnVirusId(), (std::vector<int>{2, 2, 2, 2}));
}

TEST(StageDataHelper, MisnamedOneStarColumnIsNotRecognised) {
    const auto row = onlyRow({"stage_id,point_1_star,point_pass_level", "1,60,50"});
    EXPECT_EQ(row->point_1_star, 0);
    EXPECT_EQ(row->point_pass_level, 50);
}

TEST(StageDataHelper, LineBreaksAndTabsInsideLinesAreIgnored) {
    // The tab is removed rather than treated as a separator, so "1\t0" reads as 10. The carriage
    // return must also go from the header, or the last column would no longer be named "2" and its
    // viruses would be lost from the total of 5.
    const auto row = onlyRow({kHeader + "\r", "1\t0,100,50,60,80,100,3,2\r\n"});
    EXPECT_EQ(row->stage_id, 10);
    EXPECT_EQ(row->TotalVirus, 5);
    EXPECT_EQ(row->point_3_star, 100);
}

TEST(StageDataHelper, BlankLinesAreNotStages) {
    // A line made of nothing but commas and white space counts as blank too; read as a row it
    // would become a stage with id 0.
    const auto rows =
        StageDataHelper::ParseLines({kHeader, "", "1,100,50,60,80,100,3,2", "\t\r", "  ", ",,, ,,,,", ""});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->stage_id, 1);
}

TEST(StageDataHelper, ExtraFieldsBeyondTheHeaderAreIgnored) {
    const auto row = onlyRow({kHeader, "1,100,50,60,80,100,3,2,9,9"});
    EXPECT_EQ(row->listVirus.size(), 2u);
    EXPECT_EQ(row->TotalVirus, 5);
}

TEST(StageDataHelper, NegativeCountAddsNothingToTheBag) {
    const auto row = onlyRow({kHeader, "1,100,50,60,80,100,-2,3"});
    // TotalVirus adds the raw counts, -2 + 3 = 1, while the bag skips the negative one and holds
    // three ids. The two agree only when no count is negative.
    EXPECT_EQ(row->TotalVirus, 1);
    EXPECT_EQ(row->ListSpawnVirusId(), (std::vector<int>{2, 2, 2}));
}

TEST(StageDataHelper, CountsPastTheStageLimitAreRefusedAndLogged) {
    struct Case {
        std::string counts;
        std::vector<int> read;
        int total;
        bool logged;
    };
    const int limit = StageTableSchema::kMaxVirusesPerStage;
    // A count is refused when it would carry the running total past the limit in either direction;
    // it then reads as 0 and the rest of the row still loads. 6000 + 4000 lands exactly on the
    // limit and passes, 6000 + 4001 loses its second count, and -10000 followed by 10000 is
    // accepted with a total of 0. Two counts of 1500000000 would overflow a 32-bit sum.
    const Case cases[] = {
        {"2147483647,3", {0, 3}, 3, true},
        {"1500000000,1500000000", {0, 0}, 0, true},
        {"-1500000000,-1500000000", {0, 0}, 0, true},
        {"6000,4000", {6000, 4000}, limit, false},
        {"6000,4001", {6000, 0}, 6000, true},
        {"-10000,10000", {-10000, 10000}, 0, false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a warning from one case from satisfying the next.
        engine::LogCapture log;
        const auto row = onlyRow({kHeader, "4,100,50,60,80,100," + c.counts});
        ASSERT_EQ(row->listVirus.size(), 2u) << c.counts;
        EXPECT_EQ(row->listVirus[0].number, c.read[0]) << c.counts;
        EXPECT_EQ(row->listVirus[1].number, c.read[1]) << c.counts;
        EXPECT_EQ(row->TotalVirus, c.total) << c.counts;
        EXPECT_EQ(log.contains("Stage table: stage 4 asks for"), c.logged) << c.counts;
    }
}

TEST(StageDataHelper, ConstructorFillsTheBag) {
    const StageData d(4, 10, 1, 2, 3, 4, {{5, 2}, {6, 1}});
    EXPECT_EQ(d.TotalVirus, 3);
    EXPECT_EQ(d.ListSpawnVirusId(), (std::vector<int>{5, 5, 6}));
}

TEST(StageDataHelper, CompleteSetupTwiceKeepsOneBag) {
    // The constructor has already filled the bag with three ids. The second setup must start over:
    // appending would leave seven entries instead of four.
    StageData d(4, 10, 1, 2, 3, 4, {{5, 2}, {6, 1}});
    d.listVirus.push_back({7, 1});
    d.CompleteSetup();
    EXPECT_EQ(d.TotalVirus, 4);
    EXPECT_EQ(d.ListSpawnVirusId(), (std::vector<int>{5, 5, 6, 7}));
}

TEST(StageDataHelper, LookupPastTheLastRowPlaysTheLastRow) {
    EngineInTempFolder env;
    auto* helper = StageDataHelper::Instance();
    std::string text = "stage_id,1\n";
    for (int s = 1; s <= 30; ++s) text += std::to_string(s) + ",1\n";
    helper->LoadData(env.dir.write("stages.csv", text));
    ASSERT_EQ(helper->listData.size(), 30u);
    EXPECT_EQ(helper->GetStageData(30)->stage_id, 30);
    // Ids above the last stage fall back to the last row, so play can go on past the end of the
    // table. Zero and negative ids have no such fallback and give null, which callers must handle.
    EXPECT_EQ(helper->GetStageData(31)->stage_id, 30);
    EXPECT_EQ(helper->GetStageData(1000)->stage_id, 30);
    EXPECT_EQ(helper->GetStageData(12)->stage_id, 12);
    EXPECT_EQ(helper->GetStageData(0), nullptr);
    EXPECT_EQ(helper->GetStageData(-1), nullptr);
}

TEST(StageDataHelper, GapInTheMiddleGivesNoneAndEmptyTableGivesNone) {
    EngineInTempFolder env;
    auto* helper = StageDataHelper::Instance();
    EXPECT_EQ(helper->GetStageData(1), nullptr);
    helper->LoadData(env.dir.write("stages.csv", "stage_id,1\n1,1\n3,1\n4,1\n"));
    // Stage 2 lies inside the range of the table, so its absence gives null and not a neighbour.
    // Only an id beyond the last row, such as 5 here, is answered with stage 4.
    EXPECT_EQ(helper->GetStageData(2), nullptr);
    EXPECT_EQ(helper->GetStageData(5)->stage_id, 4);
}

TEST(StageDataHelper, LoadingTwiceAppendsAndTheFirstMatchWins) {
    EngineInTempFolder env;
    auto* helper = StageDataHelper::Instance();
    helper->LoadData(env.dir.write("a.csv", "stage_id,max_point,1\n1,10,1\n"));
    // LoadData adds to listData without clearing it. Both files define stage 1 and the lookup
    // returns the earlier row, so a caller that wants to replace a table has to empty the list
    // first.
    helper->LoadData(env.dir.write("b.csv", "stage_id,max_point,1\n1,20,1\n"));
    ASSERT_EQ(helper->listData.size(), 2u);
    EXPECT_EQ(helper->GetStageData(1)->max_point, 10);
}

TEST(StageDataHelper, MissingFileAddsNoRow) {
    EngineInTempFolder env;
    engine::LogCapture log;
    auto* helper = StageDataHelper::Instance();
    helper->LoadData(env.dir.file("online_stage_data.csv"));
    EXPECT_TRUE(helper->listData.empty());
    EXPECT_TRUE(log.contains("Cannot found data"));
}

// The shipped table: thirty stages that grow steadily and stay winnable. Past the
// first third the stage speed does most of the growing, so the count may hold a
// stage or two but never drops, and five stages on it is always higher.
TEST(StageDataHelper, BuiltInTableIsPlayable) {
    EngineInTempFolder env;
    auto* stages = StageDataHelper::Instance();
    auto* viruses = VirusDataHelper::Instance();
    stages->LoadData("");
    viruses->LoadData("");
    ASSERT_EQ(stages->listData.size(), 30u);
    std::vector<int> totals;
    for (size_t i = 0; i < stages->listData.size(); ++i) {
        const StageData& s = *stages->listData[i];
        SCOPED_TRACE("stage " + std::to_string(s.stage_id));
        // Ids must run from 1 without gaps and in file order, since a gap would make the lookup
        // return null in the middle of the game.
        EXPECT_EQ(s.stage_id, static_cast<int>(i) + 1);
        if (!totals.empty()) {
            EXPECT_GE(s.TotalVirus, totals.back());
        }
        // The current total is pushed after these checks, so the list holds earlier stages only.
        // At stage 6 it has five entries, and index 0 is stage 1, exactly five stages back.
        if (totals.size() >= 5) {
            EXPECT_GT(s.TotalVirus, totals[totals.size() - 5]);
        }
        totals.push_back(s.TotalVirus);
        // Sums the score of each virus in the bag, as if all were killed. With a best of 100,
        // three stars may ask for at most 95.
        float best = 0;
        int gameOver = 0;
        for (int id : s.ListSpawnVirusId()) {
            const auto v = viruses->GetVirus(id);
            // This has to be an ASSERT, because the score is read through the pointer on the next
            // line.
            ASSERT_NE(v, nullptr) << id;
            best += v->score;
            if (v->killEffect == KilledEffect::GameOver) ++gameOver;
        }
        EXPECT_LE(s.point_pass_level, s.point_1_star);
        EXPECT_LE(s.point_1_star, s.point_2_star);
        EXPECT_LE(s.point_2_star, s.point_3_star);
        // Three stars leave room for a few misses.
        EXPECT_LE(static_cast<float>(s.point_3_star), best * 0.95f);
        // Stages 1 to 9 must hold no virus that ends the game when killed; from stage 10 on, up to
        // two are allowed.
        if (s.stage_id < 10) {
            EXPECT_EQ(gameOver, 0);
        }
        EXPECT_LE(gameOver, 2);
    }
    const StageData& first = *stages->listData.front();
    EXPECT_GE(first.TotalVirus, 8);
    EXPECT_LE(first.TotalVirus, 10);
}
