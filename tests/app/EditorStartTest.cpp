// The editor's program as a user starts it from a terminal: the informational options, a
// session without a display, and a normal start that says nothing on standard error.
#include <gtest/gtest.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

// Runs the editor through env(1), which can also remove variables the test run has set.
test::CRunResult RunEditor(const std::vector<std::string>& envArgs,
                           const std::vector<std::string>& args) {
    std::vector<std::string> all = envArgs;
    all.push_back(test::BuiltProgram("src/app/mirelo"));
    all.insert(all.end(), args.begin(), args.end());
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
    for (const std::vector<std::string>& env :
         {kNoDisplay,
          std::vector<std::string>{"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:93"},
          std::vector<std::string>{"-u", "DISPLAY", "QT_QPA_PLATFORM=xcb"}}) {
        test::CRunResult run = RunEditor(env, {});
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
