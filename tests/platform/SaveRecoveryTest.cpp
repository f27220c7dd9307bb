// The start's clearing up of what saves of dead processes left, on records made by hand as the
// saves write them: a temporary removed only when it is one of the program's, a damaged record
// of a copy neither crashing the start nor costing the saved sound, and the folder of a live
// process left alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "platform/SaveRecovery.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

void WriteText(const std::string& strPath, const std::string& strText) {
    test::WriteFile(strPath, Bytes(strText.begin(), strText.end()));
}

TEST(SaveRecovery, ClearsDeadFoldersOnlyAndNeverRemovesWhatIsNotATemporary) {
    test::CTempDir dir;
    std::string strState = dir.File("state");
    std::string strSaves = strState + "/mirelo/saves";
    std::string strDead = strSaves + "/99999-00000000000000ab";
    std::string strLive = strSaves + "/99998-00000000000000cd";
    fs::create_directories(strDead);
    fs::create_directories(strLive);
    fs::permissions(strState, fs::perms::owner_all);
    fs::permissions(strState + "/mirelo", fs::perms::owner_all);
    // A folder name with a line break and a "%", written as the records write them.
    std::string strFiles = dir.File("a %\nb");
    fs::create_directories(strFiles);
    const std::string strEscaped = dir.File("a %25%0Ab");
    test::WriteFile(strFiles + "/.mirelo-abcDEF.tmp", Bytes{1});
    test::WriteFile(strFiles + "/.mirelo-kept01.tmp", Bytes{2});
    test::WriteFile(strFiles + "/precious.wav", Bytes{3});
    test::WriteFile(strFiles + "/.mirelo-live01.tmp", Bytes{4});
    test::WriteFile(strDead + "/lock", {});
    WriteText(strDead + "/0.tmp", "temp " + strEscaped + "/.mirelo-abcDEF.tmp\n");
    WriteText(strDead + "/1.tmp", "temp " + strEscaped + "/precious.wav\n");
    WriteText(strDead + "/2.tmp", "temp " + strEscaped + "/.mirelo-kept01.tmp\n");
    WriteText(strDead + "/2.copy",
              "target %ZZ\ntemp " + strEscaped +
                  "/.mirelo-kept01.tmp\nsize 99999999999999999999999\ntarget-id 1 2\ntemp-id 3");
    test::WriteFile(strLive + "/lock", {});
    WriteText(strLive + "/0.tmp", "temp " + strEscaped + "/.mirelo-live01.tmp\n");
    int fdLive = open((strLive + "/lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fdLive, 0);
    ASSERT_EQ(flock(fdLive, LOCK_EX), 0);

    std::vector<CInterruptedSave> aSaves = FinishInterruptedSaves(strState + "/mirelo");
    ASSERT_EQ(aSaves.size(), 1u);
    EXPECT_FALSE(aSaves[0].bFinished);
    EXPECT_EQ(aSaves[0].strTemp, strFiles + "/.mirelo-kept01.tmp");
    EXPECT_FALSE(fs::exists(strFiles + "/.mirelo-abcDEF.tmp"));
    EXPECT_EQ(test::ReadFile(strFiles + "/.mirelo-kept01.tmp"), Bytes{2});
    EXPECT_EQ(test::ReadFile(strFiles + "/precious.wav"), Bytes{3});
    EXPECT_FALSE(fs::exists(strDead));
    EXPECT_EQ(test::ReadFile(strFiles + "/.mirelo-live01.tmp"), Bytes{4});
    EXPECT_TRUE(fs::exists(strLive + "/0.tmp"));

    // Once the process is gone, its temporary goes at the next start.
    close(fdLive);
    EXPECT_TRUE(FinishInterruptedSaves(strState + "/mirelo").empty());
    EXPECT_FALSE(fs::exists(strFiles + "/.mirelo-live01.tmp"));
    EXPECT_FALSE(fs::exists(strSaves));
}

} // namespace
} // namespace mirelo
