// mirelo-cli's effects and reverse write OUT from the routine's pieces as they are made, with
// the frames around a range copied from IN: sounds of several pieces keep every chunk and give
// the reversed frames worked out here; a full disk, a folder OUT cannot be written to and an
// input cut short part way fail with the save's messages and leave nothing behind; and a whole
// sound is never held in memory (the peak resident size of the child, from the kernel).
#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/CliStrace.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

using test::kStrace;
using test::ReadText;
const char kNoSpace[] = "ディスクの空き容量が足りません。";
const char kNoPermission[] = "書き込む権限がありません。";
const char kChangedSinceRead[] = "読み込んだ後に元のファイルが変更されました。";

// 16-bit stereo frames [iFirst, iFirst + iCount) of data in the opposite order, in place.
Bytes ReversedRange(Bytes data, std::size_t iFirst, std::size_t iCount) {
    for (std::size_t i = 0; i < iCount / 2; ++i) {
        for (std::size_t b = 0; b < 4; ++b) {
            std::swap(data[4 * (iFirst + i) + b], data[4 * (iFirst + iCount - 1 - i) + b]);
        }
    }
    return data;
}

std::vector<std::string> Temporaries(const std::string& strFolder) {
    std::vector<std::string> aNames;
    for (const auto& entry : fs::directory_iterator(strFolder)) {
        if (entry.path().filename().string().starts_with(".mirelo-")) {
            aNames.push_back(entry.path().filename());
        }
    }
    return aNames;
}

struct CLiStreamed : ::testing::Test {
    test::CTempDir dir;
    std::string strState = dir.Path() + "/state";

    test::CRunResult Run(const std::vector<std::string>& aArgs) const {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), aArgs,
                                {"XDG_STATE_HOME=" + strState});
    }
};

const test::CMarks kMarks = {{2, 300000, 500001}, 1000, 100, 400000, 600001};

// 600,001 frames (2.4 MB, more than two pieces of a MiB) between a recorder's and a tagger's
// chunks, whole and in ranges across pieces, to another file, over IN, and over IN with a second
// link (copied in place): every chunk comes back byte for byte in its place; the reverse's frames
// are worked out here, an effect's are those the same command makes of the sound alone.
TEST_F(CLiStreamed, SoundsOfManyPiecesKeepEveryChunk) {
    const std::size_t iFrames = 600001;
    const Bytes data = test::PatternBytes(4 * iFrames, 11);
    const Bytes marked = test::MarkedWave(2, 44100, 16, data, kMarks);
    test::WriteFile(dir.File("plain.wav"), test::PcmWave(2, 44100, 16, data));
    struct CCase {
        const char* pszCommand;
        std::size_t iFirst;
        std::size_t iCount; // 0: the whole sound
    } aCases[] = {
        {"reverse", 0, 0},     {"reverse", 1, 600000}, {"reverse", 262143, 262146},
        {"echo", 0, 0},        {"echo", 5000, 500000}, {"tremolo", 0, 0},
        {"tremolo", 70000, 3}, {"vibrato", 0, 0},      {"vibrato", 262144, 300000},
        {"chorus", 0, 0},      {"voice", 0, 0},        {"voice", 1, 524288},
    };
    for (const CCase& c : aCases) {
        std::vector<std::string> aRange;
        if (c.iCount != 0) {
            aRange = {"--frames", std::to_string(c.iFirst) + ":" + std::to_string(c.iCount)};
        }
        std::string strName = std::string(c.pszCommand) + " " + std::to_string(c.iFirst) + ":" +
                              std::to_string(c.iCount);
        Bytes expectedData;
        if (std::string(c.pszCommand) == "reverse") {
            expectedData = ReversedRange(data, c.iFirst, c.iCount == 0 ? iFrames : c.iCount);
        } else {
            std::vector<std::string> aArgs = {c.pszCommand, dir.File("plain.wav"), "-o",
                                              dir.File("plain-out.wav")};
            aArgs.insert(aArgs.end(), aRange.begin(), aRange.end());
            auto plain = Run(aArgs);
            ASSERT_EQ(plain.nStatus, 0) << strName << plain.strErr;
            Bytes out = test::ReadFile(dir.File("plain-out.wav"));
            expectedData.assign(out.begin() + 44, out.end());
            ASSERT_EQ(expectedData.size(), data.size()) << strName;
        }
        const Bytes expected = test::MarkedWave(2, 44100, 16, expectedData, kMarks);
        for (const char* pszOut : {"out", "over IN", "over a linked IN"}) {
            SCOPED_TRACE(strName + ", " + pszOut);
            test::WriteFile(dir.File("in.wav"), marked);
            fs::remove(dir.File("link.wav"));
            std::string strOut = dir.File("out.wav");
            if (std::string(pszOut) != "out") {
                strOut = dir.File("in.wav");
            }
            if (std::string(pszOut) == "over a linked IN") {
                fs::create_hard_link(dir.File("in.wav"), dir.File("link.wav"));
            }
            std::vector<std::string> aArgs = {c.pszCommand, dir.File("in.wav"), "-o", strOut};
            aArgs.insert(aArgs.end(), aRange.begin(), aRange.end());
            auto r = Run(aArgs);
            ASSERT_EQ(r.nStatus, 0) << r.strErr;
            EXPECT_TRUE(test::ReadFile(strOut) == expected);
            EXPECT_TRUE(Temporaries(dir.Path()).empty());
        }
    }
}

