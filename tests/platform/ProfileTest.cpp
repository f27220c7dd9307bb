// The INI settings profile and the recent-file list.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/IniProfile.h"
#include "platform/IniValue.h"
#include "platform/RecentFileList.h"
#include "support/EnvGuard.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::CTempDir;

// Writes through one profile and reads through a second on the same path, so what comes back must
// have gone through the file. Lookups use other letter case than the writes did, for section and
// key alike.
TEST(IniProfile, KeysAndSectionsMatchWithoutLetterCaseAndPersist) {
    CTempDir dir;
    // Nothing here makes the folder "sub", so the profile has to make it before its first write
    // can succeed.
    std::string strPath = dir.File("sub/mirelo.ini");
    {
        CIniProfile profile(strPath);
        profile.WriteProfileInt("WAV Config", "WavInDevice", 3);
        profile.WriteProfileString("Recent File List", "File1", "/tmp/a b.wav");
        EXPECT_TRUE(profile.IsStored());
        EXPECT_EQ(profile.GetProfileInt("wav config", "WAVINDEVICE", -1), 3);
        // Other letter case still reaches the existing entry: the value is replaced, and the
        // section and key keep the spelling of their first write, as the file text below shows.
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
    // The exact bytes matter: sections stand in the order they were first written, and each one is
    // closed by a blank line, the last included.
    EXPECT_EQ(strText,
              "[WAV Config]\nWavInDevice=-2\n\n[Recent File List]\nFile1=/tmp/a b.wav\n\n");
}

// The entry N holds "x1", which is no number: the integer read gives the caller's default 7, while
// the string read still gives "x1". So the entry is found and only its conversion is refused. A
// missing key and a missing section each give the default as well.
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
    // The text is copied before setenv below, which may invalidate the pointer getenv returned.
    // Later pszOld only tells whether the variable was set at all.
    std::string strOld = pszOld != nullptr ? pszOld : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg/here", 1);
    EXPECT_EQ(CIniProfile::DefaultPath(), "/cfg/here/mirelo/mirelo.ini");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    ::setenv("HOME", "/home/u", 1);
    // An empty XDG_CONFIG_HOME counts as not set, so the path is built from HOME and ".config".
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
    // Copied at once, since getpwuid returns storage that a later lookup in the same process may
    // overwrite.
    const std::string strExpected = std::string(pw->pw_dir) + "/.config/mirelo/mirelo.ini";
    CEnvGuard config("XDG_CONFIG_HOME", nullptr);
    // The cast gives the braced list a single element type: a bare nullptr beside string literals
    // would not deduce. A missing, an empty and a relative HOME must all lead to the same password
    // database folder.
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
    // The folder is handed to the user the child becomes, so that user could write in it. Finding
    // it empty at the end then means that no write was made, not that one was refused.
    ASSERT_EQ(::chown(dir.Path().c_str(), 54321, 54321), 0);
    // Giving up root cannot be undone, so it happens in a child, and the test process keeps its
    // own user and environment.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child reports through its exit status alone, as a failed expectation in it would not
    // reach the parent's results. It leaves by _exit and so never returns into the test runner.
    if (pid == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. The lookup confirms that the id really has no password entry, without which
        // the case would prove nothing.
        bool bOk = ::setgid(54321) == 0 && ::setuid(54321) == 0 && getpwuid(54321) == nullptr &&
                   ::chdir(dir.Path().c_str()) == 0;
        // Built without a path, the profile has to work out its own; with no home to be found,
        // GetPath stays empty.
        CIniProfile profile;
        profile.WriteProfileInt("S", "K", 4);
        bOk = bOk && profile.GetPath().empty() && !profile.IsStored() &&
              profile.GetProfileInt("S", "K", 0) == 4;
        ::_exit(bOk ? 0 : 1);
    }
    int nStatus = 0;
    // Waiting comes before the look at the folder, so the child has finished whatever it might
    // write.
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(IniProfile, UnwritableFolderKeepsValuesInMemory) {
    // The kernel refuses new folders in /proc even to root, so the write fails whichever user runs
    // the test.
    CIniProfile profile("/proc/mirelo-cannot/mirelo.ini");
    profile.WriteProfileInt("S", "K", 4);
    EXPECT_FALSE(profile.IsStored());
    EXPECT_EQ(profile.GetProfileInt("S", "K", 0), 4);
}

std::string TextOf(const std::string& strPath) {
    std::string strText;
    for (std::uint8_t b : test::ReadFile(strPath)) {
        strText += static_cast<char>(b);
    }
    return strText;
}

// Splits at newlines. A trailing newline adds no element of its own, so "a\n\n" gives "a" and "":
// the blank line closing a section shows up as an empty last element.
std::vector<std::string> LinesOf(const std::string& strText) {
    std::vector<std::string> aLines;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);) {
        aLines.push_back(strLine);
    }
    return aLines;
}

