/*
 * Runs the check that decides whether a downloaded table may be used. Each candidate is written to
 * a staging file and judged together with the other tables in force: a given path stands for a
 * downloaded copy, an empty slot for the built-in table. An empty answer means the table is taken;
 * otherwise it is the reason for refusal.
 */
#include "boot/TableDownloadCheck.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "engine/io/Files.h"

using namespace Quellora;

TEST(TableDownloadCheck, RefusesWhatTheGameWouldChokeOnBesideTheTablesInForce) {
    testing_support::TempFolder folder;
    const std::string resources = std::string(QUELLORA_SOURCE_DIR) + "/resources/";
    const std::string viruses = engine::Files::ReadAllText(resources + "virus_data.csv").value_or("");
    // A failed read has become an empty string, which would leave no row to cut out below.
    ASSERT_FALSE(viruses.empty());
    // Virus 2 gone: the built-in stage table still releases it.
    std::string withoutTwo = viruses;
    const size_t two = withoutTwo.find("\n2,");
    // Removes the row and its own line end: with "\n2," at 100 and the next line end at 140,
    // erase(101, 40) takes 101 to 140, and the break at 100 still ends the row before.
    withoutTwo.erase(two + 1, withoutTwo.find('\n', two + 1) - two);
    struct Case {
        OnlineTable which;
        std::string content;
        const char* refusal;  // empty: taken
    };
    const Case cases[] = {
        {OnlineTable::Viruses, viruses, ""},
        {OnlineTable::Stages, engine::Files::ReadAllText(resources + "stage_data.csv").value_or(""), ""},
        {OnlineTable::Config, R"({"droppingTypeRate": {"gravity_rate": 3, "fade_in_duration_rate": 1}})", ""},
        {OnlineTable::Viruses, "id;name;damage;score\n1;Sniffle;0,25;10\n", "virus_data.csv:1: export: "},
        {OnlineTable::Viruses, withoutTwo, "virus"},
        {OnlineTable::Config, "{\"droppingTypeRate\": ", "gameplay_testing_config.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 40));
        const std::string staged = folder.write("staged", c.content);
        const char* name = c.which == OnlineTable::Stages    ? "stage_data.csv"
                           : c.which == OnlineTable::Viruses ? "virus_data.csv"
                                                             : "gameplay_testing_config.json";
        const std::string why = WhyTableRefused(c.which, staged, {}, name);
        if (*c.refusal == 0) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            // The reason must use the table's name passed in, not the temporary path.
            EXPECT_EQ(why.find(staged), std::string::npos) << "names the staging file: " << why;
        }
    }
    // Judged with the copy in force, not the built-in one: a stage table that needs virus 12.
    const std::string stages =
        "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,12\n"
        "1,30,10,15,20,25,3\n";
    const std::string staged = folder.write("stages", stages);
    EXPECT_NE(WhyTableRefused(OnlineTable::Stages, staged, {}, "stage_data.csv"), "");
    const std::string twelve = folder.write("viruses", viruses + "12,Newcomer,0.25,10,1,0,1,free_fall,none\n");
    // The same staged file as before is now accepted; only the virus table in the middle slot
    // differs.
    EXPECT_EQ(WhyTableRefused(OnlineTable::Stages, staged, {std::nullopt, twelve, std::nullopt}, "stage_data.csv"), "");
}
