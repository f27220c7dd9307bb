// The chunks other than fmt and data through every command of mirelo-cli: kept in their order
// and places, their positions moved by a delete as worked out here by hand, and listed by info.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;
using test::CMarks;

struct CliChunks : ::testing::Test {
    test::CTempDir dir;
    std::string strState = "XDG_STATE_HOME=" + dir.Path() + "/state";

    test::CRunResult Run(const std::vector<std::string>& aArgs) {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), aArgs, {strState});
    }
    // The data chunk's bytes of a file as saved without other chunks.
    static Bytes PlainData(const Bytes& file) {
        return Bytes(file.begin() + 44,
                     file.begin() + 44 + (file[40] | (file[41] << 8) | (file[42] << 16)));
    }
};

// 19 frames of 8-bit mono (an odd data chunk): 0, 1, ..., 18. Cue points at 2, 8 and 15, a
// region of 6 frames from point 2 ([8, 14)), a loop from 5 to 12.
const CMarks kMarks = {{2, 8, 15}, 6, 5, 12, 19};

Bytes Frames(std::initializer_list<std::pair<int, int>> ranges) {
    Bytes b;
    for (auto [nFirst, nEnd] : ranges) {
        for (int i = nFirst; i < nEnd; ++i) {
            b.push_back(static_cast<std::uint8_t>(i));
        }
    }
    return b;
}

TEST_F(CliChunks, ADeleteMovesThePositionsAndKeepsEverythingElse) {
    const Bytes data = Frames({{0, 19}});
    const std::string strIn = dir.File("in.wav");
    test::WriteFile(strIn, test::MarkedWave(1, 8000, 8, data, kMarks));
    struct CCase {
        const char* pszFrames;
        Bytes expectedData;
        CMarks expected;
    } aCases[] = {
        // [0, 3): point 2 lies inside and moves to 0, the others move back by 3; the region
        // [8, 14) keeps its frames; the loop moves back; 16 frames are left.
        {"0:3", Frames({{3, 19}}), {{0, 5, 12}, 6, 2, 9, 16}},
        // [7, 11): point 2 stays, 8 lies inside and moves to 7, 15 moves to 11; the region
        // loses [8, 11), 3 of its 6 frames; the loop's start stays and its end 12 moves to 8.
        {"7:4", Frames({{0, 7}, {11, 19}}), {{2, 7, 11}, 3, 5, 8, 15}},
        // [16, 19): behind every position, which stay.
        {"16:3", Frames({{0, 16}}), {{2, 8, 15}, 6, 5, 12, 16}},
        // [1, 15): across the points: 2 and 8 lie inside (to 1), 15 = S + C moves to 1; the
        // region lies wholly inside and keeps no frame; the loop's ends both move to 1.
        {"1:14", Frames({{0, 1}, {15, 19}}), {{1, 1, 1}, 0, 1, 1, 5}},
    };
    for (const CCase& c : aCases) {
        auto r = Run({"delete", strIn, "-o", dir.File("out.wav"), "--frames", c.pszFrames});
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        EXPECT_EQ(test::ReadFile(dir.File("out.wav")),
                  test::MarkedWave(1, 8000, 8, c.expectedData, c.expected))
            << c.pszFrames;
    }
}

