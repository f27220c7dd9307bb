// mirelo-cli's saves under faults: killed or signalled at chosen system calls (strace injects
// the signal, so the point is the same every run), run by several processes on one file, fed
// an input that another program rewrites, and aimed through links other users planted. The
// expected sounds are the fixtures' frames reversed by hand.
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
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

// 16-bit stereo frames of a pattern, and the same frames in the reverse order.
Bytes Frames(std::size_t iFrames) {
    return test::PatternBytes(iFrames * 4, 7);
}

Bytes Reversed(const Bytes& frames) {
    Bytes out(frames.size());
    std::size_t iFrames = frames.size() / 4;
    for (std::size_t i = 0; i < iFrames; ++i) {
        std::copy_n(frames.begin() + static_cast<std::ptrdiff_t>(4 * (iFrames - 1 - i)), 4,
                    out.begin() + static_cast<std::ptrdiff_t>(4 * i));
    }
    return out;
}

Bytes Wave(const Bytes& frames) {
    return test::PcmWave(2, 44100, 16, frames);
}

// The temporaries saves leave beside their files.
std::vector<std::string> Temporaries(const std::string& strFolder) {
    std::vector<std::string> aNames;
    for (const auto& entry : fs::directory_iterator(strFolder)) {
        std::string strName = entry.path().filename();
        if (strName.starts_with(".mirelo-")) {
            aNames.push_back(strName);
        }
    }
    return aNames;
}

struct CliSaves : ::testing::Test {
    test::CTempDir dir;
    std::string strState = dir.Path() + "/state";

    void SetUp() override {
        if (access(kStrace, X_OK) != 0) {
            GTEST_SKIP() << "needs strace (scripts/deps installs it)";
        }
    }

    test::CRunResult Run(const std::vector<std::string>& aArgs) const {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), aArgs,
                                {"XDG_STATE_HOME=" + strState});
    }

    // mirelo-cli under strace with injections, e.g. "pwrite64:signal=SIGKILL:when=3".
    test::CRunResult Traced(const std::vector<std::string>& aInjections,
                            const std::vector<std::string>& aArgs) const {
        std::vector<std::string> all = {"-f", "-o", "/dev/null"};
        for (const std::string& strInject : aInjections) {
            all.insert(all.end(), {"-e", "inject=" + strInject});
        }
        all.push_back(test::BuiltProgram("src/cli/mirelo-cli"));
        all.insert(all.end(), aArgs.begin(), aArgs.end());
        // The leak checker cannot run under a tracer.
        return test::RunProgram(kStrace, all,
                                {"XDG_STATE_HOME=" + strState, "ASAN_OPTIONS=detect_leaks=0"});
    }

    // What the state folder holds for saves: empty when no save is recorded.
    std::vector<std::string> SaveRecords() const {
        std::vector<std::string> aNames;
        std::string strSaves = strState + "/mirelo/saves";
        if (fs::exists(strSaves)) {
            for (const auto& entry : fs::recursive_directory_iterator(strSaves)) {
                aNames.push_back(entry.path().string());
            }
            aNames.push_back(strSaves);
        }
        return aNames;
    }

    // song.wav with a second hard link, so that a save overwrites it in place.
    void WriteLinkedSong(const Bytes& bytes) const {
        test::WriteFile(dir.File("song.wav"), bytes);
        fs::remove(dir.File("link.wav"));
        fs::create_hard_link(dir.File("song.wav"), dir.File("link.wav"));
    }
};

// Killed part way through the copy over a hard-linked file, the save is finished by the next
// start of the program, whatever it is asked to do, from the temporary that was kept. The
// folder's name holds a line break and a "%", which the records must carry as they are.
TEST_F(CliSaves, AKilledCopyInPlaceIsFinishedByTheNextStart) {
    const Bytes frames = Frames(1200000); // 4.8 MB: five pieces of a MiB
    const Bytes expected = Wave(Reversed(frames));
    const std::string strFolder = dir.File("songs %41\nnew");
    fs::create_directory(strFolder);
    auto File = [&](const char* pszName) { return strFolder + "/" + pszName; };
    for (int nWhen : {1, 3, 5}) {
        test::WriteFile(File("song.wav"), Wave(frames));
        fs::remove(File("link.wav"));
        fs::create_hard_link(File("song.wav"), File("link.wav"));
        auto killed = Traced({"pwrite64:signal=SIGKILL:when=" + std::to_string(nWhen)},
                             {"reverse", File("song.wav"), "-o", File("song.wav")});
        ASSERT_EQ(killed.nStatus, -1) << "not killed at " << nWhen << ": " << killed.strErr;
        ASSERT_EQ(Temporaries(strFolder).size(), 1u) << nWhen;
        ASSERT_NE(test::ReadFile(File("song.wav")), expected) << "the copy was cut short";

        auto next = Run({"info", File("link.wav")});
        EXPECT_EQ(next.nStatus, 0) << next.strErr;
        EXPECT_NE(next.strErr.find("mirelo-cli: 前回中断された " + File("song.wav") +
                                   " の保存を完了しました。"),
                  std::string::npos)
            << next.strErr;
        EXPECT_EQ(test::ReadFile(File("song.wav")), expected) << nWhen;
        EXPECT_EQ(fs::hard_link_count(File("song.wav")), 2u);
        EXPECT_TRUE(Temporaries(strFolder).empty()) << nWhen;
        EXPECT_TRUE(SaveRecords().empty()) << nWhen;
        // Nothing is left to do: a further start says nothing.
        EXPECT_EQ(Run({"info", File("song.wav")}).strErr, "");
    }
}

