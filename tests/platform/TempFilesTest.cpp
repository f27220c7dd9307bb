// A save interrupted by a signal: with the handlers installed the program still ends by that
// signal but leaves no temporary beside the file it was saving, which keeps its old contents;
// without them the hidden temporary stays, which is the fault the handlers mend.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/RiffFile.h"
#include "platform/TempFiles.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo::test {
namespace {

struct CSignalCase {
    const char* pszName;
    int nSignal;
    bool bHandlers;
    CRiffFile::EMode eMode;
    int nFilesLeft; // in the folder after the program ended
};

const CSignalCase kSignalCases[] = {
    {"TermDuringASave", SIGTERM, true, CRiffFile::EMode::Create, 1},
    {"CtrlCDuringASave", SIGINT, true, CRiffFile::EMode::Create, 1},
    {"HangUpDuringASnapshot", SIGHUP, true, CRiffFile::EMode::CreateScratch, 1},
    {"TermWithoutTheHandlers", SIGTERM, false, CRiffFile::EMode::Create, 2},
};

class TempFilesOnSignal : public ::testing::TestWithParam<CSignalCase> {};

TEST_P(TempFilesOnSignal, TheTemporaryGoesAndTheSignalEndsTheProgram) {
    const CSignalCase& c = GetParam();
    CTempDir dir;
    const std::string strPath = dir.File("a.wav");
    WriteFile(strPath, Bytes{1, 2, 3});
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (c.bHandlers) {
            RemoveTempFilesOnSignals();
        }
        CRiffFile f;
        if (!f.Open(strPath, c.eMode) || f.Write("part", 4) != 4) {
            _exit(3);
        }
        raise(c.nSignal);
        _exit(4);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(nStatus)) << "exit " << WEXITSTATUS(nStatus);
    EXPECT_EQ(WTERMSIG(nStatus), c.nSignal);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), c.nFilesLeft);
    EXPECT_EQ(ReadFile(strPath), (Bytes{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Signals, TempFilesOnSignal, ::testing::ValuesIn(kSignalCases),
                         [](const auto& paramInfo) {
                             return std::string(paramInfo.param.pszName);
                         });

// A program started with a signal ignored (nohup) keeps ignoring it.
TEST(TempFiles, AnIgnoredSignalStaysIgnored) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGHUP, SIG_IGN);
        RemoveTempFilesOnSignals();
        raise(SIGHUP);
        _exit(0);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}

// A finished save leaves nothing for a later signal to remove: the slot is given back.
TEST(TempFiles, AFinishedSaveIsForgotten) {
    CTempDir dir;
    for (int n = 0; n < 40; ++n) {
        CRiffFile f;
        ASSERT_TRUE(f.Open(dir.File("b.wav"), CRiffFile::EMode::Create));
        ASSERT_TRUE(f.Close());
    }
    // All sixteen slots are free again, or this one would not be held.
    int nSlot = RegisterTempFile(dir.File("c.tmp"));
    EXPECT_GE(nSlot, 0);
    ForgetTempFile(nSlot);
}

} // namespace
} // namespace mirelo::test
