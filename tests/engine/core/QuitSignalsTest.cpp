/*
 * Forks a child that takes one SIGTERM as a request to quit and then blocks, and checks from the
 * parent that another SIGTERM kills it, with a pipe to tell when the first was handled.
 */
#include "engine/core/QuitSignals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "common/TempFolder.h"

// In a child of its own: the handlers are process-wide.
TEST(QuitSignals, TheFirstAsksTheLoopToQuitAndASecondEndsAStuckGame) {
    testing_support::TempFolder dir;
    const std::string pipe = dir.file("stuck");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        engine::QuitSignals::Install();
        std::raise(SIGTERM);
        if (!engine::QuitSignals::Requested()) _exit(3);
        (void)!::write(ready[1], "x", 1);
        // Stuck for good: a blocking open of a pipe nobody writes to.
        ::open(pipe.c_str(), O_RDONLY);
        // Reached only if the open returns; a plain exit then fails the WIFSIGNALED check.
        _exit(4);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the first signal was taken as a request";
    // The byte is sent before the open, so this pause gives the child time to block in it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(child, SIGTERM);
    int status = 0;
    bool ended = false;
    // Polls for about five seconds at most, so a child that survives cannot hang the test.
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the second signal did not end the stuck game";
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    ::close(ready[0]);
    ::close(ready[1]);
}