// A file replaced after the crash is not the one the copy was for: the whole new sound stays
// in its temporary, and the start says where.
TEST_F(CliSaves, ACopyThatCannotBeFinishedKeepsTheTemporaryAndSaysWhere) {
    const Bytes frames = Frames(600000);
    WriteLinkedSong(Wave(frames));
    auto killed = Traced({"pwrite64:signal=SIGKILL:when=2"},
                         {"reverse", dir.File("song.wav"), "-o", dir.File("song.wav")});
    ASSERT_EQ(killed.nStatus, -1) << killed.strErr;
    std::vector<std::string> aTemporaries = Temporaries(dir.Path());
    ASSERT_EQ(aTemporaries.size(), 1u);
    fs::remove(dir.File("song.wav"));
    test::WriteFile(dir.File("song.wav"), Wave(Frames(10)));

    auto next = Run({"info", dir.File("song.wav")});
    EXPECT_EQ(next.nStatus, 0) << next.strErr;
    EXPECT_NE(next.strErr.find("の保存を完了できませんでした。保存した内容は " +
                               dir.File(aTemporaries[0]) + " に残してあります。"),
              std::string::npos)
        << next.strErr;
    EXPECT_EQ(test::ReadFile(dir.File(aTemporaries[0])), Wave(Reversed(frames)));
    EXPECT_EQ(test::ReadFile(dir.File("song.wav")), Wave(Frames(10)));
    EXPECT_TRUE(SaveRecords().empty());
}

// A SIGTERM or SIGINT during the copy waits for it: the file is whole and new, and the
// temporary goes only once it is.
TEST_F(CliSaves, AnEndingSignalDuringTheCopyLetsItFinish) {
    const Bytes frames = Frames(1200000);
    for (const char* pszSignal : {"SIGTERM", "SIGINT", "SIGHUP"}) {
        WriteLinkedSong(Wave(frames));
        auto r = Traced({std::string("pwrite64:signal=") + pszSignal + ":when=2"},
                        {"reverse", dir.File("song.wav"), "-o", dir.File("song.wav")});
        EXPECT_EQ(r.nStatus, -1) << pszSignal << " ends the program: " << r.strErr;
        EXPECT_EQ(test::ReadFile(dir.File("song.wav")), Wave(Reversed(frames))) << pszSignal;
        EXPECT_TRUE(Temporaries(dir.Path()).empty()) << pszSignal;
        EXPECT_TRUE(SaveRecords().empty()) << pszSignal;
    }
}

// An ending signal at any system call that opens a file, the temporary's creation among them,
// leaves no temporary and no record, and the file old or new but whole.
TEST_F(CliSaves, AnEndingSignalAtAnyOpenLeavesNothing) {
    const Bytes frames = Frames(2000);
    test::WriteFile(dir.File("in.wav"), Wave(frames));
    test::WriteFile(dir.File("out.wav"), Wave(Frames(5)));
    bool bReachedTheEnd = false;
    for (int nWhen = 1; nWhen < 100 && !bReachedTheEnd; ++nWhen) {
        auto r = Traced({"openat:signal=SIGTERM:when=" + std::to_string(nWhen)},
                        {"reverse", dir.File("in.wav"), "-o", dir.File("out.wav")});
        bReachedTheEnd = r.nStatus == 0;
        EXPECT_TRUE(Temporaries(dir.Path()).empty()) << "SIGTERM at open " << nWhen;
        EXPECT_TRUE(SaveRecords().empty()) << "SIGTERM at open " << nWhen;
        Bytes out = test::ReadFile(dir.File("out.wav"));
        EXPECT_TRUE(out == Wave(Frames(5)) || out == Wave(Reversed(frames))) << nWhen;
    }
    EXPECT_TRUE(bReachedTheEnd);
    EXPECT_EQ(test::ReadFile(dir.File("out.wav")), Wave(Reversed(frames)));
}

