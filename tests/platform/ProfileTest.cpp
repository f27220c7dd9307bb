// The INI settings profile and the recent-file list.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/IniProfile.h"
#include "platform/RecentFileList.h"
#include "support/EnvGuard.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::CTempDir;

TEST(IniProfile, KeysAndSectionsMatchWithoutLetterCaseAndPersist) {
    CTempDir dir;
    std::string strPath = dir.File("sub/mirelo.ini");
    {
        CIniProfile profile(strPath);
        profile.WriteProfileInt("WAV Config", "WavInDevice", 3);
        profile.WriteProfileString("Recent File List", "File1", "/tmp/a b.wav");
        EXPECT_TRUE(profile.IsStored());
        EXPECT_EQ(profile.GetProfileInt("wav config", "WAVINDEVICE", -1), 3);
        profile.WriteProfileInt("WAV CONFIG", "wavindevice", -2);
        EXPECT_EQ(profile.GetProfileInt("WAV Config", "WavInDevice", 0), -2);
    }
    CIniProfile again(strPath);
    EXPECT_EQ(again.GetProfileInt("Wav Config", "WavInDevice", 0), -2);
    EXPECT_EQ(again.GetProfileString("recent file list", "file1", ""), "/tmp/a b.wav");
    std::string strText;
    for (std::uint8_t b : test::ReadFile(strPath)) {
        strText += static_cast<char>(b);
    }
    EXPECT_EQ(strText,
              "[WAV Config]\nWavInDevice=-2\n\n[Recent File List]\nFile1=/tmp/a b.wav\n\n");
}

TEST(IniProfile, MissingOrMalformedValuesReadAsTheDefault) {
    CTempDir dir;
    test::WriteFile(dir.File("m.ini"), {'[', 'S', ']', '\n', 'N', '=', 'x', '1', '\n'});
    CIniProfile profile(dir.File("m.ini"));
    EXPECT_EQ(profile.GetProfileInt("S", "N", 7), 7);
    EXPECT_EQ(profile.GetProfileString("S", "N", ""), "x1");
    EXPECT_EQ(profile.GetProfileInt("S", "Other", 5), 5);
    EXPECT_EQ(profile.GetProfileString("None", "N", "d"), "d");
}

TEST(IniProfile, DefaultPathFollowsXdgConfigHome) {
    const char* pszOld = std::getenv("XDG_CONFIG_HOME");
    std::string strOld = pszOld != nullptr ? pszOld : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg/here", 1);
    EXPECT_EQ(CIniProfile::DefaultPath(), "/cfg/here/mirelo/mirelo.ini");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(CIniProfile::DefaultPath(), "/home/u/.config/mirelo/mirelo.ini");
    if (pszOld != nullptr) {
        ::setenv("XDG_CONFIG_HOME", strOld.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

using test::CEnvGuard;

TEST(IniProfile, WithoutAUsableHomeTheSettingsGoToThePasswordDatabasesHome) {
    struct passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    const std::string strExpected = std::string(pw->pw_dir) + "/.config/mirelo/mirelo.ini";
    CEnvGuard config("XDG_CONFIG_HOME", nullptr);
    for (const char* pszHome : {static_cast<const char*>(nullptr), "", "relative"}) {
        CEnvGuard home("HOME", pszHome);
        EXPECT_EQ(CIniProfile::DefaultPath(), strExpected) << (pszHome ? pszHome : "unset");
    }
}

// A user the password database does not know, without HOME: nothing is written anywhere, not
// at "/.config" nor in the current folder, and the values last for the run.
TEST(IniProfile, WithoutAnyHomeNothingIsWritten) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as a user without a password entry";
    }
    CTempDir dir;
    ASSERT_EQ(::chown(dir.Path().c_str(), 54321, 54321), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        bool bOk = ::setgid(54321) == 0 && ::setuid(54321) == 0 && getpwuid(54321) == nullptr &&
                   ::chdir(dir.Path().c_str()) == 0;
        CIniProfile profile;
        profile.WriteProfileInt("S", "K", 4);
        bOk = bOk && profile.GetPath().empty() && !profile.IsStored() &&
              profile.GetProfileInt("S", "K", 0) == 4;
        ::_exit(bOk ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(IniProfile, UnwritableFolderKeepsValuesInMemory) {
    CIniProfile profile("/proc/mirelo-cannot/mirelo.ini");
    profile.WriteProfileInt("S", "K", 4);
    EXPECT_FALSE(profile.IsStored());
    EXPECT_EQ(profile.GetProfileInt("S", "K", 0), 4);
}

TEST(RecentFileList, KeepsEightMostRecentFirst) {
    CTempDir dir;
    CIniProfile profile(dir.File("r.ini"));
    CRecentFileList list(profile, 8);
    for (int i = 1; i <= 9; ++i) {
        list.Add("/f" + std::to_string(i) + ".wav");
    }
    ASSERT_EQ(list.GetSize(), 8);
    EXPECT_EQ(list[0], "/f9.wav");
    EXPECT_EQ(list[7], "/f2.wav");
    list.Add("/f5.wav");
    EXPECT_EQ(list[0], "/f5.wav");
    EXPECT_EQ(list[1], "/f9.wav");
    EXPECT_EQ(list.GetSize(), 8);
    list.WriteList();
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", ""), "/f5.wav");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File8", ""), "/f2.wav");
    CRecentFileList reread(profile, 8);
    reread.ReadList();
    ASSERT_EQ(reread.GetSize(), 8);
    EXPECT_EQ(reread[3], list[3]);
    EXPECT_EQ(reread.GetMenuText(0), "&1 /f5.wav");
}

TEST(RecentFileList, ShortensNamesToThirtyCharacters) {
    struct CCase {
        const char* pszPath;
        const char* pszShown;
    };
    const CCase cases[] = {
        {"/home/user/short.wav", "/home/user/short.wav"},
        {"/home/user/music/sessions/2024/take1.wav", ".../sessions/2024/take1.wav"},
        {"/a/very/long/folder/name/that/goes/on/x.wav", ".../name/that/goes/on/x.wav"},
        {"/x/a_file_name_that_is_far_too_long_to_show.wav", "a_file_name_that_is_far_too_lo"},
        {"/ホーム/ユーザー/音楽/録音/とても長い名前のフォルダ/音.wav",
         ".../音楽/録音/とても長い名前のフォルダ/音.wav"},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(CRecentFileList::Abbreviate(c.pszPath, 30), c.pszShown) << c.pszPath;
    }
}

} // namespace
} // namespace mirelo