// Values a reader would cut, split or trim: each is written on its own line, between quotes,
// and comes back as itself.
TEST(IniProfile, AValueNeverBecomesALineAndComesBackAsItself) {
    // The first member is the value handed to the profile, the second the text expected after the
    // equals sign in the file.
    struct CCase {
        std::string strValue;
        std::string strWritten;
    };
    const CCase aCases[] = {
        {"/tmp/x\n[Print Layout]\nReso=-5\n.wav", "\"/tmp/x\\n[Print Layout]\\nReso=-5\\n.wav\""},
        {"/tmp/cr\r\n", "\"/tmp/cr\\r\\n\""},
        {" /lead", "\" /lead\""},
        {"/trail\t", "\"/trail\\t\""},
        {"\"/quoted\"", "\"\\\"/quoted\\\"\""},
        {"\"", "\"\\\"\""},
        {"/back\\slash\nnext", "\"/back\\\\slash\\nnext\""},
        {std::string("/ctl\x01\x1f\x7f", 7), "\"/ctl\\x01\\x1f\\x7f\""},
        {"\"/end\\", "\"\\\"/end\\\\\""},
    };
    CTempDir dir;
    const std::string strPath = dir.File("mirelo.ini");
    {
        CIniProfile profile(strPath);
        for (std::size_t i = 0; i < std::size(aCases); ++i) {
            profile.WriteProfileString("Recent File List", "File" + std::to_string(i),
                                       aCases[i].strValue);
        }
        ASSERT_TRUE(profile.IsStored());
    }
    const std::vector<std::string> aLines = LinesOf(TextOf(strPath));
    // Nine values give eleven lines: the section header, one line for each value and the closing
    // blank line. A line break that got out of its value would raise the count.
    ASSERT_EQ(aLines.size(), std::size(aCases) + 2) << TextOf(strPath);
    EXPECT_EQ(aLines[0], "[Recent File List]");
    EXPECT_EQ(aLines.back(), "");
    CIniProfile again(strPath);
    for (std::size_t i = 0; i < std::size(aCases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(aLines[i + 1], "File" + std::to_string(i) + "=" + aCases[i].strWritten);
        EXPECT_EQ(again.GetProfileString("Recent File List", "File" + std::to_string(i), "-"),
                  aCases[i].strValue);
    }
    // The first value contains "[Print Layout]" and "Reso=-5" after line breaks. Had it been
    // split, this lookup would find -5.
    EXPECT_EQ(again.GetProfileString("Print Layout", "Reso", "none"), "none");
}

// Values without such characters stay byte for byte as before, backslashes and quotes inside
// included.
TEST(IniProfile, PlainValuesAreWrittenAsTheyAre) {
    // None of these needs quoting, as backslashes and quotes count only where they would confuse a
    // reader. The fourth is stored as "K3=/a=b;c[d].wav", so reading it back depends on splitting
    // at the first equals sign and on leaving the semicolon and brackets alone.
    const char* const aValues[] = {"/tmp/a b.wav",
                                   "C:\\music\\new.wav",
                                   "/音楽/録音 1.wav",
                                   "/a=b;c[d].wav",
                                   "/say \"hi\".wav",
                                   "-12",
                                   ""};
    CTempDir dir;
    const std::string strPath = dir.File("mirelo.ini");
    CIniProfile profile(strPath);
    std::string strExpected = "[S]\n";
    for (std::size_t i = 0; i < std::size(aValues); ++i) {
        profile.WriteProfileString("S", "K" + std::to_string(i), aValues[i]);
        strExpected += "K" + std::to_string(i) + "=" + aValues[i] + "\n";
    }
    // The first profile is still alive here, so its writes must have reached the file already and
    // not wait for its destructor.
    EXPECT_EQ(TextOf(strPath), strExpected + "\n");
    CIniProfile again(strPath);
    for (std::size_t i = 0; i < std::size(aValues); ++i) {
        EXPECT_EQ(again.GetProfileString("S", "K" + std::to_string(i), "-"), aValues[i]);
    }
}

// A quoted value from another writer: escapes this one does not write keep their backslash.
TEST(IniProfile, UnknownEscapesInQuotesAreKeptAsWritten) {
    struct CCase {
        const char* pszText;
        const char* pszValue;
    };
    const CCase aCases[] = {
        {"\"a\\qb\"", "a\\qb"}, {"\"\\x4\"", "\\x4"}, {"\"\\xg0\"", "\\xg0"}, {"\"\\x41\"", "A"},
        {"\"\"", ""},           {"\"", "\""},         {"\"a\"b", "\"a\"b"},   {"\"a\\\"", "a\\"},
    };
    for (const CCase& c : aCases) {
        EXPECT_EQ(DecodeIniValue(c.pszText), c.pszValue) << c.pszText;
    }
}

// Another user could put a link where the temporary goes, under the name a process id makes:
// the temporary is made afresh under a name no one can guess, private to the user, and never
// followed through a link.
TEST(IniProfile, TheTemporaryIsNeverOpenedThroughALink) {
    CTempDir dir;
    const std::string strVictim = dir.File("precious");
    // Both planted links lead to this file, so a write through either of them would replace
    // "keep".
    test::WriteFile(strVictim, {'k', 'e', 'e', 'p'});
    const std::string strFolder = dir.File("mirelo");
    // Mode 0700 makes the folder private to the user, without which the profile would refuse it
    // and never get as far as a temporary.
    ASSERT_EQ(::mkdir(strFolder.c_str(), 0700), 0);
    // The two names that can be foreseen: one with this process's id and one without.
    const std::vector<std::string> aPlanted = {"mirelo.ini.tmp" + std::to_string(::getpid()),
                                               "mirelo.ini.tmp"};
    for (const std::string& strName : aPlanted) {
        ASSERT_EQ(::symlink(strVictim.c_str(), (strFolder + "/" + strName).c_str()), 0);
    }
    CIniProfile profile(strFolder + "/mirelo.ini");
    profile.WriteProfileInt("Print Layout", "Reso", 2);
    EXPECT_TRUE(profile.IsStored());
    EXPECT_EQ(TextOf(strVictim), "keep");
    EXPECT_EQ(TextOf(strFolder + "/mirelo.ini"), "[Print Layout]\nReso=2\n\n");
    struct stat st {};
    // lstat looks at the entry itself and not at what it might point to, so the mode 0600 belongs
    // to the settings file in this folder.
    ASSERT_EQ(::lstat((strFolder + "/mirelo.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::vector<std::string> aNames;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        aNames.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before they are compared. The two
    // planted links are still there, and only the settings file has joined them.
    std::sort(aNames.begin(), aNames.end());
    EXPECT_EQ(aNames, (std::vector<std::string>{"mirelo.ini", "mirelo.ini.tmp",
                                                "mirelo.ini.tmp" + std::to_string(::getpid())}))
        << "no temporary is left behind";
}

// With HOME=/tmp, another user could make ~/.config/mirelo, or a folder above it, and plant
// files and links in it: settings there are neither read nor written, and the program says so
// once.
TEST(IniProfile, AFolderOthersCouldChangeIsNeitherReadNorWritten) {
    // Three ways for the folder to be not private: its parent is open to everyone, it is itself a
    // link, or it belongs to another user.
    enum class EPlant { OpenParent, LinkedFolder, OthersFolder };
    for (EPlant ePlant : {EPlant::OpenParent, EPlant::LinkedFolder, EPlant::OthersFolder}) {
        SCOPED_TRACE(static_cast<int>(ePlant));
        // Only this case needs root, so the loop goes on with the others; GTEST_SKIP would leave
        // the whole test.
        if (ePlant == EPlant::OthersFolder && ::geteuid() != 0) {
            std::printf("skipped: a folder of another user needs root\n");
            continue;
        }
        CTempDir dir;
        const std::string strParent = dir.File("config");
        const std::string strFolder = strParent + "/mirelo";
        ASSERT_EQ(::mkdir(strParent.c_str(), 0700), 0);
        // Where the files really lie. For the linked case this is a separate private folder, so
        // the link alone is the reason for refusing it.
        const std::string strReal = ePlant == EPlant::LinkedFolder ? dir.File("real") : strFolder;
        ASSERT_EQ(::mkdir(strReal.c_str(), 0700), 0);
        if (ePlant == EPlant::LinkedFolder) {
            ASSERT_EQ(::symlink(strReal.c_str(), strFolder.c_str()), 0);
        }
        if (ePlant == EPlant::OpenParent) {
            // Set by chmod, because the mode given to mkdir is reduced by the umask.
            ASSERT_EQ(::chmod(strParent.c_str(), 0777), 0);
        }
        const test::Bytes planted = {'[', 'S', ']', '\n', 'K', '=', '5', '\n'};
        test::WriteFile(strReal + "/mirelo.ini", planted);
        const std::string strVictim = dir.File("precious");
        test::WriteFile(strVictim, {'k', 'e', 'e', 'p'});
        ASSERT_EQ(::symlink(strVictim.c_str(),
                            (strReal + "/mirelo.ini.tmp" + std::to_string(::getpid())).c_str()),
                  0);
        if (ePlant == EPlant::OthersFolder) {
            ASSERT_EQ(::chown(strFolder.c_str(), 54321, 54321), 0);
            ASSERT_EQ(::chmod(strFolder.c_str(), 0777), 0);
        }
        // Declared before the profile, whose callback holds a reference to it, so it outlives the
        // profile.
        std::vector<std::string> aReports;
        CIniProfile profile(strFolder + "/mirelo.ini",
                            [&aReports](const std::string& strWhy) { aReports.push_back(strWhy); });
        // The planted file says K=5; getting the default 0 shows that it was not read.
        EXPECT_EQ(profile.GetProfileInt("S", "K", 0), 0);
        profile.WriteProfileInt("S", "K", 7);
        // The opening and both writes each meet the refused folder, yet only one report may come
        // of them.
        profile.WriteProfileInt("S", "L", 8);
        EXPECT_FALSE(profile.IsStored());
        EXPECT_EQ(profile.GetProfileInt("S", "K", 0), 7) << "the values last for the run";
        EXPECT_EQ(test::ReadFile(strReal + "/mirelo.ini"), planted);
        EXPECT_EQ(TextOf(strVictim), "keep");
        ASSERT_EQ(aReports.size(), 1u);
        EXPECT_EQ(aReports[0], "the settings folder " + strFolder +
                                   " is not private to you (a link, another user's folder, or "
                                   "inside a folder others may change): the settings are neither "
                                   "read from it nor saved in it");
    }
}

// In the user's own folder a link is the user's (a file kept with other settings elsewhere) and
// is read; something that is not a file, such as a FIFO nobody writes, is an empty profile and
// never holds the start.
TEST(IniProfile, InAPrivateFolderALinkIsReadAndAFifoIsNot) {
    CTempDir dir;
    const std::string strFolder = dir.File("mirelo");
    ASSERT_EQ(::mkdir(strFolder.c_str(), 0700), 0);
    test::WriteFile(dir.File("kept.ini"), {'[', 'S', ']', '\n', 'K', '=', '5', '\n'});
    // The link leads out of the private folder to a file beside it, and is still followed.
    ASSERT_EQ(::symlink(dir.File("kept.ini").c_str(), (strFolder + "/linked.ini").c_str()), 0);
    ASSERT_EQ(::mkfifo((strFolder + "/fifo.ini").c_str(), 0600), 0);
    EXPECT_EQ(CIniProfile(strFolder + "/linked.ini").GetProfileInt("S", "K", 0), 5);
    // Opening a FIFO for reading can wait for a writer that never comes. The profile is therefore
    // opened in a child with a time limit, so a hang fails this test and does not stop the run.
    const int nResult = test::RunInChildWithin(
        [&] {
            return CIniProfile(strFolder + "/fifo.ini").GetProfileInt("S", "K", 7) == 7 ? 0 : 1;
        },
        20);
    EXPECT_EQ(nResult, 0) << "(1: values read, -1: hung)";
}

// A file far larger than any settings (a disk error, a file copied over it) is not read: the
// start neither waits for it nor takes its size in memory, and the report says why.
TEST(IniProfile, AFileFarLargerThanAnySettingsIsNotRead) {
    CTempDir dir;
    const std::string strFolder = dir.File("mirelo");
    ASSERT_EQ(::mkdir(strFolder.c_str(), 0700), 0);
    const std::string strPath = strFolder + "/huge.ini";
    test::WriteFile(strPath, {'[', 'S', ']', '\n', 'K', '=', '5', '\n'});
    // Sparse: two GiB of zeros after the line, no disk space taken.
    ASSERT_EQ(::truncate(strPath.c_str(), off_t{2} << 30), 0);
    const int nResult = test::RunInChildWithin(
        [&] {
            std::vector<std::string> aReports;
            CIniProfile profile(
                strPath, [&aReports](const std::string& strWhy) { aReports.push_back(strWhy); });
            // The line K=5 stands at the very start of the file, so a reader that took only the
            // first part of it would return 5. The default 7 shows that the whole file was
            // refused.
            return profile.GetProfileInt("S", "K", 7) == 7 && aReports.size() == 1 &&
                           aReports[0] == "the settings file " + strPath +
                                              " is larger than 1 MiB: it is not read"
                       ? 0
                       : 1;
        },
        20);
    EXPECT_EQ(nResult, 0) << "(1: values read or no report, -1: hung)";
    // A file just under the limit is read.
    test::WriteFile(strPath, {'[', 'S', ']', '\n', 'K', '=', '5', '\n'});
    // 1 << 19 is 524288 bytes, half of the 1 MiB limit. The zeros that fill the file after its one
    // section do not disturb the entry K.
    ASSERT_EQ(::truncate(strPath.c_str(), off_t{1} << 19), 0);
    EXPECT_EQ(CIniProfile(strPath).GetProfileInt("S", "K", 0), 5);
}

TEST(IniProfile, AFolderThatCannotBeMadeIsReportedOnce) {
    std::vector<std::string> aReports;
    CIniProfile profile("/proc/mirelo-cannot/mirelo.ini",
                        [&aReports](const std::string& strWhy) { aReports.push_back(strWhy); });
    profile.WriteProfileInt("S", "K", 4);
    profile.WriteProfileInt("S", "K", 5);
    ASSERT_EQ(aReports.size(), 1u);
    // rfind from position 0 gives 0 only when the report starts with this text. What follows the
    // parenthesis is left out of the comparison.
    EXPECT_EQ(aReports[0].rfind("the settings are not saved: the folder /proc/mirelo-cannot cannot "
                                "be made (",
                                0),
              0u)
        << aReports[0];
}

// A file name holding a newline and a section's lines is a legal name: it is one entry of the
// list, comes back as itself, and adds no settings.
TEST(RecentFileList, ANameWithLineBreaksIsOneEntry) {
    CTempDir dir;
    const std::string strPath = dir.File("r.ini");
    const std::string strName = "/tmp/x\n[Print Layout]\nReso=-5\nLeft=2147483647\n.wav";
    {
        CIniProfile profile(strPath);
        CRecentFileList list(profile, 8);
        list.Add("/tmp/plain.wav");
        list.Add(strName);
        // Puts the entries in the profile, the newest as File1; the list below then reads them
        // from a profile opened afresh.
        list.WriteList();
    }
    CIniProfile profile(strPath);
    // The defaults 1 and 20 come back, not the -5 and 2147483647 that stand as lines within the
    // name.
    EXPECT_EQ(profile.GetProfileInt("Print Layout", "Reso", 1), 1);
    EXPECT_EQ(profile.GetProfileInt("Print Layout", "Left", 20), 20);
    CRecentFileList list(profile, 8);
    list.ReadList();
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0], strName);
    EXPECT_EQ(list[1], "/tmp/plain.wav");
}

TEST(RecentFileList, KeepsEightMostRecentFirst) {
    CTempDir dir;
    CIniProfile profile(dir.File("r.ini"));
    CRecentFileList list(profile, 8);
    // Nine names go into a list of eight: the newest is at index 0, and /f1.wav, the oldest, falls
    // off the end.
    for (int i = 1; i <= 9; ++i) {
        list.Add("/f" + std::to_string(i) + ".wav");
    }
    ASSERT_EQ(list.GetSize(), 8);
    EXPECT_EQ(list[0], "/f9.wav");
    EXPECT_EQ(list[7], "/f2.wav");
    // A name already in the list moves to the front and is not added twice: f5, f9, f8, f7, f6,
    // f4, f3, f2. The size stays at eight and nothing is dropped.
    list.Add("/f5.wav");
    EXPECT_EQ(list[0], "/f5.wav");
    EXPECT_EQ(list[1], "/f9.wav");
    EXPECT_EQ(list.GetSize(), 8);
    list.WriteList();
    // Keys count from 1 and indexes from 0, so File1 is list[0] and File8 is list[7].
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", ""), "/f5.wav");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File8", ""), "/f2.wav");
    CRecentFileList reread(profile, 8);
    reread.ReadList();
    ASSERT_EQ(reread.GetSize(), 8);
    EXPECT_EQ(reread[3], list[3]);
    // The menu number is the index plus one, with an ampersand before it to make the digit the
    // menu key.
    EXPECT_EQ(reread.GetMenuText(0), "&1 /f5.wav");
}

