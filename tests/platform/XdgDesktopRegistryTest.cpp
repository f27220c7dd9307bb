// The desktop entry written at start and removed by /Unregister, under temporary data and
// settings folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/XdgDesktopRegistry.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::ReadText;

// stat follows symbolic links and succeeds for folders too, so this is true for whatever the path
// leads to. An error of stat, a missing parent folder included, reads as "not there".
bool Exists(const std::string& strPath) {
    struct stat st {};
    return stat(strPath.c_str(), &st) == 0;
}

// The line of the entry that starts with strKey=, without the key.
std::string Value(const std::string& strEntry, const std::string& strKey) {
    // The first matching line wins. The entry has two Exec lines, the main one and the one of the
    // Print action further down, so asking for "Exec" gives the main one.
    std::stringstream in(strEntry);
    std::string strLine;
    while (std::getline(in, strLine)) {
        // rfind with position 0 can match only at the start of the line, and the added "=" keeps a
        // longer key with the same beginning from matching. For "Exec=/usr/bin/mirelo %F" and key
        // "Exec", the value starts at index 5.
        if (strLine.rfind(strKey + "=", 0) == 0) {
            return strLine.substr(strKey.size() + 1);
        }
    }
    // A missing key gives a text that no expectation in these tests uses, so the comparison fails
    // and prints it.
    return "(none)";
}

// The tests change environment variables of the whole process. The fixture therefore points them
// into a temporary folder before a test and puts the old values back after it, and a registry is
// created in the test body, when the folders are already redirected.
class XdgRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* pszName : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "PATH"}) {
            const char* psz = std::getenv(pszName);
            // The value is copied into a string at once, because a later setenv may overwrite what
            // getenv's pointer refers to. PATH is saved here although SetUp leaves it alone: one
            // of the tests replaces it.
            m_aOld.emplace_back(pszName, psz != nullptr ? psz : "");
        }
        setenv("XDG_DATA_HOME", m_dir.File("data").c_str(), 1);
        // Two system folders, so that an entry in the second one, "local", shows that the search
        // goes on past the first.
        setenv("XDG_DATA_DIRS", (m_dir.File("system") + ":" + m_dir.File("local")).c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [strName, strValue] : m_aOld) {
            setenv(strName.c_str(), strValue.c_str(), 1);
        }
    }
    std::string UserEntry() const {
        return m_dir.File("data/applications/io.github.mirelo.Mirelo.desktop");
    }
    // Where earlier versions wrote the entry.
    std::string OldUserEntry() const { return m_dir.File("data/applications/mirelo.desktop"); }

    test::CTempDir m_dir;
    std::vector<std::pair<std::string, std::string>> m_aOld;
};

// Neither the user's nor a system folder holds an entry yet, which is the condition for the
// registration to write one.
TEST_F(XdgRegistryTest, WritesTheUsersEntryWhenNoneIsInstalledAndMakesNothingTheDefault) {
    std::string strSettings = m_dir.File("config/mirelo/mirelo.ini");
    CXdgDesktopRegistry registry("/opt/mirelo/bin/mirelo", strSettings);
    ASSERT_TRUE(registry.RegisterDocumentType());
    std::string strEntry = ReadText(UserEntry());
    EXPECT_EQ(Value(strEntry, "Exec"), "/opt/mirelo/bin/mirelo %F");
    EXPECT_EQ(Value(strEntry, "MimeType"), "audio/x-wav;audio/vnd.wave;audio/wav;");
    EXPECT_EQ(Value(strEntry, "X-Mirelo-Document-Type"), "Mirelo.Document");
    EXPECT_EQ(Value(strEntry, "X-Mirelo-Document-Name"), "Mirelo Document");
    // The mark must come directly below the group header. The tests further down show what it
    // decides: an entry without it is left alone by Unregister.
    EXPECT_NE(strEntry.find("[Desktop Entry]\n" + std::string(CXdgDesktopRegistry::kMarkLine)),
              std::string::npos);
    EXPECT_NE(strEntry.find("\n[Desktop Action Print]\n"), std::string::npos);
    // Searched for in the whole text, since Value would stop at the main Exec line. The newlines
    // on both sides make it a complete line, so trailing text would fail the test.
    EXPECT_NE(strEntry.find("\nExec=/opt/mirelo/bin/mirelo /p %f\n"), std::string::npos);
    // The validator's exit status is 0 for an entry it accepts. Its output is added to the failure
    // message because it names the faulty key.
    test::CRunResult check = test::RunProgram("/usr/bin/desktop-file-validate", {UserEntry()});
    EXPECT_EQ(check.nStatus, 0) << check.strOut << check.strErr;
    // The defaults stay as they were: no mimeapps.list anywhere.
    EXPECT_FALSE(Exists(m_dir.File("config/mimeapps.list")));
    EXPECT_FALSE(Exists(m_dir.File("data/applications/mimeapps.list")));
}

