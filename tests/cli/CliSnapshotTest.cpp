// mirelo-cli's undo snapshot: private to each run, however many run at once, refused in a
// state folder it cannot trust, and gone when the run ends.
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;

struct CliSnapshot : ::testing::Test {
    test::CTempDir dir;
    std::string strState = dir.Path() + "/state";

    test::CRunResult Run(const std::vector<std::string>& aArgs) const {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), aArgs,
                                {"XDG_STATE_HOME=" + strState});
    }

    // 11025 Hz, 16-bit mono: silence with one click of 10000 at frame k.
    static test::Bytes Click(std::size_t k, std::size_t iFrames) {
        std::vector<std::int16_t> aSamples(iFrames, 0);
        aSamples[k] = 10000;
        return test::PcmWave(1, 11025, 16, test::Samples16(aSamples));
    }
    // The click with the echoes of the default echo: 100 ms, then every 50 ms, 0.8 then
    // decaying by 0.6 in fixed point (7968, 4765, 2851, 1679, 976).
    static test::Bytes Echoed(std::size_t k, std::size_t iFrames) {
        std::vector<std::int16_t> aSamples(iFrames, 0);
        aSamples[k] = 10000;
        const std::pair<std::size_t, std::int16_t> aEchoes[] = {
            {1102, 7968}, {1653, 4765}, {2204, 2851}, {2755, 1679}, {3306, 976}};
        for (auto [nDelay, nValue] : aEchoes) {
            if (k + nDelay < iFrames) {
                aSamples[k + nDelay] = nValue;
            }
        }
        return test::PcmWave(1, 11025, 16, test::Samples16(aSamples));
    }
};

TEST_F(CliSnapshot, AnEditLeavesNothingBehind) {
    test::WriteFile(dir.File("in.wav"), Click(0, 4000));
    for (const char* pszCommand : {"echo", "chorus", "reverse"}) {
        auto r = Run({pszCommand, dir.File("in.wav"), "-o", dir.File("out.wav")});
        ASSERT_EQ(r.nStatus, 0) << pszCommand << r.strErr;
        EXPECT_TRUE(fs::is_empty(strState + "/mirelo")) << pszCommand;
    }
}

// A run that was killed leaves its folder; the next run removes it, whatever its command, and
// leaves the rest of the state folder alone.
TEST_F(CliSnapshot, ARunRemovesTheFoldersOfKilledRuns) {
    test::WriteFile(dir.File("in.wav"), Click(0, 4000));
    std::string strKilled = strState + "/mirelo/snapshot-99999-00000000000000ab";
    fs::create_directories(strKilled);
    test::WriteFile(strKilled + "/lock", {});
    test::WriteFile(strKilled + "/undo$$$.wav", Click(0, 4000));
    fs::create_directories(strState + "/mirelo/recordings");
    auto r = Run({"info", dir.File("in.wav")});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_FALSE(fs::exists(strKilled));
    EXPECT_TRUE(fs::exists(strState + "/mirelo/recordings"));
}

// Runs at the same time, each on a sound of its own: every output is its own sound's.
TEST_F(CliSnapshot, ConcurrentRunsNeverShareASnapshot) {
    constexpr int kRuns = 16;
    const std::size_t iFrames = 6000;
    std::vector<test::CRunResult> aResults(kRuns);
    std::vector<std::thread> aThreads;
    for (int i = 0; i < kRuns; ++i) {
        test::WriteFile(dir.File("in" + std::to_string(i) + ".wav"),
                        Click(static_cast<std::size_t>(100 * i), iFrames));
    }
    for (int i = 0; i < kRuns; ++i) {
        aThreads.emplace_back([&, i] {
            std::string s = std::to_string(i);
            aResults[static_cast<std::size_t>(i)] =
                Run({"echo", dir.File("in" + s + ".wav"), "-o", dir.File("out" + s + ".wav")});
        });
    }
    for (std::thread& t : aThreads) {
        t.join();
    }
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_EQ(aResults[static_cast<std::size_t>(i)].nStatus, 0)
            << i << aResults[static_cast<std::size_t>(i)].strErr;
        EXPECT_EQ(test::ReadFile(dir.File("out" + std::to_string(i) + ".wav")),
                  Echoed(static_cast<std::size_t>(100 * i), iFrames))
            << i;
    }
    EXPECT_TRUE(fs::is_empty(strState + "/mirelo"));
}

