/*
 * Runs the built command-line programs as child processes and checks what a user would see: the
 * exit status, the exact text printed and the bytes of the file written. The tests make their
 * inputs in a temporary folder, start the program through the fixture or directly when it needs
 * extra environment variables, and then compare. They hold the program to one scheme of exit
 * statuses: 0 for success, 1 for a file that cannot be read or saved, 2 for a wrong command line.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;

// Gives each test a temporary folder of its own and keeps the program's state inside it, so that
// runs do not touch the user's state. strState is a whole NAME=value entry for the environment and
// is built from dir, so dir must stay declared before it.
struct Cli : ::testing::Test {
    test::CTempDir dir;
    std::string strState = "XDG_STATE_HOME=" + dir.Path() + "/state";

    // Passes strState as the only extra variable; a test that calls RunProgram with others has to
    // add strState itself.
    test::CRunResult Run(const std::vector<std::string>& aArgs) {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), aArgs, {strState});
    }
};

// The file commands start without the sound libraries (they would cost more than a MiB of the
// margin beside the sound); the device commands are handed to the device program, whose usage
// lines are the ones mirelo-cli lists.
TEST_F(Cli, OnlyTheDeviceProgramLoadsTheSoundLibraries) {
    for (const char* pszProgram : {"src/cli/mirelo-cli", "src/libexec/mirelo/mirelo-cli-device"}) {
        // The dynamic loader lists what the program needs instead of running it.
        auto r =
            test::RunProgram(test::BuiltProgram(pszProgram), {}, {"LD_TRACE_LOADED_OBJECTS=1"});
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        // One flag serves as the expected answer for both programs: each of the three libraries
        // must be listed for the device program and absent for the other.
        bool bDevice = std::string(pszProgram).ends_with("-device");
        for (const char* pszLibrary : {"libportaudio", "libasound", "libjack"}) {
            EXPECT_EQ(r.strOut.find(pszLibrary) != std::string::npos, bDevice)
                << pszProgram << " " << pszLibrary;
        }
    }
    auto help = Run({"--help"});
    for (const char* pszCommand : {"devices", "play", "record"}) {
        // An option that does not exist makes the command print its usage line, which is then
        // looked up in the help text.
        auto r = Run({pszCommand, "--no-such-option"});
        EXPECT_EQ(r.nStatus, 2) << pszCommand;
        std::size_t iUsage = r.strErr.find("usage: mirelo-cli ");
        // The test must end here when nothing is found: npos + 7 would wrap round to 6 and cut a
        // line out of unrelated text.
        ASSERT_NE(iUsage, std::string::npos) << r.strErr;
        // Skips the 7 characters of "usage: " so that the line starts at "mirelo-cli"; the help
        // lists the same line indented by two spaces.
        std::string strLine = r.strErr.substr(iUsage + 7);
        strLine = strLine.substr(0, strLine.find('\n'));
        EXPECT_NE(help.strOut.find("  " + strLine + "\n"), std::string::npos) << strLine;
    }
}

// Both spellings answer before any command is looked at, with the editor's own version line.
TEST_F(Cli, VersionPrintsTheEditorsVersion) {
    for (const char* pszOption : {"--version", "-V"}) {
        auto r = Run({pszOption});
        EXPECT_EQ(r.nStatus, 0) << pszOption << r.strErr;
        // The whole output is compared, so anything printed before or after the version line fails
        // too.
        EXPECT_EQ(r.strOut, "Mirelo Version 1.2\n") << pszOption;
        EXPECT_EQ(r.strErr, "") << pszOption;
    }
    EXPECT_NE(Run({"--help"}).strOut.find("  mirelo-cli --version\n"), std::string::npos);
    EXPECT_EQ(Run({"-v"}).nStatus, 2) << "only the capital letter is the short form";
}

// 176400 bytes are one second of 16-bit stereo at 44100, so the sound lasts a second and a half:
// 264600 bytes / 4 per frame = 66150 frames, and 264600 * 1000 / 176400 = 1500 milliseconds.
TEST_F(Cli, InfoPrintsTheFormatAndSize) {
    test::WriteFile(dir.File("a.wav"), test::PcmWave(2, 44100, 16, Bytes(176400 * 3 / 2, 0)));
    auto r = Run({"info", dir.File("a.wav")});
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(
        r.strOut,
        "channels: 2\nbits: 16\nrate: 44100\nframes: 66150\nbytes: 264600\nmilliseconds: 1500\n");
}

// A frame is one byte here and its value is its own index, so the expected bytes show directly
// which frames moved or went. Ranges are START:COUNT: 2:3 covers frames 2, 3 and 4, and 9:1 only
// the last one, which leaves an odd number of data bytes, a length RIFF pads to even.
TEST_F(Cli, ReverseAndDeleteWriteTheResult) {
    // 8-bit mono frames 0..9.
    Bytes data = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    test::WriteFile(dir.File("in.wav"), test::PcmWave(1, 8000, 8, data));
    struct CCase {
        std::vector<std::string> aArgs;
        Bytes expected;
    } aCases[] = {
        {{"reverse", "IN", "-o", "OUT"}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {{"reverse", "IN", "-o", "OUT", "--frames", "2:3"}, {0, 1, 4, 3, 2, 5, 6, 7, 8, 9}},
        {{"delete", "IN", "-o", "OUT", "--frames", "0:4"}, {4, 5, 6, 7, 8, 9}},
        {{"delete", "IN", "-o", "OUT", "--frames", "9:1"}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (CCase& c : aCases) {
        // IN and OUT stand for paths known only once the temporary folder exists; they are
        // replaced in place, which is why the cases are not const.
        for (auto& a : c.aArgs) {
            a = a == "IN" ? dir.File("in.wav") : a == "OUT" ? dir.File("out.wav") : a;
        }
        auto r = Run(c.aArgs);
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        EXPECT_EQ(test::ReadFile(dir.File("out.wav")), test::SavedWave(1, 8000, 8, c.expected))
            << c.aArgs[0];
    }
}

// The samples are two stereo frames, (1, 2) and (3, 4). Reversing swaps the frames and keeps left
// and right in order, giving 3, 4, 1, 2; turning single samples round would give 4, 3, 2, 1.
TEST_F(Cli, OutMayBeIn) {
    test::WriteFile(dir.File("same.wav"),
                    test::PcmWave(2, 8000, 16, test::Samples16({1, 2, 3, 4})));
    auto r = Run({"reverse", dir.File("same.wav"), "-o", dir.File("same.wav")});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(test::ReadFile(dir.File("same.wav")),
              test::PcmWave(2, 8000, 16, test::Samples16({3, 4, 1, 2})));
}

// The input has 10 frames, which sets the limits of the ranges: 8:3 would end at frame 11 and 0:11
// asks for one frame too many. Delete also needs a range, while reverse without one takes the
// whole sound.
TEST_F(Cli, UsageErrorsExitWithTwo) {
    test::WriteFile(dir.File("in.wav"), test::PcmWave(1, 8000, 8, Bytes(10, 1)));
    std::string strIn = dir.File("in.wav"), strOut = dir.File("out.wav");
    std::vector<std::vector<std::string>> aCases = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", strIn, strIn},
        {"reverse", strIn},
        {"reverse", strIn, "-o", strOut, "--frames", "x:1"},
        {"reverse", strIn, "-o", strOut, "--frames", "8:3"},
        {"reverse", strIn, "-o", strOut, "--bogus", "1"},
        {"delete", strIn, "-o", strOut},
        {"delete", strIn, "-o", strOut, "--frames", "3:0"},
        {"delete", strIn, "-o", strOut, "--frames", "0:11"},
        // A count of 0 selects nothing, whatever the command; it never means the whole sound.
        {"reverse", strIn, "-o", strOut, "--frames", "4:0"},
        {"reverse", strIn, "-o", strOut, "--frames", "0:0"},
        {"echo", strIn, "-o", strOut, "--frames", "4:0"},
        {"voice", strIn, "-o", strOut, "--frames", "10:0"},
        {"play", strIn, "--frames", "0:0"},
    };
    for (const auto& args : aCases) {
        auto r = Run(args);
        // The number of arguments goes into the message because several cases share a command; the
        // empty case has no args[0] to print.
        EXPECT_EQ(r.nStatus, 2) << (args.empty() ? "" : args[0]) << " " << args.size();
        EXPECT_NE(r.strErr.find("usage"), std::string::npos);
    }
    EXPECT_TRUE(test::ReadFile(strOut).empty()) << "nothing was written";
    // Whatever IN is, OUT is a WAV file; any other name is refused before IN is read.
    for (const std::string strOutName : {"out.raw", "out.flac", "out", "out.wav.txt"}) {
        // The input does not exist, so a program that opened it before checking the name of OUT
        // would end with status 1 instead of 2.
        auto r = Run({"echo", dir.File("none.flac"), "-o", dir.File(strOutName)});
        EXPECT_EQ(r.nStatus, 2) << strOutName;
        // A result of 0 from rfind with start 0 means that the text begins with the message; the
        // rest of the usage line is left open.
        EXPECT_EQ(r.strErr.rfind("mirelo-cli echo: -o OUT must name a .wav file\n"
                                 "usage: mirelo-cli echo ",
                                 0),
                  0U)
            << r.strErr;
        EXPECT_FALSE(std::filesystem::exists(dir.File(strOutName))) << strOutName;
    }
    EXPECT_EQ(Run({"reverse", strIn, "-o", strOut, "--frames", "4:0"}).strErr,
              "mirelo-cli reverse: --frames 4:0 selects no frame: COUNT must be 1 or more\n"
              "usage: mirelo-cli reverse IN -o OUT [--frames START:COUNT]\n");
    auto help = Run({"--help"});
    EXPECT_EQ(help.nStatus, 0);
    EXPECT_NE(help.strOut.find("mirelo-cli info FILE"), std::string::npos);
}

// Each case fails at a different point: no file, a file of 5 bytes that is no WAV, data that ends
// early, and a good input whose output folder is missing. The messages are compared whole, so
// standard error may hold nothing else.
TEST_F(Cli, FailuresExitWithOneAndSayWhy) {
    test::WriteFile(dir.File("in.wav"), test::PcmWave(1, 8000, 8, Bytes(10, 1)));
    test::WriteFile(dir.File("text.wav"), Bytes{'h', 'e', 'l', 'l', 'o'});
    // A 16-bit stereo file whose data chunk claims 400 bytes and holds 200.
    Bytes cut = test::PcmWave(2, 22050, 16, Bytes(400, 3));
    cut.resize(cut.size() - 200);
    test::WriteFile(dir.File("cut.wav"), cut);
    struct CCase {
        std::vector<std::string> aArgs;
        std::string strMessage;
    } aCases[] = {
        {{"info", dir.File("none.wav")},
         "mirelo-cli: " + dir.File("none.wav") + " が見つかりません。\n"},
        {{"info", dir.File("text.wav")},
         "mirelo-cli: " + dir.File("text.wav") +
             " は読み込めない形式です。8 ビットまたは 16 ビット、モノラルまたはステレオの PCM WAV "
             "ファイルを選んでください。\n"},
        {{"info", dir.File("cut.wav")},
         "mirelo-cli: " + dir.File("cut.wav") +
             " のデータを最後まで読み込めません。ファイルが壊れている可能性があります。\n"},
        {{"reverse", dir.File("in.wav"), "-o", dir.File("nodir/out.wav")},
         "mirelo-cli: " + dir.File("nodir/out.wav") +
             " に保存できませんでした。\n保存先のフォルダーがありません。\n"},
    };
    for (const CCase& c : aCases) {
        auto r = Run(c.aArgs);
        EXPECT_EQ(r.nStatus, 1) << c.aArgs[1];
        EXPECT_EQ(r.strErr, c.strMessage);
    }
}

// The sound is 2 MiB and the limit 1 MiB, so a block for all of it is refused.
// allocator_may_return_null makes the sanitizer return null instead of ending the program, which
// lets the program's own message appear.
TEST_F(Cli, ABlockThatCannotBeAllocatedIsReported) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator refuses blocks above 1 MiB here, as a full memory would.
    test::WriteFile(dir.File("big.wav"), test::PcmWave(1, 8000, 8, Bytes(2 << 20, 128)));
    auto r = test::RunProgram(
        test::BuiltProgram("src/cli/mirelo-cli"),
        {"reverse", dir.File("big.wav"), "-o", dir.File("out.wav")},
        {strState, "ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=1"});
    EXPECT_EQ(r.nStatus, 1);
    // The sanitizer says so on its own line first.
    std::string strMessage =
        "mirelo-cli: " + dir.File("big.wav") + " を読み込むためのメモリが足りません。\n";
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(r.strErr.size(), strMessage.size());
    EXPECT_EQ(r.strErr.substr(r.strErr.size() - strMessage.size()), strMessage);
#else
    GTEST_SKIP() << "needs the sanitizer build's allocator limit";
#endif
}

// Half a second at 22050 is 11025 frames of 4 bytes, 44100 bytes in all. The second reverse also
// writes over its own input.
TEST_F(Cli, WorksOnAFileMadeBySox) {
    if (system("command -v sox >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "sox is not installed";
    }
    std::string strIn = dir.File("sox.wav");
    std::string strCmd = "sox -n -r 22050 -c 2 -b 16 " + strIn + " synth 0.5 sine 440 sine 660";
    ASSERT_EQ(system(strCmd.c_str()), 0);
    auto info = Run({"info", strIn});
    ASSERT_EQ(info.nStatus, 0) << info.strErr;
    EXPECT_EQ(
        info.strOut,
        "channels: 2\nbits: 16\nrate: 22050\nframes: 11025\nbytes: 44100\nmilliseconds: 500\n");
    std::string strOut = dir.File("rev.wav");
    ASSERT_EQ(Run({"reverse", strIn, "-o", strOut}).nStatus, 0);
    ASSERT_EQ(Run({"reverse", strOut, "-o", strOut}).nStatus, 0);
    // Reversed twice is the original's data; sox's own header is replaced by the plain one.
    Bytes original = test::ReadFile(strIn);
    Bytes twice = test::ReadFile(strOut);
    // Makes sure that stepping back 44100 bytes from the end stays inside the file.
    ASSERT_GE(original.size(), 44100u);
    ASSERT_EQ(twice.size(), 44u + 44100u);
    // The output's data starts after its 44-byte header, while sox's is counted back from the end
    // of the file, so the length of sox's header does not matter.
    EXPECT_TRUE(std::equal(twice.begin() + 44, twice.end(), original.end() - 44100));
}

TEST_F(Cli, InfoReadsTheHeaderOnly) {
    // A data chunk of 3 GiB in a sparse file, which takes no room on the disk. The sound is
    // never read, so no block for it is needed: the allocator's limit makes an attempt fail
    // at once rather than take 3 GiB of memory.
    const std::uint32_t dwBytes = 0xC0000000;
    std::string strPath = dir.File("long.wav");
    Bytes header = test::PcmWave(2, 44100, 16, Bytes{});
    // Bytes 40 to 43 hold the size of the data chunk, lowest byte first, so 00 00 00 C0 reads as
    // 0xC0000000. They must agree with dwBytes, by which the file is lengthened below. The size is
    // above 2147483647, so a signed 32-bit count would turn negative.
    header[40] = 0x00;
    header[41] = 0x00;
    header[42] = 0x00;
    header[43] = 0xC0;
    test::WriteFile(strPath, header);
    ASSERT_EQ(truncate(strPath.c_str(), static_cast<off_t>(header.size()) + dwBytes), 0);
    auto r = test::RunProgram(
        test::BuiltProgram("src/cli/mirelo-cli"), {"info", strPath},
        {strState, "ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=64"});
    // The product with 1000 needs more than 32 bits, and the quotient of about 18260915.37 is
    // printed without its fraction.
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    // 3221225472 bytes / 4 per frame; 3221225472 * 1000 / 176400 bytes per second.
    EXPECT_EQ(r.strOut, "channels: 2\nbits: 16\nrate: 44100\nframes: 805306368\n"
                        "bytes: 3221225472\nmilliseconds: 18260915\n");
}

// A valid header with no data is a failure of the file, status 1, both for a command that only
// reads and for one that writes.
TEST_F(Cli, AFileWithoutSoundIsReportedAsSuch) {
    test::WriteFile(dir.File("empty.wav"), test::PcmWave(1, 8000, 8, Bytes{}));
    std::string strMessage = dir.File("empty.wav") + " にはサウンドが入っていません。\n";
    for (const char* pszCommand : {"info", "reverse"}) {
        std::vector<std::string> aArgs = {pszCommand, dir.File("empty.wav")};
        // Without -o the reverse would stop at a usage error, status 2, before the empty sound
        // mattered.
        if (aArgs[0] == "reverse") {
            aArgs.insert(aArgs.end(), {"-o", dir.File("out.wav")});
        }
        auto r = Run(aArgs);
        EXPECT_EQ(r.nStatus, 1) << pszCommand;
        ASSERT_GE(r.strErr.size(), strMessage.size()) << pszCommand;
        // Only the end of the text is compared, so whatever stands before the path is left open.
        EXPECT_EQ(r.strErr.substr(r.strErr.size() - strMessage.size()), strMessage) << pszCommand;
    }
}

} // namespace
} // namespace mirelo