// Killed at any write or sync, whatever it left is removed by the next start of the program.
TEST_F(CliSaves, TheNextStartRemovesWhatAKilledSaveLeft) {
    const Bytes frames = Frames(20000);
    test::WriteFile(dir.File("in.wav"), Wave(frames));
    int nLeftovers = 0;
    for (const char* pszCall : {"write", "fsync"}) {
        bool bReachedTheEnd = false;
        for (int nWhen = 1; nWhen < 100 && !bReachedTheEnd; ++nWhen) {
            test::WriteFile(dir.File("out.wav"), Wave(Frames(5)));
            auto r =
                Traced({std::string(pszCall) + ":signal=SIGKILL:when=" + std::to_string(nWhen)},
                       {"reverse", dir.File("in.wav"), "-o", dir.File("out.wav")});
            bReachedTheEnd = r.nStatus == 0;
            nLeftovers += static_cast<int>(Temporaries(dir.Path()).size());
            auto next = Run({"info", dir.File("in.wav")});
            EXPECT_EQ(next.nStatus, 0) << next.strErr;
            EXPECT_TRUE(Temporaries(dir.Path()).empty()) << pszCall << " " << nWhen;
            EXPECT_TRUE(SaveRecords().empty()) << pszCall << " " << nWhen;
            Bytes out = test::ReadFile(dir.File("out.wav"));
            EXPECT_TRUE(out == Wave(Frames(5)) || out == Wave(Reversed(frames))) << nWhen;
        }
        EXPECT_TRUE(bReachedTheEnd) << pszCall;
    }
    EXPECT_GT(nLeftovers, 0) << "no kill left a temporary: the test tests nothing";
}

const char kChangedSinceRead[] = "読み込んだ後に元のファイルが変更されました。";

// A run of several at once either saved, or failed saying that its input changed under it.
void ExpectSavedOrRefused(const test::CRunResult& result) {
    if (result.nStatus != 0) {
        EXPECT_EQ(result.nStatus, 1) << result.strErr;
        EXPECT_NE(result.strErr.find(kChangedSinceRead), std::string::npos) << result.strErr;
    }
}

// Eight in-place reverses of one hard-linked file at once, each copy slowed and each read
// held back a little longer than the one before, so that reads and copies overlap. The file is
// never a mix, and no save is lost: each one that succeeds reversed the file as it then was,
// so the file is the sound reversed once for every success.
TEST_F(CliSaves, ConcurrentSavesInPlaceNeverMix) {
    const Bytes frames = Frames(800000);
    const Bytes original = Wave(frames);
    const Bytes reversed = Wave(Reversed(frames));
    WriteLinkedSong(original);
    bool bReversed = false;
    for (int nRound = 0; nRound < 3; ++nRound) {
        std::vector<test::CRunResult> aResults(8);
        std::vector<std::thread> aThreads;
        for (std::size_t i = 0; i < aResults.size(); ++i) {
            aThreads.emplace_back([&, i] {
                aResults[i] = Traced({"pwrite64:delay_enter=30000",
                                      "pread64:delay_enter=" + std::to_string(25000 * i)},
                                     {"reverse", dir.File("song.wav"), "-o", dir.File("song.wav")});
            });
        }
        for (auto& thread : aThreads) {
            thread.join();
        }
        int nSaved = 0;
        for (const auto& result : aResults) {
            ExpectSavedOrRefused(result);
            nSaved += result.nStatus == 0 ? 1 : 0;
        }
        EXPECT_GE(nSaved, 1);
        bReversed = bReversed != (nSaved % 2 == 1);
        Bytes now = test::ReadFile(dir.File("song.wav"));
        ASSERT_TRUE(now == (bReversed ? reversed : original))
            << "round " << nRound << ": " << nSaved << " saved, "
            << (now == original || now == reversed ? "a save was lost" : "mixed");
        EXPECT_EQ(fs::hard_link_count(dir.File("song.wav")), 2u);
    }
    EXPECT_TRUE(Temporaries(dir.Path()).empty());
    EXPECT_TRUE(SaveRecords().empty());
}

