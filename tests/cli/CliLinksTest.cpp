// A save aimed at a symbolic link that another user planted in a folder everyone may write to
// (as /tmp): refused as the kernel refuses it under fs.protected_symlinks, with the reason and
// nothing written, while links of the user's own or of the folder's owner are still followed.
// Run as root: the saving user is "nobody", the planter a user the test adds (useradd -M) and
// removes; the sysctl is set for the test and put back.
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

constexpr uid_t kSaver = 65534;
const char kPlanter[] = "mirelo-planter";
const char kProtectedSymlinks[] = "/proc/sys/fs/protected_symlinks";

using test::ReadText;

bool WriteText(const std::string& strPath, const std::string& strText) {
    std::ofstream out(strPath);
    out << strText;
    return static_cast<bool>(out.flush());
}

// Runs a program as the saver, without a shell; its exit status (-1 when it did not exit) and
// what it wrote to stderr.
int RunAsSaver(std::vector<std::string> aArgs, const std::string& strHome, std::string& strErr) {
    std::string strErrFile = strHome + "/stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(strErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || dup2(fd, 2) < 0 || setgroups(0, nullptr) != 0 || setgid(kSaver) != 0 ||
            setuid(kSaver) != 0) {
            _exit(125);
        }
        std::vector<std::string> aEnv = {"HOME=" + strHome, "XDG_STATE_HOME=" + strHome + "/state",
                                         "PATH=/usr/bin:/bin"};
        std::vector<char*> argv;
        std::vector<char*> aEnvp;
        for (std::string& s : aArgs) {
            argv.push_back(s.data());
        }
        for (std::string& s : aEnv) {
            aEnvp.push_back(s.data());
        }
        argv.push_back(nullptr);
        aEnvp.push_back(nullptr);
        execve(argv[0], argv.data(), aEnvp.data());
        _exit(127);
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    strErr = ReadText(strErrFile);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

struct CliLinks : ::testing::Test {
    test::CTempDir dir;
    std::string strOldSetting;
    bool bAddedPlanter = false;
    uid_t nPlanter = 0;

    // dir (root's, open to all) holds the saver's home, with its state folder and in.wav, and
    // a sticky folder everyone writes to.
    const std::string strHome = dir.File("home");
    const std::string strShared = dir.File("shared");
    bool MakeHomeAndSharedFolder() const {
        chmod(dir.Path().c_str(), 0755);
        fs::create_directories(strHome + "/state");
        fs::create_directories(strShared);
        chmod(strShared.c_str(), 01777);
        test::WriteFile(strHome + "/in.wav", test::PcmWave(1, 8000, 8, {1, 2, 3, 4}));
        for (const char* pszName : {"", "/state", "/in.wav"}) {
            if (chown((strHome + pszName).c_str(), kSaver, kSaver) != 0) {
                return false;
            }
        }
        return true;
    }

    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root: a second user and fs.protected_symlinks";
        }
        strOldSetting = ReadText(kProtectedSymlinks);
        if (strOldSetting.empty() || !WriteText(kProtectedSymlinks, "1\n")) {
            GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
        }
        if (getpwnam(kPlanter) == nullptr) {
            bAddedPlanter =
                test::RunProgram("/usr/sbin/useradd", {"-M", "-s", "/usr/sbin/nologin", kPlanter})
                    .nStatus == 0;
        }
        const passwd* pPlanter = getpwnam(kPlanter);
        if (pPlanter == nullptr) {
            GTEST_SKIP() << "no second user could be added";
        }
        nPlanter = pPlanter->pw_uid;
    }

    void TearDown() override {
        if (!strOldSetting.empty()) {
            WriteText(kProtectedSymlinks, strOldSetting);
        }
        if (bAddedPlanter) {
            test::RunProgram("/usr/sbin/userdel", {kPlanter});
        }
    }
};

TEST_F(CliLinks, ALinkPlantedByAnotherUserInAStickyFolderIsRefused) {
    ASSERT_TRUE(MakeHomeAndSharedFolder());
    const Bytes original = test::PcmWave(1, 8000, 8, {1, 1, 1});
    struct CCase {
        const char* pszOwner;
        uid_t nLinkOwner;
        bool bFollowed;
    } aCases[] = {
        {"another user", nPlanter, false},
        {"the saver", kSaver, true},
        {"the folder's owner", 0, true},
    };
    std::string strLink = strShared + "/out.wav";
    std::string strPrecious = strHome + "/precious.wav";
    for (const CCase& c : aCases) {
        test::WriteFile(strPrecious, original);
        ASSERT_EQ(chown(strPrecious.c_str(), kSaver, kSaver), 0);
        fs::remove(strLink);
        fs::create_symlink(strPrecious, strLink);
        ASSERT_EQ(lchown(strLink.c_str(), c.nLinkOwner, c.nLinkOwner), 0);

        // The kernel's own rule, as cp meets it.
        std::string strErr;
        int nCp = RunAsSaver({"/bin/cp", strHome + "/in.wav", strLink}, strHome, strErr);
        EXPECT_EQ(nCp == 0, c.bFollowed) << c.pszOwner << ": cp " << strErr;
        test::WriteFile(strPrecious, original);

        int nStatus = RunAsSaver({test::BuiltProgram("src/cli/mirelo-cli"), "reverse",
                                  strHome + "/in.wav", "-o", strLink},
                                 strHome, strErr);
        EXPECT_TRUE(fs::is_symlink(strLink)) << c.pszOwner;
        EXPECT_EQ(std::distance(fs::directory_iterator(strShared), {}), 1) << c.pszOwner;
        if (c.bFollowed) {
            EXPECT_EQ(nStatus, 0) << c.pszOwner << ": " << strErr;
            EXPECT_EQ(test::ReadFile(strPrecious), test::PcmWave(1, 8000, 8, {4, 3, 2, 1}));
        } else {
            EXPECT_EQ(nStatus, 1) << strErr;
            EXPECT_NE(strErr.find("保存先は、誰でも書き込めるフォルダーにある他のユーザーのシンボリ"
                                  "ックリンクです。"),
                      std::string::npos)
                << strErr;
            EXPECT_EQ(test::ReadFile(strPrecious), original);
        }
        for (const auto& entry : fs::directory_iterator(strHome)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".mirelo-")) << c.pszOwner;
        }
    }
}

TEST_F(CliLinks, AFolderReachedThroughAnotherUsersLinkTakesTheSaveAsCpDoes) {
    // The kernel refuses only a planted link that a path ends in; one that leads to a folder
    // on the way is followed, by cp and by the save alike, and the save says it succeeded.
    ASSERT_TRUE(MakeHomeAndSharedFolder());
    std::string strLink = strShared + "/home";
    fs::create_symlink(strHome, strLink);
    ASSERT_EQ(lchown(strLink.c_str(), nPlanter, nPlanter), 0);

    std::string strErr;
    ASSERT_EQ(RunAsSaver({"/bin/cp", strHome + "/in.wav", strLink + "/copy.wav"}, strHome, strErr),
              0)
        << strErr;
    int nStatus = RunAsSaver({test::BuiltProgram("src/cli/mirelo-cli"), "reverse",
                              strHome + "/in.wav", "-o", strLink + "/out.wav"},
                             strHome, strErr);
    EXPECT_EQ(nStatus, 0) << strErr;
    EXPECT_EQ(strErr, "");
    EXPECT_EQ(test::ReadFile(strHome + "/out.wav"), test::PcmWave(1, 8000, 8, {4, 3, 2, 1}));
}

} // namespace
} // namespace mirelo