// The commands whose output is written as it is made, each way it is written: the reverse's
// pieces in order, the echo's and vibrato's parts at their offsets, the tremolo's pieces
// changed in place; whole and in a range.
const std::vector<std::vector<std::string>> kStreamedRuns = {
    {"reverse"}, {"reverse", "--frames", "100:900000"}, {"echo"},
    {"tremolo"}, {"tremolo", "--frames", "100:900000"}, {"vibrato"},
    {"chorus"},  {"voice", "--frames", "100:900000"},
};

// A small file system that fills while OUT is written: the save's message, exit status 1, the
// old OUT as it was and no temporary. Needs root to mount it.
TEST_F(CLiStreamed, ADiskThatFillsLeavesNothing) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    }
    const std::string strDisk = dir.File("disk");
    fs::create_directory(strDisk);
    if (mount("tmpfs", strDisk.c_str(), "tmpfs", 0, "size=2m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    // 1,000,000 frames: 4 MB, twice the disk.
    test::WriteFile(dir.File("in.wav"),
                    test::PcmWave(2, 44100, 16, test::PatternBytes(4000000, 3)));
    const Bytes old = test::PcmWave(2, 44100, 16, test::PatternBytes(400, 4));
    const std::string strOut = strDisk + "/out.wav";
    for (const auto& run : kStreamedRuns) {
        SCOPED_TRACE(run[0] + (run.size() > 1 ? " " + run[2] : std::string()));
        test::WriteFile(strOut, old);
        std::vector<std::string> aArgs = {run[0], dir.File("in.wav"), "-o", strOut};
        aArgs.insert(aArgs.end(), run.begin() + 1, run.end());
        auto r = Run(aArgs);
        EXPECT_EQ(r.nStatus, 1) << r.strErr;
        EXPECT_NE(r.strErr.find(strOut + " に保存できませんでした。\n" + kNoSpace),
                  std::string::npos)
            << r.strErr;
        EXPECT_EQ(test::ReadFile(strOut), old);
        EXPECT_TRUE(Temporaries(strDisk).empty());
    }
    umount(strDisk.c_str());
}

// Writes of pieces refused by the kernel (strace fails with ENOSPC the first pwrite64 of every
// thread, or every pwrite64): the same message, and nothing left.
TEST_F(CLiStreamed, APieceThatCannotBeWrittenLeavesNothing) {
    if (access(kStrace, X_OK) != 0) {
        GTEST_SKIP() << "needs strace (scripts/deps installs it)";
    }
    test::WriteFile(dir.File("in.wav"),
                    test::PcmWave(2, 44100, 16, test::PatternBytes(4000000, 3)));
    for (const char* pszEffect : {"echo", "tremolo", "vibrato", "chorus", "voice"}) {
        for (const char* pszWhen : {"1", "1+"}) {
            SCOPED_TRACE(std::string(pszEffect) + " at writes " + pszWhen);
            auto r =
                test::RunProgram(kStrace,
                                 {"-f", "-o", "/dev/null", "-e",
                                  std::string("inject=pwrite64:error=ENOSPC:when=") + pszWhen,
                                  test::BuiltProgram("src/cli/mirelo-cli"), pszEffect,
                                  dir.File("in.wav"), "-o", dir.File("out.wav")},
                                 {"XDG_STATE_HOME=" + strState, "ASAN_OPTIONS=detect_leaks=0"});
            EXPECT_EQ(r.nStatus, 1) << r.strErr;
            EXPECT_NE(r.strErr.find(kNoSpace), std::string::npos) << r.strErr;
            EXPECT_FALSE(fs::exists(dir.File("out.wav")));
            EXPECT_TRUE(Temporaries(dir.Path()).empty());
        }
    }
}

// OUT in a folder the user may not write to: the permission message, nothing made. As root the
// program runs as another user (setpriv), who may read IN but not write the folder.
TEST_F(CLiStreamed, AFolderThatCannotBeWrittenToIsRefused) {
    const bool bRoot = geteuid() == 0;
    if (bRoot && access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs setpriv to run as another user";
    }
    const std::string strFolder = dir.File("locked");
    fs::create_directory(strFolder);
    test::WriteFile(dir.File("in.wav"),
                    test::PcmWave(2, 44100, 16, test::PatternBytes(4000000, 8)));
    chmod(dir.Path().c_str(), 0755);
    chmod(dir.File("in.wav").c_str(), 0644);
    chmod(strFolder.c_str(), 0555);
    fs::create_directory(strState);
    if (bRoot) {
        ASSERT_EQ(chown(strState.c_str(), 65534, 65534), 0);
    }
    for (const auto& run : kStreamedRuns) {
        SCOPED_TRACE(run[0] + (run.size() > 1 ? " " + run[2] : std::string()));
        std::vector<std::string> aArgs = {run[0], dir.File("in.wav"), "-o", strFolder + "/out.wav"};
        aArgs.insert(aArgs.end(), run.begin() + 1, run.end());
        test::CRunResult r;
        if (bRoot) {
            aArgs.insert(aArgs.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                         test::BuiltProgram("src/cli/mirelo-cli")});
            r = test::RunProgram("/usr/bin/setpriv", aArgs, {"XDG_STATE_HOME=" + strState});
        } else {
            r = Run(aArgs);
        }
        EXPECT_EQ(r.nStatus, 1) << r.strErr;
        EXPECT_NE(r.strErr.find(kNoPermission), std::string::npos) << r.strErr;
        EXPECT_TRUE(fs::is_empty(strFolder));
    }
    chmod(strFolder.c_str(), 0755);
}

