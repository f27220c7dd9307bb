// A real editor process killed with SIGKILL at chosen points: once the recovery state of a
// delete or an effect is on disk, and in the middle of writing the recovery state of a second
// change (strace kills it at the manifest's second rename). The next start asks, Enter restores,
// and the sound is byte for byte the one on screen when the last recovery state was complete.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct CCase {
    const char* pszName;
    std::vector<std::string> aSteps;
    // strace kills the process at this rename of the manifest; 0: SIGKILL once ready.
    int nKillAtRename;
    // The state that must come back: after this many steps.
    int nExpectedStep;
};

test::Bytes Pattern(std::size_t iBytes) {
    test::Bytes b(iBytes);
    std::uint32_t n = 5;
    for (std::uint8_t& x : b) {
        n = n * 1664525u + 1013904223u;
        x = static_cast<std::uint8_t>(n >> 24);
    }
    return b;
}

TEST(CrashRecovery, AKilledEditorsSoundIsOfferedAndRestoredByteForByte) {
    const CCase aCases[] = {
        {"killed after a delete", {"delete"}, 0, 1},
        {"killed after an effect", {"delete", "tremolo"}, 0, 2},
        {"killed during the recovery write", {"delete", "reverse"}, 2, 1},
        {"killed after a cut and a paste", {"cut", "paste"}, 0, 2},
        {"killed after a delete over a paste", {"cut", "paste", "delete"}, 0, 3},
        {"killed during the recovery write of a paste", {"cut", "paste"}, 2, 1},
    };
    const bool bStrace = access("/usr/bin/strace", X_OK) == 0;
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        if (c.nKillAtRename != 0 && !bStrace) {
            std::cout << "strace is not installed: skipping \"" << c.pszName << "\"\n";
            continue;
        }
        test::CTempDir dir;
        fs::create_directories(dir.File("run"));
        fs::permissions(dir.File("run"), fs::perms::owner_all);
        fs::create_directories(dir.File("out"));
        // Settings inside a folder open to everyone are neither read nor written, so the only
        // renames strace counts are those of the history's files.
        fs::create_directories(dir.File("open"));
        fs::permissions(dir.File("open"), fs::perms::all);
        const std::string strWav = dir.File("song.wav");
        test::WriteFile(strWav, test::PcmWave(2, 44100, 16, Pattern(400000)));
        std::vector<std::string> aEnv = {"QT_QPA_PLATFORM=offscreen",
                                         "XDG_RUNTIME_DIR=" + dir.File("run"),
                                         "XDG_CONFIG_HOME=" + dir.File("open/config"),
                                         "XDG_STATE_HOME=" + dir.File("state"),
                                         "HOME=" + dir.Path(),
                                         "ASAN_OPTIONS=detect_leaks=0"};
        const std::string strEditor = test::BuiltProgram("tests/app/crash_editor");
        std::vector<std::string> argv;
        if (c.nKillAtRename != 0) {
            argv = {"/usr/bin/strace",
                    "-f",
                    "-o",
                    "/dev/null",
                    "-e",
                    "inject=renameat:signal=SIGKILL:when=" + std::to_string(c.nKillAtRename)};
        }
        argv.push_back(strEditor);
        argv.insert(argv.end(), {"edit", strWav, dir.File("out")});
        argv.insert(argv.end(), c.aSteps.begin(), c.aSteps.end());
        std::vector<char*> apArgs, apEnv;
        for (std::string& s : argv) {
            apArgs.push_back(s.data());
        }
        apArgs.push_back(nullptr);
        for (std::string& s : aEnv) {
            apEnv.push_back(s.data());
        }
        apEnv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, apArgs[0], nullptr, nullptr, apArgs.data(), apEnv.data()), 0);
        int nStatus = 0;
        if (c.nKillAtRename == 0) {
            // Killed once every change's recovery state is on disk.
            bool bReady = false;
            for (int i = 0; i < 1200 && !bReady; ++i) {
                bReady = fs::exists(dir.File("out/ready"));
                if (!bReady) {
                    std::this_thread::sleep_for(50ms);
                }
            }
            ASSERT_TRUE(bReady);
            kill(pid, SIGKILL);
        }
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        if (c.nKillAtRename != 0) {
            // strace passes the signal's end on as its own status.
            ASSERT_FALSE(fs::exists(dir.File("out/ready"))) << "the editor was not killed";
            ASSERT_TRUE(
                fs::exists(dir.File("out/after-" + std::to_string(c.nExpectedStep) + ".raw")));
        }

        std::vector<std::string> aRestoreArgs = {"60", "/usr/bin/env", "-i"};
        aRestoreArgs.insert(aRestoreArgs.end(), aEnv.begin(), aEnv.end());
        aRestoreArgs.insert(aRestoreArgs.end(), {strEditor, "restore", dir.File("out")});
        test::CRunResult r = test::RunProgram("/usr/bin/timeout", aRestoreArgs);
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        EXPECT_EQ(
            test::ReadFile(dir.File("out/restored.raw")),
            test::ReadFile(dir.File("out/after-" + std::to_string(c.nExpectedStep) + ".raw")));
        EXPECT_EQ(test::ReadFile(dir.File("out/caption.txt")),
                  test::Bytes({'M', 'i', 'r', 'e', 'l', 'o', ' ', '-', ' ', 's', 'o', 'n', 'g', '.',
                               'w', 'a', 'v', ' ', '*'}));
    }
}

} // namespace
} // namespace mirelo
