// mirelo-cli's effect commands: the dialog's checks on the given texts, the defaults, the
// range, and files made by another program.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;

// Each test puts a WAV file at strIn, runs the built mirelo-cli on it as a child process, and
// checks the exit status and, where it matters, the error text or the samples left at strOut. The
// expected samples are constants or are computed here from the input, so the program's own effect
// code is not what judges the result. The fixture gives every test a folder of its own, which also
// holds the program's state; dir comes first because the other members build their texts from its
// path. Where several commands write to strOut, each result is read before the next run replaces
// it.
struct CliEffects : ::testing::Test {
    test::CTempDir dir;
    std::string strState = "XDG_STATE_HOME=" + dir.Path() + "/state";
    std::string strIn = dir.File("in.wav");
    std::string strOut = dir.File("out.wav");

    // Asserts nothing itself, so that a test can expect a failure as well as a success. The state
    // folder lies inside dir, which keeps a run from touching the state of the user who runs the
    // tests.
    test::CRunResult Run(std::vector<std::string> aArgs) {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), aArgs, {strState});
    }
    // The 16-bit samples of a WAV file's data chunk.
    static std::vector<int> Samples(const Bytes& file) {
        // The chunks begin after the 12 bytes of "RIFF", the size and "WAVE".
        std::size_t iPos = 12;
        while (iPos + 8 <= file.size() && std::memcmp(&file[iPos], "data", 4) != 0) {
            // A chunk header is 8 bytes, an id and a little-endian size, so a 16-byte "fmt " chunk
            // at 12 moves the position to 36.
            iPos += 8 + (file[iPos + 4] | (file[iPos + 5] << 8) | (file[iPos + 6] << 16));
        }
        std::vector<int> aSamples;
        // Reads to the end of the file and not to the chunk's stated size, so the data chunk has
        // to be the last one. If none was found, the start already lies past the end and the
        // result is empty.
        for (std::size_t i = iPos + 8; i + 1 < file.size(); i += 2) {
            // The cast restores the sign: the bytes FF FF make 65535, which becomes -1.
            aSamples.push_back(static_cast<std::int16_t>(file[i] | (file[i + 1] << 8)));
        }
        return aSamples;
    }
};

TEST_F(CliEffects, EchoWithTheDefaults) {
    // With one non-zero sample in silence, each echo shows up alone, at its own delay and with its
    // own gain.
    std::vector<std::int16_t> aIn(4000, 0);
    aIn[0] = 10000;
    test::WriteFile(strIn, test::PcmWave(1, 11025, 16, test::Samples16(aIn)));
    auto r = Run({"echo", strIn, "-o", strOut});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    std::vector<std::int16_t> aWant = aIn;
    // The first echo comes after a tenth of a second, 11025 / 10 = 1102 frames, and the others
    // follow 551 frames apart. The gains are in 256ths: 10000 * 204 / 256 = 7968 here, then 122,
    // 73, 43 and 25 give the values below, all rounded down.
    aWant[1102] = 7968;
    aWant[1653] = 4765;
    aWant[2204] = 2851;
    aWant[2755] = 1679;
    aWant[3306] = 976;
    EXPECT_EQ(test::ReadFile(strOut), test::PcmWave(1, 11025, 16, test::Samples16(aWant)));
    // The same as the defaults typed.
    auto typed = Run({"echo", strIn, "-o", dir.File("typed.wav"), "--count", "5", "--mix", "0.8"});
    ASSERT_EQ(typed.nStatus, 0) << typed.strErr;
    EXPECT_EQ(test::ReadFile(dir.File("typed.wav")), test::ReadFile(strOut));
}