TEST_F(XdgRegistryTest, RefreshesTheDesktopDatabaseOnlyWhenItsToolIsInstalled) {
    CXdgDesktopRegistry registry("/usr/bin/mirelo", "");
    // The folder does not exist, so no program can be found through PATH. Registering must succeed
    // all the same, just without the cache file.
    setenv("PATH", m_dir.File("empty-bin").c_str(), 1);
    ASSERT_TRUE(registry.RegisterDocumentType());
    EXPECT_FALSE(Exists(m_dir.File("data/applications/mimeinfo.cache")));
    // The entry has to go first. With the user's entry still in place the second registration
    // would write nothing, and the cache would not be tested.
    ASSERT_TRUE(registry.Unregister());

    setenv("PATH", "/usr/bin:/bin", 1);
    ASSERT_TRUE(registry.RegisterDocumentType());
    std::string strCache = ReadText(m_dir.File("data/applications/mimeinfo.cache"));
    // The cache maps a type to the file names of the entries that handle it, so this line proves
    // that the new entry was read, not merely that the tool ran.
    EXPECT_NE(strCache.find("audio/x-wav=io.github.mirelo.Mirelo.desktop;"), std::string::npos)
        << strCache;
}

TEST_F(XdgRegistryTest, WritesNothingWhenAnEntryIsInstalledForTheSystemOrTheUser) {
    for (const std::string& strInstalled :
         {m_dir.File("local/applications/io.github.mirelo.Mirelo.desktop"), UserEntry()}) {
        std::string strFolder = strInstalled.substr(0, strInstalled.rfind('/'));
        ASSERT_EQ(std::system(("mkdir -p '" + strFolder + "'").c_str()), 0);
        // The content is no valid entry on purpose: its presence alone must stop the registration,
        // and the unchanged "x\n" afterwards shows that the file was not rewritten.
        test::WriteFile(strInstalled, test::Bytes{'x', '\n'});
        CXdgDesktopRegistry registry("/somewhere/else/mirelo", "");
        EXPECT_TRUE(registry.RegisterDocumentType());
        EXPECT_EQ(ReadText(strInstalled), "x\n");
        // In the second round the user's entry is the installed one itself, so its absence can be
        // demanded only in the first.
        if (strInstalled != UserEntry()) {
            EXPECT_FALSE(Exists(UserEntry()));
        }
        // Without this the system entry of the first round would still be there in the second and
        // could be the reason why nothing is written.
        ASSERT_EQ(std::remove(strInstalled.c_str()), 0);
    }
}

// pszExec is the expected program part alone; the test adds the " %F" that follows it in the
// entry.
struct CExecCase {
    const char* pszName;
    const char* pszProgram;
    const char* pszExec;
};

