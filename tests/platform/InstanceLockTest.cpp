// The instance lock: one holder at a time among the starts (each start opens the lock file
// on its own, as two processes do), a bounded wait, and a lock file that is not a plain
// private file of the user's is never used.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/InstanceLock.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using EAcquire = CInstanceLock::EAcquire;

TEST(InstanceLock, OneStartHoldsItAtATimeAndAnotherWaitsForItWithinItsBound) {
    test::CTempDir dir;
    std::string strPath = dir.File("editor.socket.lock");
    CInstanceLock first(strPath);
    CInstanceLock second(strPath);
    ASSERT_EQ(first.Acquire(0), EAcquire::Held);
    struct stat st {};
    ASSERT_EQ(lstat(strPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(second.Acquire(0), EAcquire::TakenByOther);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(second.Acquire(200), EAcquire::TakenByOther);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_FALSE(second.IsHeld());

    // Released while (or before) the other waits: the waiting one gets it.
    std::thread releaser([&] { first.Release(); });
    EXPECT_EQ(second.Acquire(60000), EAcquire::Held);
    releaser.join();
    EXPECT_EQ(first.Acquire(0), EAcquire::TakenByOther);
    second.Release();
    EXPECT_EQ(first.Acquire(0), EAcquire::Held);
}

TEST(InstanceLock, ALinkAFolderOrAFileOthersMayOpenIsNeverUsed) {
    test::CTempDir dir;
    std::string strTarget = dir.File("target");
    test::WriteFile(strTarget, test::Bytes{'p'});
    ASSERT_EQ(chmod(strTarget.c_str(), 0600), 0);
    std::string strLink = dir.File("link.lock");
    ASSERT_EQ(symlink(strTarget.c_str(), strLink.c_str()), 0);
    std::string strFolder = dir.File("folder.lock");
    ASSERT_EQ(mkdir(strFolder.c_str(), 0700), 0);
    std::string strOpen = dir.File("open.lock");
    test::WriteFile(strOpen, {});
    ASSERT_EQ(chmod(strOpen.c_str(), 0644), 0);
    for (const std::string& strPath : {strLink, strFolder, strOpen}) {
        CInstanceLock lock(strPath);
        EXPECT_EQ(lock.Acquire(0), EAcquire::Unusable) << strPath;
        EXPECT_FALSE(lock.IsHeld());
    }
    std::ifstream in(strTarget);
    std::string strText;
    in >> strText;
    EXPECT_EQ(strText, "p");
}

} // namespace
} // namespace mirelo
