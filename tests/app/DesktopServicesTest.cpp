// The editor with its desktop registration: an entry is written at a normal start once the
// window's first screen is drawn, and /Unregister removes it with the settings file and says
// how that went, without a window.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/XdgDesktopRegistry.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

bool Exists(const std::string& strPath) {
    struct stat st {};
    return stat(strPath.c_str(), &st) == 0;
}

class DesktopServicesTest : public testing::Test {
protected:
    void SetUp() override {
        const char* psz = std::getenv("XDG_DATA_HOME");
        m_strOldData = psz != nullptr ? psz : "";
        psz = std::getenv("XDG_DATA_DIRS");
        m_strOldDirs = psz != nullptr ? psz : "";
        setenv("XDG_DATA_HOME", m_f.m_dir.File("data").c_str(), 1);
        setenv("XDG_DATA_DIRS", m_f.m_dir.File("shared").c_str(), 1);
        m_f.m_app.SetDesktopServices(nullptr, &m_registry);
    }
    void TearDown() override {
        setenv("XDG_DATA_HOME", m_strOldData.c_str(), 1);
        setenv("XDG_DATA_DIRS", m_strOldDirs.c_str(), 1);
    }

    // Starts with /Unregister; the message shown, or "(none)".
    std::string Unregister() {
        std::string strShown = "(none)";
        WhenModal([&](QWidget* pModal) {
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            ASSERT_NE(pBox, nullptr);
            strShown = pBox->text().toStdString();
            pBox->accept();
        });
        EXPECT_FALSE(m_f.Start({"/Unregister"}));
        EXPECT_FALSE(m_f.m_window.isVisible());
        return strShown;
    }

    std::string UserEntry() {
        return m_f.m_dir.File("data/applications/io.github.mirelo.Mirelo.desktop");
    }

    CEditorFixture m_f;
    CXdgDesktopRegistry m_registry{"/usr/bin/mirelo", m_f.m_profile.GetPath()};
    std::string m_strOldData;
    std::string m_strOldDirs;
};

TEST_F(DesktopServicesTest, ANormalStartRegistersTheDocumentType) {
    ASSERT_TRUE(m_f.Start());
    EXPECT_TRUE(Exists(UserEntry()));
}

// The entry waits for the window's first screen: the start shows the window, the event loop
// draws it, and only then is the entry written.
TEST_F(DesktopServicesTest, TheEntryIsWrittenOnceTheFirstScreenIsDrawn) {
    int nExit = 0;
    ASSERT_TRUE(m_f.m_app.InitInstance({}, nExit));
    EXPECT_FALSE(Exists(UserEntry()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_f.m_window));
    for (int i = 0; i < 1000 && !Exists(UserEntry()); ++i) {
        QTest::qWait(10);
    }
    EXPECT_TRUE(Exists(UserEntry()));
}

TEST_F(DesktopServicesTest, UnregisterRemovesTheEntryAndTheSettingsFile) {
    ASSERT_TRUE(m_registry.RegisterDocumentType());
    m_f.m_profile.WriteProfileInt("WAV Config", "WavInDevice", 1);
    ASSERT_TRUE(Exists(m_f.m_profile.GetPath()));
    EXPECT_EQ(Unregister(),
              "System registry entries have been removed and the INI file (if any) was deleted.");
    EXPECT_EQ(m_f.m_nExitCode, 0);
    EXPECT_FALSE(Exists(UserEntry()));
    EXPECT_FALSE(Exists(m_f.m_profile.GetPath()));
}

TEST_F(DesktopServicesTest, UnregisterSaysSoWhenARemovalCannotSucceed) {
    ASSERT_TRUE(m_registry.RegisterDocumentType());
    // A folder in the settings file's place cannot be removed as a file.
    std::string strSettings = m_f.m_profile.GetPath();
    ASSERT_EQ(std::system(("mkdir -p '" + strSettings + "/inside'").c_str()), 0);
    EXPECT_EQ(Unregister(), "Not all of the system registry entries (or INI file) were removed.");
    EXPECT_EQ(m_f.m_nExitCode, 1);
    EXPECT_FALSE(Exists(UserEntry()));
}

} // namespace
} // namespace mirelo::test