// IN cut short by another program while the effect reads it: strace stops the program at its
// first piece written, the test cuts IN to a tenth and lets it go on. The save fails saying
// that IN changed, the old OUT stays and no temporary is left.
TEST_F(CLiStreamed, AnInputCutShortWhileReadFailsTheSave) {
    if (access(kStrace, X_OK) != 0) {
        GTEST_SKIP() << "needs strace (scripts/deps installs it)";
    }
    const Bytes old = test::PcmWave(2, 44100, 16, test::PatternBytes(400, 4));
    for (const char* pszEffect : {"echo", "tremolo", "vibrato", "voice"}) {
        SCOPED_TRACE(pszEffect);
        test::WriteFile(dir.File("in.wav"),
                        test::PcmWave(2, 44100, 16, test::PatternBytes(24000000, 5)));
        test::WriteFile(dir.File("out.wav"), old);
        const std::string strErr = dir.File("err.txt");
        const std::string strLog = dir.File(std::string(pszEffect) + ".log");
        const pid_t pid = test::StartCliStoppedAt(
            "pwrite64", {pszEffect, dir.File("in.wav"), "-o", dir.File("out.wav")}, strErr, strLog,
            strState);
        ASSERT_GE(pid, 0);
        bool bStopped = false;
        for (int n = 0; n < 12000 && !bStopped; ++n) {
            bStopped = ReadText(strLog).find("--- stopped by SIGSTOP ---") != std::string::npos;
            usleep(bStopped ? 0 : 10000);
        }
        ASSERT_TRUE(bStopped) << "the program never wrote a piece";
        // The program is strace's child; the thread that stopped may have ended since.
        pid_t cli = 0;
        std::istringstream(ReadText("/proc/" + std::to_string(pid) + "/task/" +
                                    std::to_string(pid) + "/children")) >>
            cli;
        ASSERT_NE(cli, 0);
        ASSERT_EQ(truncate(dir.File("in.wav").c_str(), 2400044), 0);
        // Each thread stops at its own first piece: the program is let go until it ends.
        int nStatus = 0;
        pid_t ended = 0;
        for (int n = 0; n < 12000 && ended == 0; ++n) {
            kill(cli, SIGCONT);
            ended = waitpid(pid, &nStatus, WNOHANG);
            usleep(10000);
        }
        ASSERT_EQ(ended, pid);
        ASSERT_TRUE(WIFEXITED(nStatus));
        EXPECT_EQ(WEXITSTATUS(nStatus), 1);
        EXPECT_NE(ReadText(strErr).find(kChangedSinceRead), std::string::npos) << ReadText(strErr);
        EXPECT_EQ(test::ReadFile(dir.File("out.wav")), old);
        EXPECT_TRUE(Temporaries(dir.Path()).empty());
    }
}

