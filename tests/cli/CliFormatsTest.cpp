/*
 * These tests hand mirelo-cli sounds made by other programs and compare what it writes with an
 * independent decoding of the same source. A source is made by name from the shared table, run
 * through a command, and the data behind the output's header is compared with reversed reference
 * samples or with a second run on a 16-bit copy. The remaining tests check what info prints, which
 * runs load the sound-file library, and how unsuitable files are refused. Lossless 16-bit sources
 * must match to the byte, while converted ones may differ by the tolerance their table entry
 * allows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/PeerSounds.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

struct CliFormats : ::testing::Test {
    test::CTempDir dir;
    std::string strState = "XDG_STATE_HOME=" + dir.Path() + "/state";

    test::CRunResult Run(const std::vector<std::string>& aArgs) {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), aArgs, {strState});
    }

    // Gives the table's own entry, whose format text, channel count and tolerance the tests use.
    // The name has to be one in the table.
    const test::CPeerSound& Sound(const char* pszName) {
        const auto& sounds = test::PeerSounds();
        auto it = std::find_if(sounds.begin(), sounds.end(), [&](const test::CPeerSound& s) {
            // Compares the text; comparing the two pointers would compare addresses.
            return std::string(s.pszName) == pszName;
        });
        EXPECT_NE(it, sounds.end()) << pszName;
        return *it;
    }

    // An empty path means that the sound could not be made, and strWhy then tells the reason. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::string Make(const char* pszName) {
        std::string strWhy;
        std::string strPath = test::MakePeerSound(dir, Sound(pszName), strWhy);
        EXPECT_FALSE(strPath.empty()) << strWhy;
        return strPath;
    }
};

// The data chunk of a WAV file mirelo-cli wrote (header of 44 bytes, no other chunk).
test::Bytes DataOf(const test::Bytes& file) {
    // A file too short for a header gives empty data, so a caller that compares two results should
    // also check that they are not empty.
    return file.size() < 44 ? test::Bytes{} : test::Bytes(file.begin() + 44, file.end());
}

// Reversed 16-bit frames of nChannels.
test::Bytes Reversed(const test::Bytes& data, unsigned nChannels) {
    // The size of a frame in bytes. Whole frames are moved, so left and right keep their places:
    // 12 bytes of stereo are three frames of 4, copied in the order 8 to 11, 4 to 7, 0 to 3.
    std::size_t iFrame = 2u * nChannels;
    test::Bytes out;
    // The test comes before the decrement, so the body sees the last index down to 0 and the
    // unsigned counter ends the loop without wrapping round inside it. An incomplete frame at the
    // end is left out.
    for (std::size_t n = data.size() / iFrame; n-- > 0;) {
        out.insert(out.end(), data.begin() + n * iFrame, data.begin() + (n + 1) * iFrame);
    }
    return out;
}

TEST_F(CliFormats, AConvertedSourceNeedsTheFlagAndThenMatchesSox) {
    for (const char* pszName : {"Pcm24", "Float32Extensible", "Flac24", "Mp3", "OggVorbis"}) {
        SCOPED_TRACE(pszName);
        const test::CPeerSound& sound = Sound(pszName);
        std::string strIn = Make(pszName);
        std::string strOut = dir.File("out.wav");
        // The converted output of the sound before would otherwise still be there, and the check
        // that a refusal writes nothing would fail.
        unlink(strOut.c_str());
        auto refused = Run({"reverse", strIn, "-o", strOut});
        EXPECT_EQ(refused.nStatus, 1);
        EXPECT_EQ(refused.strErr, "mirelo-cli: " + strIn + " は " + sound.pszFormat +
                                      " のファイルです。16 ビットに変換するには --convert "
                                      "を付けてください。\n");
        EXPECT_NE(access(strOut.c_str(), F_OK), 0) << "nothing is written";
        auto converted = Run({"reverse", strIn, "--convert", "-o", strOut});
        ASSERT_EQ(converted.nStatus, 0) << converted.strErr;
        // With the flag given, the conversion is done without any message.
        EXPECT_EQ(converted.strErr, "");
        test::Bytes expected = Reversed(test::PeerSamples(dir, strIn, 16), sound.nChannels);
        test::Bytes got = DataOf(test::ReadFile(strOut));
        // A negative result stands for different lengths, so it is checked apart from the
        // tolerance, which it would otherwise pass.
        int nDiff = test::LargestDifference(got, expected);
        EXPECT_GE(nDiff, 0) << "the lengths differ";
        EXPECT_LE(nDiff, sound.nTolerance);
    }
}

TEST_F(CliFormats, ASixteenBitLosslessSourceNeedsNoFlag) {
    for (const char* pszName : {"Flac16", "Rf64Pcm16", "Aiff16"}) {
        SCOPED_TRACE(pszName);
        std::string strIn = Make(pszName);
        std::string strOut = dir.File("out.wav");
        auto r = Run({"reverse", strIn, "-o", strOut});
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        // No tolerance here: nothing is converted, so the samples must come through unchanged. The
        // 2 relies on all three sounds being stereo.
        test::Bytes expected = Reversed(test::PeerSamples(dir, strIn, 16), 2);
        EXPECT_TRUE(DataOf(test::ReadFile(strOut)) == expected);
    }
}

// An effect, whole or on a range, on a converted source gives what it gives on the 16-bit WAV
// that sox -D makes of it.
TEST_F(CliFormats, EffectsOnAConvertedSourceMatchThoseOnSoxsSixteenBits) {
    std::string strIn = Make("Flac24");
    std::string strSox = dir.File("sox16.wav");
    // -D turns off sox's dither, which would add noise to the 16-bit samples and spoil a
    // comparison to the byte.
    ASSERT_EQ(test::RunProgram("/usr/bin/sox", {"-D", strIn, "-b", "16", strSox}).nStatus, 0);
    for (const std::vector<std::string>& aEffect : std::vector<std::vector<std::string>>{
             {"echo"}, {"vibrato", "--frames", "1000:20000"}, {"delete", "--frames", "5:100"}}) {
        SCOPED_TRACE(aEffect[0]);
        std::vector<std::string> aArgs = aEffect;
        // The options must follow the command's name, so the files go in at position 1. --convert
        // is given for the 24-bit source here and left out below, where the input already has 16
        // bits.
        aArgs.insert(aArgs.begin() + 1, {strIn, "--convert", "-o", dir.File("a.wav")});
        ASSERT_EQ(Run(aArgs).nStatus, 0);
        aArgs = aEffect;
        aArgs.insert(aArgs.begin() + 1, {strSox, "-o", dir.File("b.wav")});
        ASSERT_EQ(Run(aArgs).nStatus, 0);
        test::Bytes a = DataOf(test::ReadFile(dir.File("a.wav")));
        // Two empty results would be equal, so the comparison below proves something only when
        // there is data.
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == DataOf(test::ReadFile(dir.File("b.wav"))));
    }
}

// The sound-file library is loaded only for a file the own reader does not take: its pages
// would count against the memory beside the sound of every WAV run.
TEST_F(CliFormats, OnlyAnotherFormatLoadsTheSoundFileLibrary) {
    // With this variable set, the dynamic loader lists the libraries the program is linked with
    // and exits before the program runs, as ldd does. That shows the library is no start-up
    // dependency; the runs below show when it is loaded later.
    auto start = test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), {},
                                  {"LD_TRACE_LOADED_OBJECTS=1"});
    ASSERT_EQ(start.nStatus, 0) << start.strErr;
    EXPECT_EQ(start.strOut.find("libsndfile"), std::string::npos) << start.strOut;
    std::string strWave = dir.File("own.wav");
    test::WriteFile(strWave, test::PcmWave(2, 8000, 16, test::PatternBytes(400, 1)));
    std::string strOther = Make("Pcm24");
    struct CCase {
        std::vector<std::string> aArgs;
        bool bLoads;
    } aCases[] = {
        {{"info", strWave}, false},
        {{"reverse", strWave, "-o", dir.File("out.wav")}, false},
        {{"echo", strWave, "--convert", "-o", dir.File("out.wav")}, false},
        {{"info", strOther}, true},
        {{"reverse", strOther, "--convert", "-o", dir.File("out.wav")}, true},
    };
    for (const CCase& c : aCases) {
        // The dynamic loader names each library it loads, at the start or later, on stderr.
        auto r = test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), c.aArgs,
                                  {strState, "LD_DEBUG=files"});
        EXPECT_EQ(r.nStatus, 0) << c.aArgs[0] << " " << c.aArgs[1];
        // Checks both directions: the library must appear where bLoads is set and be absent
        // elsewhere. Standard error holds the loader's trace, so it cannot be expected to be
        // empty.
        EXPECT_EQ(r.strErr.find("libsndfile.so") != std::string::npos, c.bLoads)
            << c.aArgs[0] << " " << c.aArgs[1];
    }
}

TEST_F(CliFormats, InfoPrintsTheFilesOwnFormat) {
    struct CCase {
        const char* pszName;
        std::string strExpected;
    } aCases[] = {
        {"Pcm24", "channels: 1\nbits: 24\nrate: 48000\nframes: 24000\nbytes: 48000\n"
                  "milliseconds: 500\nconvert: needed\n"},
        {"Float64", "channels: 1\nbits: 64\nencoding: float\nrate: 22050\nframes: 11025\n"
                    "bytes: 22050\nmilliseconds: 500\nconvert: needed\n"},
        {"Flac16", "channels: 2\nbits: 16\nencoding: flac\nrate: 44100\nframes: 22050\n"
                   "bytes: 88200\nmilliseconds: 500\n"},
        {"Aiff8", "channels: 1\nbits: 8\nrate: 8000\nframes: 4000\nbytes: 4000\n"
                  "milliseconds: 500\n"},
        {"OggVorbis", "channels: 2\nencoding: vorbis\nrate: 44100\nframes: 22050\nbytes: 88200\n"
                      "milliseconds: 500\nconvert: needed\n"},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        auto r = Run({"info", Make(c.pszName)});
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        EXPECT_EQ(r.strOut, c.strExpected);
    }
    // Opus, which decodes at 48,000 Hz: described as the other lossy formats.
    std::string strOpus = dir.File("o.opus");
    ASSERT_EQ(test::RunProgram("/usr/bin/ffmpeg",
                               {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                "anoisesrc=d=0.5:r=48000", "-ac", "2", "-c:a", "libopus", strOpus})
                  .nStatus,
              0);
    auto opus = Run({"info", strOpus});
    EXPECT_EQ(opus.nStatus, 0) << opus.strErr;
    // Half a second at 48,000 Hz is 24000 frames, and two channels of 16 bits make 4 bytes each,
    // so 96000.
    EXPECT_EQ(opus.strOut, "channels: 2\nencoding: opus\nrate: 48000\nframes: 24000\nbytes: 96000\n"
                           "milliseconds: 500\nconvert: needed\n");
    // Without a frame count in its header, an MP3 is measured as it is decoded; the rest holds.
    auto mp3 = Run({"info", Make("Mp3")});
    EXPECT_EQ(mp3.nStatus, 0) << mp3.strErr;
    // The text ends at "frames: " because the count is left open.
    EXPECT_TRUE(mp3.strOut.starts_with("channels: 2\nencoding: mp3\nrate: 44100\nframes: "))
        << mp3.strOut;
    EXPECT_NE(mp3.strOut.find("\nconvert: needed\n"), std::string::npos);
}

TEST_F(CliFormats, RefusalsExitWithOneAndWriteNothing) {
    std::string strFour = dir.File("four.wav");
    // Four channels and 24 bits: the file would need converting as well, yet the message must be
    // about the channels, with or without --convert, and info refuses it too.
    ASSERT_EQ(test::RunProgram("/usr/bin/sox", {"-n", "-c", "4", "-b", "24", strFour, "synth",
                                                "0.1", "sine", "300"})
                  .nStatus,
              0);
    std::string strOut = dir.File("out.wav");
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"reverse", strFour, "-o", strOut},
                                               {"reverse", strFour, "--convert", "-o", strOut},
                                               {"info", strFour}}) {
        auto r = Run(args);
        EXPECT_EQ(r.nStatus, 1) << args.size();
        EXPECT_EQ(r.strErr, "mirelo-cli: " + strFour +
                                " は 4 チャンネルのファイルです。モノラルかステレオのファイルを"
                                "選んでください。\n");
    }
    // Checked once after all the runs, as none of them may create the output.
    EXPECT_NE(access(strOut.c_str(), F_OK), 0);
    EXPECT_NE(Run({"--help"}).strOut.find("--convert"), std::string::npos);
}

} // namespace
} // namespace mirelo
