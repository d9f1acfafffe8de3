/*
 * Drives TimerCounter by fixed steps and checks when it ends, what it reports and what it logs. A
 * start call sets the length and the callbacks and puts the timer in RUN; fixed steps then use up
 * the time, and the step that goes past the length stops the timer, calls back and logs the
 * length, in that order. The fixed step is 0.02 s, so 50 steps make a second. Most tests use
 * frames of exactly one step, and those with 1/60 s frames show that the frame rate does not
 * change the result.
 */
#include "frame/TimerCounter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

namespace {

using State = CustomUtils::TimerCounter::CounterState;

// An ordinary end logs this at Error level, so the tests look for it there.
const std::string kEnd60 = ">>> End timmer : maxTimer = 60";

class TimerCounter : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        // The game object owns the component, so this plain pointer holds for as long as the test
        // leaves the object alone.
        timer = engine::GameObject::Create("timer")->AddComponent<CustomUtils::TimerCounter>();
    }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    // One frame of exactly one fixed step.
    void steps(int n) { eng.Run(n, engine::Time::fixedDeltaTime()); }
    engine::Engine eng;
    engine::LogCapture log;
    CustomUtils::TimerCounter* timer = nullptr;
};

TEST_F(TimerCounter, SixtySecondsEndOnTheFirstStepPastSixtyThenLogs) {
    int ends = 0;
    timer->StartTimer(60, [&] {
        ++ends;
        engine::Log::Info("callback");
    });
    EXPECT_EQ(timer->CurrentState(), State::RUN);
    steps(3000);  // 60 s of fixed-step time: not past it yet
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(timer->CurrentState(), State::RUN);
    // Step 3001 brings the time to 60.02 s, the first value past the length.
    steps(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(timer->CurrentState(), State::STOP);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    // The callback's own line comes first, because the end line is written after the callback has
    // returned.
    EXPECT_EQ(entries[0].message, "callback");
    EXPECT_EQ(entries[1].level, engine::LogLevel::Error);
    EXPECT_EQ(entries[1].message, kEnd60);
    steps(200);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(timer->CurrentState(), State::STOP);
    EXPECT_EQ(timer->timeLeft(), 60.0f) << "a stopped timer holds its full length";
}

TEST_F(TimerCounter, AtSixtyFramesASecondItEndsJustPastSixtySeconds) {
    int ends = 0;
    timer->StartTimer(60, [&] { ++ends; });
    eng.RunFor(60, 1.0f / 60);
    EXPECT_EQ(ends, 0);
    eng.Run(2, 1.0f / 60);  // the step at 60.02 s falls in these frames
    EXPECT_EQ(ends, 1);
}

TEST_F(TimerCounter, FollowsTheTimeScale) {
    int ends = 0;
    timer->StartTimer(60, [&] { ++ends; });
    engine::Time::setTimeScale(0);
    // With a time scale of 0 these 120 s of frames take nothing off the countdown.
    eng.RunFor(120, 1.0f / 60);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(timer->timeLeft(), 60.0f);
    engine::Time::setTimeScale(2);
    // At double speed 29.9 s of frames are 59.8 s for the timer, still short of 60; the next 0.2 s
    // bring it to 60.2 s.
    eng.RunFor(29.9f, 1.0f / 60);
    EXPECT_EQ(ends, 0);
    eng.RunFor(0.2f, 1.0f / 60);
    EXPECT_EQ(ends, 1);
}

TEST_F(TimerCounter, LogShowsTheLengthSetByTheCallback) {
    int ends = 0;
    // Restarts the timer from inside its own end callback. The timer must already be stopped
    // before the call, or stopping it afterwards would undo the restart.
    timer->StartTimer(0.1f, [&] {
        if (++ends == 1) timer->StartTimer(1.5f, [&] { ++ends; });
    });
    // 0.1 s is five steps, and the sixth goes past it.
    steps(6);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(timer->CurrentState(), State::RUN);
    EXPECT_EQ(log.count(engine::LogLevel::Error, ">>> End timmer : maxTimer = 1.5"), 1);
    // 1.5 s is 75 steps, so the 76th ends the second countdown. Its callback just counts, and the
    // same length is logged again.
    steps(76);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(log.count(engine::LogLevel::Error, ">>> End timmer : maxTimer = 1.5"), 2);
}

TEST_F(TimerCounter, StopPauseAndContinue) {
    int ends = 0;
    timer->StartTimer(1, [&] { ++ends; });
    steps(10);
    timer->StopTimer();
    // 0.2 s were used before the stop; these 2 s would have finished the countdown had it still
    // been running.
    steps(100);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(log.entries().size(), 0u) << "a stopped timer neither calls back nor logs";

    timer->PauseTimer();  // only from RUN
    EXPECT_EQ(timer->CurrentState(), State::STOP);
    timer->ContinueTimer();  // only from PAUSE
    EXPECT_EQ(timer->CurrentState(), State::STOP);

    // A new start takes the full second again, not the 0.8 s that were left.
    timer->StartTimer(1, [&] { ++ends; });
    timer->ContinueTimer();
    EXPECT_EQ(timer->CurrentState(), State::RUN);
    steps(25);
    timer->PauseTimer();
    EXPECT_EQ(timer->CurrentState(), State::PAUSE);
    // Ten seconds in PAUSE take nothing off. The 25 steps before and the 25 after add up to
    // exactly 1 s, so one more step is needed to end.
    steps(500);
    EXPECT_EQ(ends, 0);
    EXPECT_FLOAT_EQ(timer->timeLeft(), 0.5f);
    timer->ContinueTimer();
    steps(25);
    EXPECT_EQ(ends, 0);
    steps(1);
    EXPECT_EQ(ends, 1);
}

TEST_F(TimerCounter, ProgressRisesOncePerStepThenEnds) {
    std::vector<float> seen;
    int ends = 0;
    timer->StartTimerUpdatePercentage(
        10, [&] { ++ends; }, [&](float p) { seen.push_back(p); });
    // 10 s is 500 steps, and the ending step reports as well, with a progress of 501 / 500 =
    // 1.002.
    steps(501);
    ASSERT_EQ(seen.size(), 501u);
    EXPECT_NEAR(seen.front(), 0.002f, 1e-6f);
    for (size_t i = 1; i < seen.size(); ++i) ASSERT_GT(seen[i], seen[i - 1]);
    EXPECT_NEAR(seen[499], 1.0f, 1e-5f);
    EXPECT_GT(seen.back(), 1.0f);
    EXPECT_EQ(ends, 1);
    steps(10);
    EXPECT_EQ(seen.size(), 501u);
}

TEST_F(TimerCounter, ReportsEverySecondWithTheTimeLeft) {
    std::vector<int> secs;
    int ends = 0;
    // Fresh timer: the last report stands at 0, so the first step reports at once.
    timer->StartTimerUpdateSeconds(
        3, [&] { ++ends; }, [&](int s) { secs.push_back(s); });
    steps(1);
    EXPECT_EQ(secs, (std::vector<int>{3}));
    // Step 151 ends the 3 s, and the timer then stands stopped for the last 50 steps.
    steps(200);
    // The countdown ends at -0.02 s, less than a second after the last report.
    EXPECT_EQ(secs, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ends, 1);

    // After standing stopped, the last report is the old length: the next report waits a second.
    secs.clear();
    timer->StartTimerUpdateSeconds(
        3, [&] { ++ends; }, [&](int s) { secs.push_back(s); });
    steps(50);
    EXPECT_TRUE(secs.empty());
    // After 50 steps about 2 s are left, not yet more than a second below 3. This step makes it
    // 1.98, which is reported as 2.
    steps(1);
    EXPECT_EQ(secs, (std::vector<int>{2}));
}

TEST_F(TimerCounter, ZeroOrBadLengthsEndAtTheNextStep) {
    int ends = 0;
    std::vector<float> seen;
    timer->StartTimerUpdatePercentage(
        0, [&] { ++ends; }, [&](float p) { seen.push_back(p); });
    steps(1);
    EXPECT_EQ(ends, 1);
    // There is no length to divide by, so progress is reported as a full 1.
    EXPECT_EQ(seen, (std::vector<float>{1.0f}));
    EXPECT_EQ(log.count(engine::LogLevel::Error, ">>> End timmer : maxTimer = 0"), 1);

    // NaN fails every ordered comparison, so a plain check for time run out would never be true.
    // The timer logs the bad length and still ends at the next step.
    timer->StartTimer(std::nanf(""), [&] { ++ends; });
    EXPECT_TRUE(log.contains("TimerCounter: a countdown of nan s can't run"));
    steps(1);
    EXPECT_EQ(ends, 2);
}

TEST_F(TimerCounter, EndLineWritesTheLengthAsAPlainDecimal) {
    for (auto [length, text] : {std::pair{-1e7f, "-10000000"}, std::pair{-0.25f, "-0.25"}}) {
        // A null callback is allowed. Default stream formatting would write the first length as
        // -1e+07, which the expected text rules out.
        timer->StartTimer(length, nullptr);
        steps(1);
        EXPECT_EQ(log.count(engine::LogLevel::Error, std::string(">>> End timmer : maxTimer = ") + text), 1) << text;
    }
}

TEST_F(TimerCounter, ThrowingCallbackIsLoggedAndTheTimerStops) {
    timer->StartTimer(0.01f, [] { throw std::runtime_error("end failed"); });
    // The first step ends the countdown and throws; the second shows that the frame loop goes on.
    steps(2);
    EXPECT_EQ(timer->CurrentState(), State::STOP);
    EXPECT_TRUE(log.contains("end failed"));
}

TEST_F(TimerCounter, EnumValues) {
    // The numbers themselves are checked, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int32_t>(State::RUN), 0);
    EXPECT_EQ(static_cast<int32_t>(State::STOP), 1);
    EXPECT_EQ(static_cast<int32_t>(State::PAUSE), 2);
    EXPECT_EQ(CustomUtils::TimerCounter().CurrentState(), State::STOP);
}

}  // namespace