// Eight range reverses of one file at once, each of its own range, saved over the file by
// rename and in place: every range a run saved is reversed in the end; a run whose input
// another had replaced in the meantime fails instead of putting the older sound back.
TEST_F(CliSaves, ConcurrentSavesOfOtherRangesLoseNone) {
    const std::size_t iFrames = 800000;
    const std::size_t iRange = 50000;
    const Bytes frames = Frames(iFrames);
    for (bool bLinked : {false, true}) {
        SCOPED_TRACE(bLinked ? "in place" : "by rename");
        test::WriteFile(dir.File("song.wav"), Wave(frames));
        fs::remove(dir.File("link.wav"));
        if (bLinked) {
            fs::create_hard_link(dir.File("song.wav"), dir.File("link.wav"));
        }
        std::vector<test::CRunResult> aResults(8);
        std::vector<std::thread> aThreads;
        for (std::size_t i = 0; i < aResults.size(); ++i) {
            aThreads.emplace_back([&, i] {
                aResults[i] =
                    Traced({"pread64:delay_enter=" + std::to_string(20000 * i)},
                           {"reverse", dir.File("song.wav"), "-o", dir.File("song.wav"), "--frames",
                            std::to_string(i * 100000) + ":" + std::to_string(iRange)});
            });
        }
        for (auto& thread : aThreads) {
            thread.join();
        }
        Bytes expected = frames;
        int nSaved = 0;
        for (std::size_t i = 0; i < aResults.size(); ++i) {
            ExpectSavedOrRefused(aResults[i]);
            if (aResults[i].nStatus == 0) {
                ++nSaved;
                const auto nFirst = static_cast<std::ptrdiff_t>(4 * i * 100000);
                Bytes part(expected.begin() + nFirst,
                           expected.begin() + nFirst + static_cast<std::ptrdiff_t>(4 * iRange));
                Bytes back = Reversed(part);
                std::copy(back.begin(), back.end(), expected.begin() + nFirst);
            }
        }
        EXPECT_GE(nSaved, 1);
        EXPECT_TRUE(test::ReadFile(dir.File("song.wav")) == Wave(expected))
            << nSaved << " saved: a save was lost or mixed";
        EXPECT_TRUE(Temporaries(dir.Path()).empty());
    }
}

// A range reverse copies the frames outside the range from the input as it saves. The input
// rewritten in place by a program that takes no lock, at the moment the copy starts, fails the
// save. strace stops the program at its first copy and logs it; the test waits for that line,
// rewrites the input, and continues the program.
TEST_F(CliSaves, AnInputRewrittenBeforeTheSaveCopiesFromItFailsTheSave) {
    const Bytes frames = Frames(50000);
    test::WriteFile(dir.File("in.wav"), Wave(frames));
    test::WriteFile(dir.File("out.wav"), Wave(Frames(5)));
    std::string strErr = dir.File("err.txt");
    std::string strLog = dir.File("strace.txt");
    const pid_t pid = test::StartCliStoppedAt(
        "copy_file_range",
        {"reverse", dir.File("in.wav"), "-o", dir.File("out.wav"), "--frames", "100:200"}, strErr,
        strLog, strState);
    ASSERT_GE(pid, 0);
    // Each line of the log starts with the traced process's id.
    pid_t cli = 0;
    for (int n = 0; n < 12000 && cli == 0; ++n) {
        std::string strText = ReadText(strLog);
        std::size_t iStop = strText.find("--- stopped by SIGSTOP ---");
        if (iStop != std::string::npos) {
            std::size_t iLine = strText.rfind('\n', iStop);
            cli = std::stoi(strText.substr(iLine == std::string::npos ? 0 : iLine + 1));
        } else {
            usleep(10000);
        }
    }
    ASSERT_NE(cli, 0) << "the program never reached the copy";
    // Another program rewrites a frame outside the range, in place and without a lock.
    {
        std::fstream f(dir.File("in.wav"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(44 + 4 * 1000);
        f.write("\x11\x22\x33\x44", 4);
    }
    // Until the tracer has seen it: a SIGCONT that comes before the stop is complete is lost.
    for (int n = 0; n < 12000 && ReadText(strLog).find("SIGCONT") == std::string::npos; ++n) {
        kill(cli, SIGCONT);
        usleep(10000);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 1);
    std::string strMessage = ReadText(strErr);
    EXPECT_NE(strMessage.find("読み込んだ後に元のファイルが変更されました。"), std::string::npos)
        << strMessage;
    EXPECT_EQ(test::ReadFile(dir.File("out.wav")), Wave(Frames(5)));
    EXPECT_TRUE(Temporaries(dir.Path()).empty());
}

} // namespace
} // namespace mirelo
