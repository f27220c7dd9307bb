// The editor's program as a user starts it from a terminal: the informational options, a
// session without a display, a normal start that says nothing on standard error, and a start
// after a save in place was killed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using namespace std::string_literals;

// Runs the editor through env(1), which can also remove variables the test run has set.
test::CRunResult RunEditor(const std::vector<std::string>& aEnvArgs,
                           const std::vector<std::string>& aArgs) {
    std::vector<std::string> all = aEnvArgs;
    all.push_back(test::BuiltProgram("src/app/mirelo"));
    all.insert(all.end(), aArgs.begin(), aArgs.end());
    return test::RunProgram("/usr/bin/env", all);
}

const std::vector<std::string> kNoDisplay = {"-u", "DISPLAY",        "-u", "WAYLAND_DISPLAY",
                                             "-u", "QT_QPA_PLATFORM"};

TEST(EditorStart, VersionAndHelpNeedNoDisplay) {
    test::CRunResult version = RunEditor(kNoDisplay, {"--version"});
    EXPECT_EQ(version.nStatus, 0);
    EXPECT_EQ(version.strOut, "Mirelo Version 1.2\n");
    EXPECT_EQ(version.strErr, "");
    test::CRunResult help = RunEditor(kNoDisplay, {"--help"});
    EXPECT_EQ(help.nStatus, 0);
    EXPECT_EQ(help.strOut.rfind("Usage: mirelo", 0), 0u);
    EXPECT_EQ(help.strErr, "");
}

TEST(EditorStart, WithoutADisplayItSaysSoAndEndsWithStatusTwo) {
    for (const std::vector<std::string>& aEnv :
         {kNoDisplay,
          std::vector<std::string>{"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:93"},
          std::vector<std::string>{"-u", "DISPLAY", "QT_QPA_PLATFORM=xcb"}}) {
        test::CRunResult run = RunEditor(aEnv, {});
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strOut, "");
        EXPECT_NE(run.strErr.find("graphical desktop"), std::string::npos) << run.strErr;
        EXPECT_NE(run.strErr.find("mirelo-cli"), std::string::npos) << run.strErr;
    }
}

TEST(EditorStart, ANormalStartWithoutARuntimeFolderWarnsOfNothing) {
    test::CTempDir dir;
    // On an X server of its own, as on a desktop; the editor runs until timeout(1) ends it,
    // and whatever it said by then is on stderr.
    test::CRunResult run = test::RunProgram(
        "/usr/bin/xvfb-run",
        {"-a", "/usr/bin/env", "-u", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM=xcb",
         "XDG_STATE_HOME=" + dir.File("state"), "XDG_CONFIG_HOME=" + dir.File("config"),
         "XDG_DATA_HOME=" + dir.File("data"), "XDG_DATA_DIRS=" + dir.File("shared"),
         "/usr/bin/timeout", "3", test::BuiltProgram("src/app/mirelo")});
    EXPECT_EQ(run.nStatus, 124) << run.strErr;
    EXPECT_EQ(run.strErr, "");
}

// A save in place of mirelo-cli killed during its copy (strace kills it at its second
// pwrite64) is finished when the editor starts: the file holds the reversed frames.
TEST(EditorStart, AStartFinishesASaveInPlaceThatWasKilled) {
    if (access("/usr/bin/strace", X_OK) != 0) {
        GTEST_SKIP() << "needs strace (scripts/deps installs it)";
    }
    test::CTempDir dir;
    const test::Bytes frames = test::PatternBytes(4 * 600000, 5);
    test::Bytes reversed(frames.size());
    for (std::size_t i = 0; i < frames.size(); i += 4) {
        std::copy_n(frames.begin() + static_cast<std::ptrdiff_t>(frames.size() - 4 - i), 4,
                    reversed.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::string strSong = dir.File("song.wav");
    test::WriteFile(strSong, test::PcmWave(2, 44100, 16, frames));
    std::filesystem::create_hard_link(strSong, dir.File("link.wav"));
    std::string strState = "XDG_STATE_HOME=" + dir.File("state");
    test::CRunResult killed = test::RunProgram(
        "/usr/bin/strace",
        {"-f", "-o", "/dev/null", "-e", "inject=pwrite64:signal=SIGKILL:when=2",
         test::BuiltProgram("src/cli/mirelo-cli"), "reverse", strSong, "-o", strSong},
        {strState, "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(killed.nStatus, -1) << killed.strErr;
    ASSERT_NE(test::ReadFile(strSong), test::PcmWave(2, 44100, 16, reversed));
    // The editor tells the user in a message box, which nobody closes: the test ends the
    // editor once the records are gone.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (const std::string& strVariable :
             {strState, "QT_QPA_PLATFORM=offscreen"s, "XDG_RUNTIME_DIR=" + dir.Path(),
              "XDG_CONFIG_HOME=" + dir.File("config"), "XDG_DATA_HOME=" + dir.File("data")}) {
            putenv(strdup(strVariable.c_str()));
        }
        std::string strEditor = test::BuiltProgram("src/app/mirelo");
        execl(strEditor.c_str(), strEditor.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string strSaves = dir.File("state") + "/mirelo/saves";
    for (int n = 0; n < 6000 && std::filesystem::exists(strSaves); ++n) {
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(std::filesystem::exists(strSaves));
    EXPECT_EQ(test::ReadFile(strSong), test::PcmWave(2, 44100, 16, reversed));
}

TEST(EditorStart, DdeAndUnregisterTakeNoOtherArgument) {
    test::CTempDir dir;
    for (const char* pszForm : {"/dde", "/Unregister"}) {
        test::CRunResult run = RunEditor(
            {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir.Path(),
             "XDG_STATE_HOME=" + dir.File("state"), "XDG_CONFIG_HOME=" + dir.File("config"),
             "XDG_DATA_HOME=" + dir.File("data")},
            {pszForm, dir.File("a.wav")});
        EXPECT_EQ(run.nStatus, 2) << pszForm;
        EXPECT_EQ(run.strErr, std::string("usage: mirelo ") + pszForm + "\n");
    }
}

} // namespace
} // namespace mirelo
