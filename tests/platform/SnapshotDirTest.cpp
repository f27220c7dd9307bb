#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SnapshotDir.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

TEST(SnapshotDir, DefaultRootFollowsXdgStateHome) {
    const char* pszOld = std::getenv("XDG_STATE_HOME");
    std::string strOld = pszOld ? pszOld : "";
    setenv("XDG_STATE_HOME", "/some/state", 1);
    EXPECT_EQ(CSnapshotDir::DefaultRoot(), "/some/state/mirelo");
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(CSnapshotDir::DefaultRoot(), "/home/u/.local/state/mirelo");
    if (pszOld) {
        setenv("XDG_STATE_HOME", strOld.c_str(), 1);
    }
}

TEST(SnapshotDir, CreatesAPrivateFolder) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/state/mirelo";
    CSnapshotDir snap(strRoot);
    EXPECT_EQ(snap.GetSnapshotPath("undo$$$.wav"), strRoot + "/undo$$$.wav");
    struct stat st {};
    ASSERT_EQ(stat(strRoot.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(snap.GetSnapshotPath("undo$$$.wav"), strRoot + "/undo$$$.wav") << "stays the same";
}

TEST(SnapshotDir, TwoHoldersNeverShareAFolder) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/mirelo";
    CSnapshotDir first(strRoot);
    CSnapshotDir second(strRoot);
    std::string a = first.GetSnapshotPath("undo$$$.wav");
    std::string b = second.GetSnapshotPath("undo$$$.wav");
    EXPECT_EQ(a, strRoot + "/undo$$$.wav");
    EXPECT_EQ(b, strRoot + "/1/undo$$$.wav");

    // Another process sees both folders taken and claims the next one.
    int nChild = test::RunInChild(
        [&] {
            CSnapshotDir third(strRoot);
            return third.GetSnapshotPath("undo$$$.wav") == strRoot + "/2/undo$$$.wav" ? 0 : 1;
        },
        false);
    EXPECT_EQ(nChild, 0);
}

TEST(SnapshotDir, AFolderThatCannotBeMadeGivesThePathThatWillFail) {
    test::CTempDir dir;
    test::WriteFile(dir.File("plainfile"), {1});
    std::string strRoot = dir.File("plainfile") + "/mirelo";
    CSnapshotDir snap(strRoot);
    EXPECT_EQ(snap.GetSnapshotPath("undo$$$.wav"), strRoot + "/undo$$$.wav");
}

} // namespace
} // namespace mirelo
