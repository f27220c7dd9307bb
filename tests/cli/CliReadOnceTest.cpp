// mirelo-cli reads the sound of a whole-file reverse or effect from its input once: strace logs
// every read of the run, whose byte counts add up to about the file's size (the side-by-side
// parts of an effect read a few windows before their first frames), not twice it.
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/CliStrace.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::kStrace;

// The bytes the reads and preads logged by strace -f returned, a call cut in two by another
// thread's line included.
std::int64_t BytesRead(const std::string& strLog) {
    const std::regex call(
        R"((?:\bread\(|\bpread64\(|<\.\.\. (?:read|pread64) resumed>).*\) = (\d+))");
    std::ifstream in(strLog);
    std::int64_t llBytes = 0;
    std::smatch match;
    for (std::string strLine; std::getline(in, strLine);) {
        if (std::regex_search(strLine, match, call)) {
            llBytes += std::stoll(match[1]);
        }
    }
    return llBytes;
}

TEST(CliReadsOnce, EveryWholeSoundCommandReadsTheFileOnce) {
    if (access(kStrace, X_OK) != 0) {
        GTEST_SKIP() << "needs strace (scripts/deps installs it)";
    }
    test::CTempDir dir;
    // 6,000,000 frames of 16-bit stereo: big enough for four parts of many windows each.
    const std::int64_t llDataBytes = 24000000;
    test::WriteFile(dir.File("in.wav"),
                    test::PcmWave(2, 44100, 16, test::PatternBytes(llDataBytes, 5)));
    for (const char* pszCommand : {"reverse", "echo", "tremolo", "vibrato", "chorus", "voice"}) {
        SCOPED_TRACE(pszCommand);
        const std::string strLog = dir.File(std::string(pszCommand) + ".log");
        auto r = test::RunProgram(
            kStrace,
            {"-f", "-e", "trace=read,pread64", "-o", strLog,
             test::BuiltProgram("src/cli/mirelo-cli"), pszCommand, dir.File("in.wav"), "-o",
             dir.File("out.wav")},
            {"XDG_STATE_HOME=" + dir.Path() + "/state", "ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        std::int64_t llRead = BytesRead(strLog);
        EXPECT_GE(llRead, llDataBytes);
        EXPECT_LT(llRead, llDataBytes + llDataBytes / 4);
    }
}

} // namespace
} // namespace mirelo