// A state folder another user prepared: the edit is refused, nothing is written there and the
// output is not made.
TEST_F(CliSnapshot, APlantedStateFolderIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    // A file whose sound the effects cannot read where it lies (a stray data chunk before the
    // format, which the open steps over) is read through a snapshot; a plain file needs none,
    // and its run never touches the folder.
    test::Bytes strayed = Click(0, 4000);
    test::Bytes stray = {'d', 'a', 't', 'a', 2, 0, 0, 0, 0, 0};
    strayed.insert(strayed.begin() + 12, stray.begin(), stray.end());
    strayed[4] = static_cast<std::uint8_t>(strayed[4] + stray.size());
    test::WriteFile(dir.File("in.wav"), strayed);
    test::WriteFile(dir.File("plain.wav"), Click(0, 4000));
    fs::create_directories(strState + "/mirelo");
    ASSERT_EQ(chown((strState + "/mirelo").c_str(), 65534, 65534), 0);
    auto r = Run({"echo", dir.File("in.wav"), "-o", dir.File("out.wav")});
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("元に戻すためのファイル " + strState + "/mirelo/state-1.wav"),
              std::string::npos)
        << r.strErr;
    EXPECT_TRUE(fs::is_empty(strState + "/mirelo"));
    EXPECT_FALSE(fs::exists(dir.File("out.wav")));

    auto plain = Run({"echo", dir.File("plain.wav"), "-o", dir.File("out.wav")});
    EXPECT_EQ(plain.nStatus, 0) << plain.strErr;
    EXPECT_EQ(test::ReadFile(dir.File("out.wav")), Echoed(0, 4000));
    EXPECT_TRUE(fs::is_empty(strState + "/mirelo"));
}

// Files with chunks before and behind the sound, odd ones with their pad bytes, and the
// extensible format record are read where they lie, as a plain file is: no snapshot is needed
// (the planted state folder is never touched), and the chunks come back around the echo.
TEST_F(CliSnapshot, FilesWithChunksNeedNoSnapshot) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    fs::create_directories(strState + "/mirelo");
    ASSERT_EQ(chown((strState + "/mirelo").c_str(), 65534, 65534), 0);
    auto Sound = [](const test::Bytes& file) { return test::Bytes(file.begin() + 44, file.end()); };
    const test::Bytes click = Sound(Click(0, 4000));
    const test::Bytes echoed = Sound(Echoed(0, 4000));
    const test::Bytes fmt = test::Chunk("fmt ", test::FmtBody(1, 1, 11025, 16));
    const test::Bytes list = test::Chunk("LIST", {'I', 'N', 'F', 'O', 'x'}, true);
    const test::Bytes tail = test::Chunk("tail", {1, 2, 3}, true);
    const test::Bytes extensible =
        test::Chunk("fmt ", test::FmtExtensibleBody(1, 11025, 16, 16, 4, test::SubFormat(1)));
    struct CCase {
        const char* pszName;
        test::Bytes in;
        test::Bytes expected;
    } aCases[] = {
        {"chunks before and behind", test::RiffWave({fmt, list, test::Chunk("data", click), tail}),
         test::RiffWave({fmt, list, test::Chunk("data", echoed), tail})},
        {"extensible record", test::RiffWave({extensible, list, test::Chunk("data", click)}),
         test::RiffWave({fmt, list, test::Chunk("data", echoed)})},
    };
    for (const CCase& c : aCases) {
        test::WriteFile(dir.File("in.wav"), c.in);
        auto r = Run({"echo", dir.File("in.wav"), "-o", dir.File("out.wav")});
        ASSERT_EQ(r.nStatus, 0) << c.pszName << r.strErr;
        EXPECT_EQ(test::ReadFile(dir.File("out.wav")), c.expected) << c.pszName;
        EXPECT_TRUE(fs::is_empty(strState + "/mirelo")) << c.pszName;
    }
}

} // namespace
} // namespace mirelo