TEST_F(CliEffects, OnlyTheFramesGivenChange) {
    std::vector<std::int16_t> aIn(4000, 0);
    aIn[0] = 10000;
    test::WriteFile(strIn, test::PcmWave(1, 11025, 16, test::Samples16(aIn)));
    // The range is frames 1000 to 1199, which takes in the echo at 1102 but not the one at 1653.
    // The sound echoed is at frame 0, outside the range, so the effect must still read the source
    // there.
    auto r = Run({"echo", strIn, "-o", strOut, "--frames", "1000:200"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    std::vector<std::int16_t> aWant = aIn;
    aWant[1102] = 7968;
    EXPECT_EQ(test::ReadFile(strOut), test::PcmWave(1, 11025, 16, test::Samples16(aWant)));
}

TEST_F(CliEffects, TremoloAt44100Hz) {
    test::WriteFile(strIn, test::PcmWave(1, 44100, 16,
                                         test::Samples16(std::vector<std::int16_t>(4000, 10000))));
    auto r = Run({"tremolo", strIn, "-o", strOut});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    std::vector<int> aOut = Samples(test::ReadFile(strOut));
    ASSERT_EQ(aOut.size(), 4000u);
    // The tremolo starts at three quarters of the level and reaches the full level after 3675
    // frames, a twelfth of a second at this rate. The constant input makes each output sample show
    // the gain directly.
    EXPECT_EQ(aOut[0], 7500);
    EXPECT_EQ(aOut[3675], 10000);
}

TEST_F(CliEffects, RefusedTextsAreUsageErrorsNamingTheOptionAndWriteNothing) {
    test::WriteFile(strIn, test::PcmWave(1, 8000, 16, test::PatternBytes(2000, 1)));
    struct CCase {
        std::vector<std::string> aOptions;
        std::string strFirstLine; // after "mirelo-cli "
    };
    // A text that is no number, or no integer where one is wanted, gets a different message from a
    // number out of range: "fast" is refused as text, while "0" is read and then refused against 1
    // to 100.
    const CCase aCases[] = {
        {{"echo", "--count", "abc"}, "echo: --count: 整数を入力してください。"},
        {{"echo", "--mix", "lots"}, "echo: --mix: 数値を入力してください。"},
        {{"vibrato", "--amplitude", "1.5"}, "vibrato: --amplitude: 整数を入力してください。"},
        {{"vibrato", "--frequency", "fast"}, "vibrato: --frequency: 数値を入力してください。"},
        {{"chorus", "--mix", ""}, "chorus: --mix: 数値を入力してください。"},
        {{"chorus", "--ratio", "x", "--mix", "0.5"}, "chorus: --ratio: 数値を入力してください。"},
        {{"tremolo", "--frequency", "0"},
         "tremolo: --frequency: 1 から 100 迄の数値を入力してください。"},
        {{"tremolo", "--level", "1.01"}, "tremolo: --level: 0 から 1 迄の数値を入力してください。"},
        // Both are wrong; the dialog checks the frequency first.
        {{"tremolo", "--level", "2", "--frequency", "-1"},
         "tremolo: --frequency: 1 から 100 迄の数値を入力してください。"},
        {{"voice", "--ratio", "2.5"}, "voice: --ratio: 0.5 から 2 迄の数値を入力してください。"},
    };
    for (const CCase& c : aCases) {
        std::vector<std::string> aArgs = {c.aOptions[0], strIn, "-o", strOut};
        // The command's name is the first entry of aOptions; the input and output go between it
        // and the options.
        aArgs.insert(aArgs.end(), c.aOptions.begin() + 1, c.aOptions.end());
        auto r = Run(aArgs);
        EXPECT_EQ(r.nStatus, 2) << c.strFirstLine;
        EXPECT_EQ(r.strErr.substr(0, r.strErr.find('\n')), "mirelo-cli " + c.strFirstLine);
        // The usage text must follow directly on the second line. Searching backwards from
        // position 0 can match only at the start, so a result of 0 means "starts with".
        EXPECT_EQ(r.strErr.substr(r.strErr.find('\n') + 1)
                      .rfind("usage: mirelo-cli " + c.aOptions[0] + " ", 0),
                  0u)
            << r.strErr;
        EXPECT_FALSE(std::filesystem::exists(strOut)) << c.strFirstLine;
    }
}

TEST_F(CliEffects, ValuesBeyondTheSpinsAreAccepted) {
    test::WriteFile(strIn, test::PcmWave(2, 8000, 16, test::PatternBytes(40000, 2)));
    // Adds the input and output after the command's name and returns the file's bytes, so a later
    // call may overwrite strOut.
    auto Output = [&](std::vector<std::string> aArgs) {
        aArgs.insert(aArgs.begin() + 1, {strIn, "-o", strOut});
        auto r = Run(aArgs);
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        return test::ReadFile(strOut);
    };
    // 50 echoes are 32; with the decay of 0.6 the gains of 32 and 5 echoes differ.
    Bytes count50 = Output({"echo", "--count", "50"});
    EXPECT_EQ(count50, Output({"echo", "--count", "32"}));
    // The fifth gain is 25, and 25 * 0.6 leaves 15 for a sixth echo, which is still enough to
    // change samples.
    EXPECT_NE(count50, Output({"echo", "--count", "5"}));
    Bytes ratio25 = Output({"chorus", "--ratio", "2.5"});
    EXPECT_NE(ratio25, Output({"chorus"}));
    EXPECT_NE(Output({"vibrato", "--amplitude", "300", "--frequency", "0.5"}),
              test::ReadFile(strIn));
}

TEST_F(CliEffects, UsageErrors) {
    // 2000 bytes of 16-bit mono are 1000 frames, so 5000 lies beyond the end and 999 is the last
    // frame. A count of 0 is refused wherever the range starts.
    test::WriteFile(strIn, test::PcmWave(1, 8000, 16, test::PatternBytes(2000, 1)));
    const std::vector<std::vector<std::string>> aCases = {
        {"echo", strIn},
        {"echo", strIn, "-o", strOut, "--ratio", "1"},
        {"voice", strIn, "-o", strOut, "--frames", "5000:1"},
        {"tremolo", strIn, strIn, "-o", strOut},
        {"echo", strIn, "-o", strOut, "--frames", "10:0"},
        {"vibrato", strIn, "-o", strOut, "--frames", "0:0"},
        {"chorus", strIn, "-o", strOut, "--frames", "999:0"},
        {"tremolo", strIn, "-o", strOut, "--frames", "1:0"},
    };
    for (const auto& args : aCases) {
        EXPECT_EQ(Run(args).nStatus, 2) << args[0] << " " << args.back();
    }
    // A missing input is a failure of the run, status 1, and not a mistake in the command line,
    // status 2.
    EXPECT_EQ(Run({"echo", dir.File("missing.wav"), "-o", strOut}).nStatus, 1);
    EXPECT_FALSE(std::filesystem::exists(strOut));
}

TEST_F(CliEffects, FilesMadeBySox) {
    // 16-bit mono at 44,100 Hz from sox; the results follow from its samples.
    auto made = test::RunProgram("/usr/bin/sox", {"-n", "-r", "44100", "-b", "16", "-c", "1", strIn,
                                                  "synth", "0.5", "sine", "440", "vol", "0.7"});
    ASSERT_EQ(made.nStatus, 0) << made.strErr;
    std::vector<int> aIn = Samples(test::ReadFile(strIn));
    ASSERT_EQ(aIn.size(), 22050u);

    ASSERT_EQ(Run({"reverse", strIn, "-o", strOut}).nStatus, 0);
    std::vector<int> aReversed = Samples(test::ReadFile(strOut));
    EXPECT_TRUE(std::equal(aIn.rbegin(), aIn.rend(), aReversed.begin()));

    ASSERT_EQ(Run({"echo", strIn, "-o", strOut}).nStatus, 0);
    std::vector<int> aEcho = Samples(test::ReadFile(strOut));
    // The gains in 256ths: each is the one before times 0.6, rounded down, as 204 * 0.6 = 122.4
    // gives 122.
    const int anGain[] = {204, 122, 73, 43, 25};
    for (std::size_t i = 0; i < aIn.size(); ++i) {
        // The sum starts with the dry sample at full gain, 256, and stays scaled by 256 until the
        // shift below.
        std::int64_t llSum = 256 * aIn[i];
        for (int j = 0; j < 5; ++j) {
            // Signed, because early frames lie before an echo's start and add nothing. At i = 6615
            // the first echo reads frame 2205 and the second frame 0. The echoes come from the
            // input, not from earlier output.
            std::int64_t t = static_cast<std::int64_t>(i) - 4410 - j * 2205;
            llSum += t >= 0 ? anGain[j] * aIn[static_cast<std::size_t>(t)] : 0;
        }
        // The shift rounds down for negative sums too, where a division would round towards zero:
        // -1 >> 8 is -1. The limit comes after all the echoes are added, so partial sums may
        // exceed 16 bits.
        ASSERT_EQ(aEcho[i], std::clamp<std::int64_t>(llSum >> 8, -32768, 32767)) << i;
    }

    ASSERT_EQ(Run({"tremolo", strIn, "-o", strOut}).nStatus, 0);
    std::vector<int> aTremolo = Samples(test::ReadFile(strOut));
    EXPECT_EQ(aTremolo[0], static_cast<int>(aIn[0] * 0.75));
    EXPECT_EQ(aTremolo[3675], aIn[3675]);

    // For these three no sample values are worked out; the test holds them to keeping the length
    // and changing the sound.
    for (const char* pszEffect : {"vibrato", "chorus", "voice"}) {
        auto r = Run({pszEffect, strIn, "-o", strOut});
        ASSERT_EQ(r.nStatus, 0) << pszEffect << r.strErr;
        EXPECT_EQ(Samples(test::ReadFile(strOut)).size(), aIn.size()) << pszEffect;
        EXPECT_NE(Samples(test::ReadFile(strOut)), aIn) << pszEffect;
    }
}

} // namespace
} // namespace mirelo
