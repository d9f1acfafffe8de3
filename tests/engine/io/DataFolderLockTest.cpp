#include "engine/io/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/TempFolder.h"

using engine::DataFolderLock;
using testing_support::TempFolder;

TEST(DataFolderLock, OneGameAtATimeHoldsAFolder) {
    TempFolder dir;
    std::string why;
    {
        DataFolderLock first = DataFolderLock::Acquire(dir.path(), why);
        ASSERT_TRUE(first.held()) << why;
        // A second game, here or in another process, is turned away while the first runs.
        DataFolderLock second = DataFolderLock::Acquire(dir.path(), why);
        EXPECT_EQ(second.outcome(), DataFolderLock::Outcome::HeldElsewhere);
        EXPECT_EQ(why, "the game is already running on " + dir.path());
        const pid_t child = ::fork();
        if (child == 0) {
            std::string childWhy;
            _exit(DataFolderLock::Acquire(dir.path(), childWhy).held() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    // The first one gone, however it ended, the folder is free again.
    EXPECT_TRUE(DataFolderLock::Acquire(dir.path(), why).held());

    // A first start's folder is made for it.
    EXPECT_TRUE(DataFolderLock::Acquire(dir.file("first/start"), why).held()) << why;
    // No folder to lock in: the game goes on without the lock rather than not at all.
    const std::string file = dir.write("not-a-folder", "");
    EXPECT_EQ(DataFolderLock::Acquire(file, why).outcome(), DataFolderLock::Outcome::Unavailable);
}