// The peak resident size of mirelo-cli running args, in KiB, as the kernel counts it for the
// child.
long PeakKiB(const std::vector<std::string>& aArgs, const std::string& strState) {
    std::string strCli = test::BuiltProgram("src/cli/mirelo-cli");
    std::vector<std::string> aCopy = aArgs;
    std::vector<char*> argv = {strCli.data()};
    for (std::string& s : aCopy) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open("/dev/null", O_WRONLY);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("XDG_STATE_HOME", strState.c_str(), 1);
        execv(strCli.c_str(), argv.data());
        _exit(127);
    }
    int nStatus = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &nStatus, 0, &usage) != pid || !WIFEXITED(nStatus) ||
        WEXITSTATUS(nStatus) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// A 100 MB sound through each way of writing: the run's peak resident size lies less than a
// quarter of the sound above that of the same command on a sound of a second, so no block of
// the sound's size was filled (one would add all of its 100 MB).
TEST_F(CLiStreamed, AWholeSoundIsNeverHeldInMemory) {
    const std::size_t iBytes = 100000000;
    test::WriteFile(dir.File("big.wav"),
                    test::PcmWave(2, 44100, 16, test::PatternBytes(iBytes, 9)));
    test::WriteFile(dir.File("small.wav"),
                    test::PcmWave(2, 44100, 16, test::PatternBytes(176400, 9)));
    for (const char* pszCommand : {"reverse", "echo", "tremolo", "vibrato"}) {
        SCOPED_TRACE(pszCommand);
        long nSmall =
            PeakKiB({pszCommand, dir.File("small.wav"), "-o", dir.File("out.wav")}, strState);
        long nBig = PeakKiB({pszCommand, dir.File("big.wav"), "-o", dir.File("out.wav")}, strState);
        ASSERT_GT(nSmall, 0);
        ASSERT_GT(nBig, 0);
        EXPECT_LT(nBig - nSmall, static_cast<long>(iBytes / 4 / 1024))
            << nBig << " KiB against " << nSmall << " KiB";
    }
}

} // namespace
} // namespace mirelo