// Effects and reverse keep the length: every chunk comes back byte for byte, around the sound
// the same command makes of the same sound without chunks; also when OUT is IN.
TEST_F(CliChunks, EffectsAndReverseKeepEveryChunk) {
    Bytes data;
    for (int i = 0; i < 4001; ++i) {
        data.push_back(static_cast<std::uint8_t>(128 + ((i * 37) % 200) - 100));
    }
    const Bytes marked = test::MarkedWave(1, 8000, 8, data, {{2, 800, 3000}, 500, 100, 2000, 4001});
    test::WriteFile(dir.File("plain.wav"), test::PcmWave(1, 8000, 8, data));
    std::vector<std::vector<std::string>> aCommands = {{"reverse"},
                                                       {"reverse", "--frames", "10:20"}};
    for (const char* pszEffect : {"echo", "vibrato", "chorus", "tremolo", "voice"}) {
        aCommands.push_back({pszEffect});
        aCommands.push_back({pszEffect, "--frames", "1000:500"});
    }
    for (const auto& command : aCommands) {
        std::string strName;
        for (const std::string& s : command) {
            strName += s + " ";
        }
        std::vector<std::string> aPlainArgs = {command[0], dir.File("plain.wav"), "-o",
                                               dir.File("plain-out.wav")};
        aPlainArgs.insert(aPlainArgs.end(), command.begin() + 1, command.end());
        auto plain = Run(aPlainArgs);
        ASSERT_EQ(plain.nStatus, 0) << plain.strErr;
        Bytes expected =
            test::MarkedWave(1, 8000, 8, PlainData(test::ReadFile(dir.File("plain-out.wav"))),
                             {{2, 800, 3000}, 500, 100, 2000, 4001});
        for (bool bInPlace : {false, true}) {
            test::WriteFile(dir.File("in.wav"), marked);
            std::string strOut = bInPlace ? dir.File("in.wav") : dir.File("out.wav");
            std::vector<std::string> aArgs = {command[0], dir.File("in.wav"), "-o", strOut};
            aArgs.insert(aArgs.end(), command.begin() + 1, command.end());
            auto r = Run(aArgs);
            ASSERT_EQ(r.nStatus, 0) << strName << r.strErr;
            EXPECT_EQ(test::ReadFile(strOut), expected) << strName << (bInPlace ? "in place" : "");
        }
    }
}

TEST_F(CliChunks, InfoListsTheChunksAndTheCuePoints) {
    test::WriteFile(dir.File("in.wav"), test::MarkedWave(1, 8000, 8, Frames({{0, 19}}), kMarks));
    auto r = Run({"info", dir.File("in.wav")});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    // Sizes by hand: INFO 4 + INAM (8 + 10); bext 3; cue 4 + 3 x 24; adtl 4 + labl (8 + 10) +
    // ltxt (8 + 20); smpl 36 + 24; fact 4; xtra 5; id3 4.
    EXPECT_EQ(r.strOut, "channels: 1\nbits: 8\nrate: 8000\nframes: 19\nbytes: 19\nmilliseconds: 2\n"
                        "chunk: LIST 22\nchunk: bext 3\nchunk: cue  76\nchunk: LIST 50\n"
                        "chunk: smpl 60\nchunk: fact 4\nchunk: xtra 5\nchunk: id3  4\n"
                        "cue: 1 2 intro\ncue: 2 8\ncue: 3 15\n");
}

// A title written by ffmpeg survives an echo, as ffprobe reads it.
TEST_F(CliChunks, FfmpegsTitleSurvivesAnEcho) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") !=
        0) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    std::string strIn = dir.File("titled.wav");
    std::string strCmd = "ffmpeg -v error -nostdin -f lavfi -i sine=f=440:r=22050:d=1 -ac 1 "
                         "-c:a pcm_s16le -metadata title='Morning interview' -metadata "
                         "artist=Mirelo " +
                         strIn;
    ASSERT_EQ(std::system(strCmd.c_str()), 0);
    auto r = Run({"echo", strIn, "-o", dir.File("out.wav")});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    auto probe =
        test::RunProgram("/usr/bin/env",
                         {"ffprobe", "-v", "error", "-show_entries", "format_tags=title,artist",
                          "-of", "default=nw=1", dir.File("out.wav")},
                         {});
    ASSERT_EQ(probe.nStatus, 0) << probe.strErr;
    EXPECT_NE(probe.strOut.find("TAG:title=Morning interview"), std::string::npos) << probe.strOut;
    EXPECT_NE(probe.strOut.find("TAG:artist=Mirelo"), std::string::npos) << probe.strOut;
}

} // namespace
} // namespace mirelo
