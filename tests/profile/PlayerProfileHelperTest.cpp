/*
 * Runs the player profile inside an engine on a temporary data folder and checks what ends up in
 * the save file, in the preferences and in the analytics events. Profile starts the engine,
 * replaces the clock with one the test moves by hand, and relaunches on the same folder, so a test
 * can change state, move the time, restart and see what survived. Disk trouble is simulated
 * through static hooks in engine::Files. Those hooks outlive the engine, so a test that sets one
 * must clear it before it expects normal file access again.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>

#include "common/DataFixture.h"
#include "engine/io/Files.h"
#include "engine/io/PreferenceStore.h"
#include "profile/PlayerProfileHelper.h"
#include "services/AnalyticManager.h"

using namespace Quellora;
using namespace std::chrono;
using testing_support::EngineInTempFolder;

namespace {
// The parts are added as plain durations to local midnight, with no time zone involved, so
// at(2024, 1, 31, 14, 5, 9, 600) is 14:05:09.6 on the wall clock.
LocalTimePoint at(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
    return LocalTimePoint{local_days{year(y) / month(mo) / day(d)}.time_since_epoch() + hours(h) + minutes(mi) +
                          seconds(s) + milliseconds(ms)};
}

// A profile driven by a clock the test sets.
struct Profile {
    // Declared first so that the engine exists before the constructor body asks for the helper's
    // instance.
    EngineInTempFolder env;
    // The 600 ms are there on purpose: a one-hour rental ends at 15:05:09.6, which shows whether
    // the written text drops the fraction.
    LocalTimePoint now = at(2024, 1, 31, 14, 5, 9, 600);
    // Not owned. start() fetches it again after a restart, so do not hold on to a copy, or to a
    // reference into playerData, across relaunch().
    PlayerProfileHelper* p = nullptr;
    Profile() { start(); }
    void start() {
        p = PlayerProfileHelper::Instance();
        // Must be set before the step below, because loading compares rental ends with this clock.
        // The lambda holds `this`, so a Profile must stay where it was built; a later change to
        // `now` takes effect at the next call.
        p->clock = [this] { return now; };
        env.eng->Step(1.0f / 60);  // Start loads the profile
    }
    // Quit and launch again on the same data folder.
    void relaunch() {
        // `now` is left as it is, so a test that moves the time first sees the relaunch happen at
        // that later time.
        env.restart();
        start();
    }
    std::string savePath() const { return env.dir.file("player_profile.sav"); }
};

// The copies of broken save files kept beside the save.
std::vector<std::string> keptAside(const Profile& f) {
    // Finding at position 0 is a prefix test. The live save lacks the ".bad" part and is not
    // matched, and whatever follows ".bad" is accepted.
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(f.env.dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("player_profile.sav.bad", 0) == 0) found.push_back(e.path().string());
    }
    // Directory iteration has no defined order.
    std::sort(found.begin(), found.end());
    return found;
}

// Clears the hook even when an ASSERT returns early from the test; otherwise a lambda that refers
// to dead locals would stay installed for the next test.
struct FaultGuard {
    ~FaultGuard() { engine::Files::faultHook = nullptr; }
};
}  // namespace

// Skin 1 can be used with an empty list of owned skins, so it needs no rental entry.
TEST(PlayerProfileHelper, FirstStartHasDefaults) {
    Profile f;
    ASSERT_NE(f.p->playerData, nullptr);
    EXPECT_EQ(f.p->GetStageId(), 1);
    EXPECT_TRUE(f.p->playerData->listOwnSkinId.empty());
    EXPECT_TRUE(f.p->isEnableSound());
    EXPECT_TRUE(f.p->isEnableMusic());
    EXPECT_EQ(f.p->CurrentSelectedSkin(), 1);
    EXPECT_EQ(f.p->SavedCurrentPlayerStage(), 0);
    EXPECT_TRUE(f.p->isAvaiableToSwitchSkin(1));
    EXPECT_FALSE(f.p->isAvaiableToSwitchSkin(2));
    EXPECT_EQ(f.p->savePath, f.savePath());
    // Loading a profile that is not there writes nothing; the file first appears with a save.
    EXPECT_FALSE(engine::Files::Exists(f.savePath()));
}

// Reading with -1 as the default tells a missing key from a stored 0, so these checks fail if a
// setter uses another key.
TEST(PlayerProfileHelper, PreferencePropertiesUseTheirKeysAndFlush) {
    Profile f;
    f.p->setIsEnableSound(false);
    f.p->setIsEnableMusic(false);
    f.p->setSavedCurrentPlayerStage(4);
    f.p->setCurrentSelectedSkin(3);
    EXPECT_EQ(engine::Engine::current().preferences().GetInt("pref_key_setting_sound", -1), 0);
    EXPECT_EQ(engine::Engine::current().preferences().GetInt("pref_key_setting_music", -1), 0);
    EXPECT_EQ(engine::Engine::current().preferences().GetInt("pref_key_player_stage", -1), 4);
    EXPECT_EQ(engine::Engine::current().preferences().GetInt("pref_key_selected_skin", -1), 3);
    // Only a stored 1 reads as on.
    engine::Engine::current().preferences().SetInt("pref_key_setting_sound", 2);
    EXPECT_FALSE(f.p->isEnableSound());
    f.p->setIsEnableSound(true);
    f.relaunch();
    EXPECT_TRUE(f.p->isEnableSound());
    EXPECT_FALSE(f.p->isEnableMusic());
    EXPECT_EQ(f.p->SavedCurrentPlayerStage(), 4);
}

// UnlockSkin selects the skin and saves by itself. From 14:05:09.6 the hour ends at 15:05:09.6,
// written as 15:05:09.
TEST(PlayerProfileHelper, RentalWritesTheEndTextAndSelectsTheSkin) {
    Profile f;
    f.p->UnlockSkin(4);
    EXPECT_EQ(f.p->CurrentSelectedSkin(), 4);
    // The bytes on disk: one compact line, no break, the fraction of a second dropped.
    EXPECT_EQ(testing_support::TempFolder::read(f.savePath()),
              R"({"stage_id":1,"listOwnSkinId":[{"skin_id":4,"availableToDate":"01/31/2024 15:05:09"}]})");
}

// The end text is 15:05:09: at that second the skin is still available, one second later it is
// not. Skin 6 was never rented.
TEST(PlayerProfileHelper, RentalLastsUntilItsEndSecondInclusive) {
    Profile f;
    f.p->UnlockSkin(5);
    f.now = at(2024, 1, 31, 15, 5, 9);
    EXPECT_TRUE(f.p->isAvaiableToSwitchSkin(5));
    f.now = at(2024, 1, 31, 15, 5, 10);
    EXPECT_FALSE(f.p->isAvaiableToSwitchSkin(5));
    EXPECT_TRUE(f.p->isAvaiableToSwitchSkin(1));
    EXPECT_FALSE(f.p->isAvaiableToSwitchSkin(6));
}

// The second rental of skin 2 at 14:50:00 rewrites its entry in place to 15:50:00. Skin 3 keeps
// its own end and the order of the list does not change.
TEST(PlayerProfileHelper, RentingAgainRestartsTheHourAndKeepsOneEntry) {
    Profile f;
    f.p->UnlockSkin(2);
    f.p->UnlockSkin(3);
    f.now = at(2024, 1, 31, 14, 50, 0);
    f.p->UnlockSkin(2);
    const auto& list = f.p->playerData->listOwnSkinId;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].skin_id, 2);
    EXPECT_EQ(list[0].availableToDate, "01/31/2024 15:50:00");
    EXPECT_EQ(list[1].skin_id, 3);
    EXPECT_EQ(list[1].availableToDate, "01/31/2024 15:05:09");
}

// The fallback belongs to start-up: at 16:00:00 the rental is 55 minutes over, yet the selection
// changes only with the relaunch.
TEST(PlayerProfileHelper, EndedRentalFallsBackToSkinOneAtStartUp) {
    Profile f;
    f.p->UnlockSkin(3);
    f.now = at(2024, 1, 31, 16, 0, 0);
    EXPECT_EQ(f.p->CurrentSelectedSkin(), 3);  // never taken back during a session
    f.relaunch();
    EXPECT_EQ(f.p->CurrentSelectedSkin(), 1);
    ASSERT_EQ(f.p->playerData->listOwnSkinId.size(), 1u);  // the ended entry stays
}

// The counterpart of the ended rental: 14:30:00 is before the end at 15:05:09, so start-up must
// leave the selection alone.
TEST(PlayerProfileHelper, RunningRentalSurvivesARestart) {
    Profile f;
    f.p->UnlockSkin(3);
    f.now = at(2024, 1, 31, 14, 30, 0);
    f.relaunch();
    EXPECT_EQ(f.p->CurrentSelectedSkin(), 3);
    EXPECT_TRUE(f.p->isAvaiableToSwitchSkin(3));
}

// Each entry fails for its own reason: wrong separators, no text, month 13, a day February lacks,
// hour 24.
TEST(PlayerProfileHelper, UnreadableDateCountsAsEnded) {
    Profile f;
    f.p->playerData->listOwnSkinId = {{2, "31.01.2024 15:05:09"},
                                      {2, ""},
                                      {2, "13/01/2024 15:05:09"},
                                      {2, "02/30/2024 10:00:00"},
                                      {2, "01/31/2024 24:00:00"}};
    EXPECT_FALSE(f.p->isAvaiableToSwitchSkin(2));
    // A valid entry behind five unreadable ones for the same skin is enough, so the check must not
    // stop at the first match.
    f.p->playerData->listOwnSkinId.push_back({2, "02/01/2024 00:00:00"});
    EXPECT_TRUE(f.p->isAvaiableToSwitchSkin(2));
}

TEST(PlayerProfileHelper, DateTextRoundTrips) {
    const auto t = at(2031, 12, 5, 7, 8, 9);
    EXPECT_EQ(PlayerProfileHelper::FormatDate(t), "12/05/2031 07:08:09");
    EXPECT_EQ(PlayerProfileHelper::ParseDate("12/05/2031 07:08:09"), t);
    EXPECT_EQ(PlayerProfileHelper::ParseDate("02/29/2024 23:59:59"), at(2024, 2, 29, 23, 59, 59));
    // 2023 is not a leap year. The parser gives no value instead of rolling over to March 1.
    EXPECT_FALSE(PlayerProfileHelper::ParseDate("02/29/2023 10:00:00").has_value());
}

// No explicit save is needed before the relaunch: SetStageId writes the file itself.
TEST(PlayerProfileHelper, StageIdIsSavedAndLoaded) {
    Profile f;
    f.p->SetStageId(9);
    f.relaunch();
    EXPECT_EQ(f.p->GetStageId(), 9);
}

TEST(PlayerProfileHelper, ASimulationKeepsTheProfileAndPreferencesInMemory) {
    EngineInTempFolder env(1, engine::DataStorage::Memory);
    auto* p = PlayerProfileHelper::Instance();
    env.eng->Step(1.0f / 60);
    p->SetStageId(7);
    p->setIsEnableMusic(false);
    // Loading again replaces the values in use, so the 7 below must have come from the storage and
    // not from the object.
    p->LoadProfile();
    EXPECT_EQ(p->GetStageId(), 7);  // read back from memory
    EXPECT_FALSE(p->isEnableMusic());
    for (const auto& e : std::filesystem::recursive_directory_iterator(env.dir.path()))
        EXPECT_TRUE(e.is_directory()) << e.path() << " reached the disk";
}

// An empty file counts as a new profile and stays where it is, unlike text that cannot be parsed,
// which is moved aside.
TEST(PlayerProfileHelper, EmptySaveFileLoadsAsNewProfile) {
    Profile f;
    f.env.dir.write("player_profile.sav", "");
    f.p->LoadProfile();
    EXPECT_EQ(f.p->GetStageId(), 1);
    EXPECT_TRUE(engine::Files::Exists(f.savePath()));
}

TEST(PlayerProfileHelper, UnparsableSaveFileIsKeptAsideAndTheGameGoesOn) {
    Profile f;
    f.env.dir.write("player_profile.sav", "{\"stage_id\":5,");
    engine::LogCapture log;
    f.p->LoadProfile();
    EXPECT_EQ(f.p->GetStageId(), 1);
    // The broken file is moved, not copied, which frees the save path for the next save.
    EXPECT_FALSE(engine::Files::Exists(f.savePath()));
    const auto aside = keptAside(f);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log.contains(aside[0]));
    EXPECT_EQ(testing_support::TempFolder::read(aside[0]), "{\"stage_id\":5,");
    // Saving works again once the broken text is aside, and it must not touch the kept copy.
    f.p->SetStageId(2);
    EXPECT_EQ(testing_support::TempFolder::read(f.savePath()), R"({"stage_id":2,"listOwnSkinId":[]})");
    EXPECT_EQ(testing_support::TempFolder::read(aside[0]), "{\"stage_id\":5,");
}

// Seven broken saves leave three copies, those with stage 5, 6 and 7. The contents are sorted and
// compared, so the test does not depend on how the copies are named.
TEST(PlayerProfileHelper, EachBrokenSaveIsKeptUnderItsOwnNameAndTheLastFewStay) {
    Profile f;
    for (int i = 1; i <= 7; ++i) {
        f.env.dir.write("player_profile.sav", "{\"stage_id\":" + std::to_string(i) + ",");
        f.p->LoadProfile();
    }
    std::vector<std::string> kept;
    for (const auto& path : keptAside(f)) kept.push_back(testing_support::TempFolder::read(path));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"{\"stage_id\":5,", "{\"stage_id\":6,", "{\"stage_id\":7,"}));
}

// A save that exists but cannot be opened may still be good, so the session plays on defaults and
// must not write them over it.
TEST(PlayerProfileHelper, SaveThatCannotBeReadIsNeverSavedOver) {
    Profile f;
    f.p->SetStageId(9);
    f.p->UnlockSkin(4);
    const std::string before = testing_support::TempFolder::read(f.savePath());
    {
        FaultGuard guard;
        const std::string save = f.savePath();
        // Only opening the save itself fails. Saves go through a temporary file, which could still
        // be written, so the old bytes survive only if the profile refuses to save.
        engine::Files::faultHook = [save](engine::Files::FileOp op, const std::string& p) {
            return op == engine::Files::FileOp::Open && p == save ? EMFILE : 0;
        };
        engine::LogCapture log;
        f.relaunch();
        EXPECT_TRUE(log.contains("Cannot read the save file"));
        EXPECT_EQ(f.p->GetStageId(), 1);
        f.p->SetStageId(2);
        f.p->UnlockSkin(6);
        EXPECT_EQ(testing_support::TempFolder::read(f.savePath()), before);
    }
    // The guard's block has ended, so this start can open the file and finds stage 9 and skin 4,
    // with nothing from the session on defaults.
    f.relaunch();
    EXPECT_EQ(f.p->GetStageId(), 9);
    ASSERT_EQ(f.p->playerData->listOwnSkinId.size(), 1u);
    EXPECT_EQ(f.p->playerData->listOwnSkinId[0].skin_id, 4);
}

// Opening a named pipe to read waits for a writer: the start must not.
TEST(PlayerProfileHelper, ANamedPipeAtTheSaveFileNeitherHangsTheStartNorIsTakenForASave) {
    Profile f;
    f.p->SetStageId(5);
    std::filesystem::remove(f.savePath());
    ASSERT_EQ(::mkfifo(f.savePath().c_str(), 0600), 0);
    engine::LogCapture log;
    // The start runs on another thread so that the test can give up after ten seconds instead of
    // hanging with it.
    auto started = std::async(std::launch::async, [&] { f.relaunch(); });
    // A future from std::async waits in its destructor, so returning from the test while the start
    // is stuck would hang too. Opening the pipe for writing and closing it ends the blocked read
    // first.
    if (started.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ::close(::open(f.savePath().c_str(), O_WRONLY));  // lets the stuck start go
        FAIL() << "the start hangs on the pipe";
    }
    started.get();
    EXPECT_EQ(f.p->GetStageId(), 1);
    EXPECT_TRUE(log.contains("Cannot read the save file (not a regular file)"));
}

TEST(PlayerProfileHelper, InvalidUtf8InADateKeepsTheStageAndEndsTheRental) {
    Profile f;
    // The literal is split after \xff because a hex escape takes every hex digit that follows, and
    // the 9 would become part of it.
    f.env.dir.write("player_profile.sav",
                    "{\"stage_id\":17,\"listOwnSkinId\":[{\"skin_id\":3,\"availableToDate\":\"01/31/2024 "
                    "15:05:\xff"
                    "9\"},{\"skin_id\":2,\"availableToDate\":\"02/01/2024 00:00:00\"}]}");
    f.relaunch();
    EXPECT_EQ(f.p->GetStageId(), 17);
    ASSERT_EQ(f.p->playerData->listOwnSkinId.size(), 2u);
    EXPECT_FALSE(f.p->isAvaiableToSwitchSkin(3));
    EXPECT_TRUE(f.p->isAvaiableToSwitchSkin(2));
    // What is written back is valid UTF-8 that reads again.
    f.p->SetStageId(18);
    f.relaunch();
    EXPECT_EQ(f.p->GetStageId(), 18);
}

// These dates are well formed but lie outside a signed 64-bit count of nanoseconds from 1970,
// which runs from September 1677 to 23:47:16 on April 11, 2262. Converting them unchecked would
// overflow into some other date.
TEST(PlayerProfileHelper, DatesTheClockCannotHoldCountAsEnded) {
    for (const char* text :
         {"01/01/2263 00:00:00", "12/31/9999 23:59:59", "09/20/1677 23:59:59", "01/01/0000 00:00:00"})
        EXPECT_FALSE(PlayerProfileHelper::ParseDate(text).has_value()) << text;
    EXPECT_TRUE(PlayerProfileHelper::ParseDate("04/11/2262 23:47:15").has_value());
    EXPECT_TRUE(PlayerProfileHelper::ParseDate("09/22/1677 00:12:44").has_value());
    Profile f;
    f.p->UnlockSkin(3);
    // Set by hand because UnlockSkin only writes an end one hour ahead. The year 2300 is far in
    // the future, yet the rental counts as ended.
    f.p->playerData->listOwnSkinId[0].availableToDate = "06/01/2300 00:00:00";
    f.p->SaveProfile();
    f.relaunch();
    EXPECT_FALSE(f.p->isAvaiableToSwitchSkin(3));
    EXPECT_EQ(f.p->CurrentSelectedSkin(), 1);
}

TEST(PlayerProfileHelper, ReadOnlyOrFullDataFolderLogsAndPlaysOn) {
    using Op = engine::Files::FileOp;
    // The first case fails when the new file is opened, the second only when its data is flushed,
    // after the writing itself has worked.
    for (const auto& [failing, error] : std::vector<std::pair<Op, int>>{{Op::Open, EROFS}, {Op::Sync, ENOSPC}}) {
        Profile f;
        f.p->SetStageId(3);
        FaultGuard guard;
        const std::string save = f.savePath();
        // The save path is spared, so the fault hits the temporary file and the preferences but
        // never the reading of the save.
        engine::Files::faultHook = [&, failing = failing, error = error](Op op, const std::string& p) {
            return op == failing && p != save ? error : 0;
        };
        engine::LogCapture log;
        f.p->SetStageId(4);
        f.p->setIsEnableMusic(false);
        EXPECT_TRUE(log.contains("Cannot save the player profile")) << error;
        EXPECT_EQ(f.p->GetStageId(), 4);
        EXPECT_FALSE(f.p->isEnableMusic());
        // From here on writing would work again, yet the relaunch finds stage 3 and music on: the
        // failed changes lived in memory only.
        engine::Files::faultHook = nullptr;
        f.relaunch();
        EXPECT_EQ(f.p->GetStageId(), 3) << error;
        EXPECT_TRUE(f.p->isEnableMusic()) << error;
    }
}

TEST(PlayerProfileHelper, StaleTemporaryFilesAreRemovedAtStart) {
    Profile f;
    // Left by writes that a crash cut short; the process that made them is gone.
    const auto stale = f.env.dir.write("player_profile.sav.tmp99999999_0", "{\"stage_id\":4");
    // Same ending but another file's name: the clean-up must go by the save's own name, not by the
    // temporary suffix alone.
    const auto other = f.env.dir.write("notes.tmp99999999_0", "not ours");
    f.relaunch();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(PlayerProfileHelper, SaveInterruptedBeforeTheRenameKeepsTheOldFile) {
    Profile f;
    f.p->SetStageId(3);
    const std::string before = testing_support::TempFolder::read(f.savePath());
    engine::Files::beforeRenameHook = [](const std::string& temp) {
        // Leave the new file half-written, as a crash would.
        std::filesystem::resize_file(temp, 5);
        // Returning false stops the write before the rename, so the cut-off file never takes the
        // place of the save.
        return false;
    };
    f.p->SetStageId(4);
    engine::Files::beforeRenameHook = nullptr;
    EXPECT_EQ(testing_support::TempFolder::read(f.savePath()), before);
    f.relaunch();
    EXPECT_EQ(f.p->GetStageId(), 3);
}

// Halves go to the even neighbour: 625 steps make 12.5 s and report 12, 675 make 13.5 s and report
// 14. 26 steps make 0.52 s, which is no tie and gives 1.
TEST(PlayerProfileHelper, SessionLengthIsReportedAtQuitRoundedHalfToEven) {
    struct Case {
        int fixedSteps;  // 0.02 s each
        const char* reported;
    };
    for (const Case& c : std::vector<Case>{{625, "12"}, {675, "14"}, {0, "0"}, {26, "1"}}) {
        Profile f;
        // Starts the count at zero whatever the start-up step has added.
        f.p->TimeOpenApp = 0;
        for (int i = 0; i < c.fixedSteps; ++i) f.p->FixedUpdate();
        f.p->OnApplicationQuit();
        const auto& events = AnalyticManager::Instance()->sentEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "Time_Play");
        ASSERT_EQ(events[0].params.size(), 1u);
        EXPECT_EQ(events[0].params[0].first, "session_lenght");
        EXPECT_EQ(std::get<std::string>(events[0].params[0].second), c.reported) << c.fixedSteps;
    }
    EXPECT_EQ(PlayerProfileHelper::RoundHalfEvenText(12.5f), "12");
    EXPECT_EQ(PlayerProfileHelper::RoundHalfEvenText(13.5f), "14");
    EXPECT_EQ(PlayerProfileHelper::RoundHalfEvenText(13.49f), "13");
}

TEST(PlayerProfileHelper, SessionClockStopsWhilePaused) {
    Profile f;
    const float before = f.p->TimeOpenApp;
    // At scale 0 frames still run but the session clock must not move.
    engine::Time::setTimeScale(0);
    f.env.eng->Run(60, 1.0f / 60);
    EXPECT_EQ(f.p->TimeOpenApp, before);
    engine::Time::setTimeScale(1);
    f.env.eng->Run(60, 1.0f / 60);
    // 60 frames of 1/60 s are one second, counted in fixed steps of 0.02 s. One step more or less
    // may fall into the run, hence the tolerance of 0.03.
    EXPECT_NEAR(f.p->TimeOpenApp, before + 1.0f, 0.03f);
}

// Here the engine's own quit triggers the report, where the rounding test calls OnApplicationQuit
// directly. The start-up step adds too little to move 3 s off "3".
TEST(PlayerProfileHelper, QuittingTheEngineSendsTheSessionLength) {
    Profile f;
    f.env.eng->RunFor(3.0f, 1.0f / 60);
    f.env.eng->Quit();
    const auto& events = AnalyticManager::Instance()->sentEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, AnalyticManager::Event_Time_Play);
    EXPECT_EQ(std::get<std::string>(events[0].params[0].second), "3");
}