// GoogleTest finds this overload through the argument's namespace and then prints the case's name
// in failures instead of the raw bytes of the struct.
void PrintTo(const CExecCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class ExecQuotingTest : public testing::TestWithParam<CExecCase> {};

// Expected values written by hand from the desktop entry rules: reserved characters put the
// argument in double quotes, where " ` $ \ take a backslash; then \ is doubled as in every
// string value, and % is doubled as in every Exec.
TEST_P(ExecQuotingTest, QuotesTheProgramAsTheDesktopExpects) {
    std::string strEntry;
    ASSERT_TRUE(CXdgDesktopRegistry::MakeEntry(GetParam().pszProgram, strEntry));
    EXPECT_EQ(Value(strEntry, "Exec"), std::string(GetParam().pszExec) + " %F");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExecQuotingTest,
    testing::Values(CExecCase{"Plain", "/usr/bin/mirelo", "/usr/bin/mirelo"},
                    CExecCase{"Space", "/opt/my apps/mirelo", "\"/opt/my apps/mirelo\""},
                    CExecCase{"Dollar", "/home/$x/mirelo", "\"/home/\\\\$x/mirelo\""},
                    CExecCase{"Backslash", "/a\\b/mirelo", "\"/a\\\\\\\\b/mirelo\""},
                    CExecCase{"Percent", "/a%b/mirelo", "/a%%b/mirelo"},
                    CExecCase{"Quote", "/it's/mirelo", "\"/it's/mirelo\""}),
    [](const testing::TestParamInfo<CExecCase>& paramInfo) { return paramInfo.param.pszName; });

// Three refusals: a relative path, an empty one, and one with a newline, which would end the Exec
// value and let the rest of the path stand as a line of its own.
TEST(XdgRegistry, APathThatCannotStandInAnEntryIsRefused) {
    std::string strEntry;
    EXPECT_FALSE(CXdgDesktopRegistry::MakeEntry("bin/mirelo", strEntry));
    EXPECT_FALSE(CXdgDesktopRegistry::MakeEntry("", strEntry));
    EXPECT_FALSE(CXdgDesktopRegistry::MakeEntry("/a\nExec=evil/mirelo", strEntry));
}

TEST_F(XdgRegistryTest, UnregisterRemovesItsOwnEntryAndTheSettingsFileOnly) {
    std::string strSettings = m_dir.File("config/mirelo/mirelo.ini");
    ASSERT_EQ(std::system(("mkdir -p '" + m_dir.File("config/mirelo") + "'").c_str()), 0);
    test::WriteFile(strSettings, test::Bytes{'[', 'a', ']', '\n'});
    CXdgDesktopRegistry registry("/usr/bin/mirelo", strSettings);
    ASSERT_TRUE(registry.RegisterDocumentType());
    // Checked before the removal, since otherwise the absence tested below could simply mean that
    // nothing had been written.
    ASSERT_TRUE(Exists(UserEntry()));
    EXPECT_TRUE(registry.Unregister());
    EXPECT_FALSE(Exists(UserEntry()));
    EXPECT_FALSE(Exists(strSettings));
    // Nothing left to remove is no failure.
    EXPECT_TRUE(registry.Unregister());

    // An entry the user wrote stays.
    test::WriteFile(UserEntry(), test::Bytes{'m', 'i', 'n', 'e', '\n'});
    EXPECT_TRUE(registry.Unregister());
    EXPECT_EQ(ReadText(UserEntry()), "mine\n");
}

// Users of earlier versions have a marked "mirelo.desktop": registering under the current name
// and Unregister both remove it, while one without the mark (a package's, the user's) stays.
TEST_F(XdgRegistryTest, TheEntryAnEarlierVersionWroteIsRemovedOnlyWhenMarked) {
    ASSERT_EQ(std::system(("mkdir -p '" + m_dir.File("data/applications") + "'").c_str()), 0);
    const std::string strMarked = "[Desktop Entry]\n" +
                                  std::string(CXdgDesktopRegistry::kMarkLine) +
                                  "\nName=Mirelo\nExec=/old/mirelo %F\n";
    CXdgDesktopRegistry registry("/usr/bin/mirelo", "");
    struct CCase {
        const char* pszName;
        bool bMarked;
        bool bRegister;
    } aCases[] = {{"marked, by Unregister", true, false},
                  {"marked, by the registration", true, true},
                  {"unmarked, by Unregister", false, false},
                  {"unmarked, by the registration", false, true}};
    for (const CCase& c : aCases) {
        const std::string strText = c.bMarked ? strMarked : "[Desktop Entry]\nName=Mine\n";
        test::WriteFile(OldUserEntry(), test::Bytes(strText.begin(), strText.end()));
        // Both operations must report success in all four rows: leaving an unmarked file in place
        // is no failure.
        EXPECT_TRUE(c.bRegister ? registry.RegisterDocumentType() : registry.Unregister())
            << c.pszName;
        EXPECT_EQ(Exists(OldUserEntry()), !c.bMarked) << c.pszName;
        if (!c.bMarked) {
            EXPECT_EQ(ReadText(OldUserEntry()), strText) << c.pszName;
        }
        // The unmarked row with registration shows that an entry under the old name does not count
        // as installed: the current one is written beside it.
        EXPECT_EQ(Exists(UserEntry()), c.bRegister) << c.pszName;
        // Each row must start without the current entry, or the next registration would find it
        // and write nothing. The old file is removed separately because Unregister keeps it when
        // unmarked; for marked rows it is already gone and the result of remove does not matter.
        ASSERT_TRUE(registry.Unregister());
        std::remove(OldUserEntry().c_str());
    }
}

TEST_F(XdgRegistryTest, TheEntryWrittenAtStartBringsItsIcon) {
    const std::string strIcon = m_dir.File("data/icons/hicolor/scalable/apps/mirelo.svg");
    CXdgDesktopRegistry registry("/usr/bin/mirelo", m_dir.File("config/mirelo/mirelo.ini"));
    ASSERT_TRUE(registry.RegisterDocumentType());
    // The entry's Icon is found in the user's icon theme.
    EXPECT_EQ(Value(ReadText(UserEntry()), "Icon"), "mirelo");
    // The entry gives the icon by name, without folder or extension, so the file has to lie in the
    // hicolor theme below the user's data folder to be found.
    EXPECT_NE(ReadText(strIcon).find("<svg"), std::string::npos);
    EXPECT_TRUE(registry.Unregister());
    EXPECT_FALSE(Exists(strIcon));

    // An icon of that name that the user put there is neither replaced nor removed.
    test::WriteFile(strIcon, test::Bytes{'<', 's', 'v', 'g', '/', '>'});
    ASSERT_TRUE(registry.RegisterDocumentType());
    EXPECT_EQ(ReadText(strIcon), "<svg/>");
    EXPECT_TRUE(registry.Unregister());
    EXPECT_EQ(ReadText(strIcon), "<svg/>");
}

TEST_F(XdgRegistryTest, UnregisterSaysSoWhenARemovalFails) {
    // A folder where the settings file should be cannot be removed as a file.
    std::string strSettings = m_dir.File("config/mirelo/mirelo.ini");
    // The inner folder matters: std::remove deletes an empty folder, but fails on one that has
    // something in it.
    ASSERT_EQ(std::system(("mkdir -p '" + strSettings + "/inside'").c_str()), 0);
    CXdgDesktopRegistry registry("/usr/bin/mirelo", strSettings);
    ASSERT_TRUE(registry.RegisterDocumentType());
    EXPECT_FALSE(registry.Unregister());
    // What could be removed is gone all the same.
    EXPECT_FALSE(Exists(UserEntry()));
}

} // namespace
} // namespace mirelo
