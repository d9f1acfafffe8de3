/*
 * Drives coroutine routines through a real engine, one fixed frame at a time, and checks when they
 * resume and what ends them. A component starts a routine, which runs at once to its first wait;
 * later frames resume it when that wait is over. The routines report through pointers to counters
 * or a journal in the test, so progress can be read between frames. Log echo and time scale are
 * shared by later tests and are put back after use.
 */
#include "engine/time/Routine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

namespace {

struct Host : engine::Component {};

// The coroutine keeps the pointer, not the number, so the counter must outlive any frame that can
// resume it.
engine::Routine countFrames(int* counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame{};
        ++*counter;
    }
}

engine::Routine afterSeconds(float s, int* fired) {
    co_await engine::WaitForSeconds{s};
    ++*fired;
}

engine::Routine endOfFrame(std::vector<std::string>* journal) {
    journal->push_back("started");
    co_await engine::WaitForEndOfFrame{};
    journal->push_back("end of frame");
}

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    engine::Engine eng;
    Host* host = nullptr;
    const float dt = 1.0f / 60;
};

TEST_F(Scheduler, RunsToTheFirstWaitAtOnceThenOncePerFrame) {
    int n = 0;
    auto h = host->StartRoutine(countFrames(&n, 3));
    EXPECT_TRUE(h.running());
    EXPECT_EQ(n, 0);
    eng.Step(dt);
    EXPECT_EQ(n, 1);
    // Only two of these five frames find the routine alive; the other three must leave the count
    // at 3.
    eng.Run(5, dt);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(h.running());
}

TEST_F(Scheduler, WaitForSecondsCountsGameTime) {
    int fired = 0;
    host->StartRoutine(afterSeconds(0.5f, &fired));
    // 29 frames are about 0.483 s, just short of 0.5. The hundred frames at scale 0 add nothing,
    // so the single step after them is the 30th that counts.
    eng.Run(29, dt);
    EXPECT_EQ(fired, 0);
    engine::Time::setTimeScale(0);
    eng.Run(100, dt);
    EXPECT_EQ(fired, 0);
    engine::Time::setTimeScale(1);
    eng.Step(dt);
    EXPECT_EQ(fired, 1);
}

TEST_F(Scheduler, DestroyedHostNeverCallsBack) {
    int fired = 0;
    host->StartRoutine(afterSeconds(0.1f, &fired));
    engine::Destroy(&host->gameObject());
    // The wait would be over after about 6 frames, so 30 leave ample time for a wrong call to
    // show.
    eng.Run(30, dt);
    EXPECT_EQ(fired, 0);
}

TEST_F(Scheduler, DeactivatedHostStopsAndStaysStopped) {
    int n = 0;
    auto h = host->StartRoutine(countFrames(&n, 10));
    eng.Step(dt);
    ASSERT_EQ(n, 1);
    host->gameObject().SetActive(false);
    EXPECT_FALSE(h.running());
    host->gameObject().SetActive(true);
    eng.Run(5, dt);
    EXPECT_EQ(n, 1);
}

TEST_F(Scheduler, DisablingTheComponentAloneKeepsItRunning) {
    int n = 0;
    host->StartRoutine(countFrames(&n, 2));
    host->setEnabled(false);
    eng.Run(2, dt);
    EXPECT_EQ(n, 2);
}

TEST_F(Scheduler, InactiveHostRefusesWithALogLine) {
    engine::LogCapture log;
    int n = 0;
    host->gameObject().SetActive(false);
    auto h = host->StartRoutine(countFrames(&n, 1));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(
        log.count(engine::LogLevel::Error, "Routine couldn't be started because the game object 'host' is inactive!"),
        1);
}

TEST_F(Scheduler, StopRoutineEndsOnlyThatOne) {
    int a = 0, b = 0;
    auto ha = host->StartRoutine(countFrames(&a, 5));
    host->StartRoutine(countFrames(&b, 5));
    eng.Step(dt);
    host->StopRoutine(ha);
    // The first routine keeps the 1 from the frame before the stop, while the second goes on to 1
    // + 4 = 5.
    eng.Run(4, dt);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
}

TEST_F(Scheduler, EndOfFrameResumesInTheSameFrame) {
    std::vector<std::string> j;
    struct Starter : engine::Component {
        std::vector<std::string>* journal = nullptr;
        void Update() override {
            // Clearing the member afterwards makes this start happen once; the routine already
            // holds its own copy of the pointer.
            if (journal) StartRoutine(endOfFrame(journal));
            journal = nullptr;
        }
    };
    auto* s = engine::GameObject::Create("s")->AddComponent<Starter>();
    s->journal = &j;
    const int frame = engine::Time::frameCount();
    eng.Step(dt);
    EXPECT_EQ(j, (std::vector<std::string>{"started", "end of frame"}));
    EXPECT_EQ(engine::Time::frameCount(), frame + 1);
}

TEST_F(Scheduler, ErrorInsideARoutineIsLogged) {
    engine::LogCapture log;
    auto bad = []() -> engine::Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("bad routine");
    };
    host->StartRoutine(bad());
    // The first frame resumes the routine into the throw; the second shows that the error is
    // logged once and not again.
    eng.Run(2, dt);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Routine stopped by an error: bad routine"), 1);
}

}  // namespace