TEST(RecentFileList, ShortensNamesToThirtyCharacters) {
    struct CCase {
        const char* pszPath;
        const char* pszShown;
    };
    // Leading folders give way to "..." until the rest fits. The second path keeps
    // "/sessions/2024/take1.wav", 27 characters with the dots; "/music" would make it 33. A file
    // name too long by itself is cut to its first 30 characters, without dots. The Japanese result
    // has 28 characters but far more than 30 bytes, so the limit counts characters.
    const CCase aCases[] = {
        {"/home/user/short.wav", "/home/user/short.wav"},
        {"/home/user/music/sessions/2024/take1.wav", ".../sessions/2024/take1.wav"},
        {"/a/very/long/folder/name/that/goes/on/x.wav", ".../name/that/goes/on/x.wav"},
        {"/x/a_file_name_that_is_far_too_long_to_show.wav", "a_file_name_that_is_far_too_lo"},
        {"/ホーム/ユーザー/音楽/録音/とても長い名前のフォルダ/音.wav",
         ".../音楽/録音/とても長い名前のフォルダ/音.wav"},
    };
    for (const CCase& c : aCases) {
        EXPECT_EQ(CRecentFileList::Abbreviate(c.pszPath, 30), c.pszShown) << c.pszPath;
    }
}

} // namespace
} // namespace mirelo
