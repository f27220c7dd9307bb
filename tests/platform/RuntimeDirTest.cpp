/*
 * Checks how the program chooses a runtime folder private to the user and builds the path of its
 * instance socket from that folder, the user id and the display. Where the environment matters, a
 * test sets it through CEnvGuard, which restores it when the test ends. A session folder that
 * others may enter gives way to mirelo/run in the state folder, and a fallback that others may
 * enter yields an empty path, hence no socket.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RuntimeDir.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

// Sets environment variables for one test and puts the old values back.
class CEnvGuard {
public:
    // A null value removes the variable, which is a different state from setting it to an empty
    // text.
    void Set(const char* pszName, const char* pszValue) {
        Remember(pszName);
        if (pszValue != nullptr) {
            setenv(pszName, pszValue, 1);
        } else {
            unsetenv(pszName);
        }
    }
    ~CEnvGuard() {
        // Undone from the last change to the first, because a variable may be set twice: after
        // ":3" and then ":4" the second entry holds ":3", and only the first holds the value from
        // before the test.
        for (auto it = m_aOld.rbegin(); it != m_aOld.rend(); ++it) {
            if (it->bSet) {
                setenv(it->strName.c_str(), it->strValue.c_str(), 1);
            } else {
                unsetenv(it->strName.c_str());
            }
        }
    }

private:
    struct COld {
        std::string strName;
        bool bSet;
        std::string strValue;
    };
    void Remember(const char* pszName) {
        const char* psz = std::getenv(pszName);
        // The empty text only fills the place of a variable that was not set; bSet tells this from
        // one that was set but empty.
        m_aOld.push_back({pszName, psz != nullptr, psz != nullptr ? psz : ""});
    }
    std::vector<COld> m_aOld;
};

TEST(RuntimeDir, OnlyAFolderOfTheUsersOwnWithoutOtherAccessIsPrivate) {
    test::CTempDir dir;
    std::string strPrivate = dir.File("private");
    std::string strOpen = dir.File("open");
    std::string strLink = dir.File("link");
    ASSERT_EQ(mkdir(strPrivate.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(strOpen.c_str(), 0700), 0);
    // The umask can take bits from mkdir's mode but not from chmod's, so the folder is certain to
    // be open to others.
    ASSERT_EQ(chmod(strOpen.c_str(), 0755), 0);
    ASSERT_EQ(symlink(strPrivate.c_str(), strLink.c_str()), 0);
    EXPECT_TRUE(IsPrivateFolder(strPrivate));
    EXPECT_FALSE(IsPrivateFolder(strOpen));
    EXPECT_FALSE(IsPrivateFolder(strLink));
    EXPECT_FALSE(IsPrivateFolder(dir.File("missing")));
    EXPECT_FALSE(IsPrivateFolder(""));
    EXPECT_FALSE(IsPrivateFolder("relative"));
}

TEST(RuntimeDir, UsesTheSessionsFolderOnlyWhenItIsPrivate) {
    test::CTempDir dir;
    CEnvGuard env;
    env.Set("XDG_STATE_HOME", dir.File("state").c_str());
    std::string strSession = dir.File("session");
    ASSERT_EQ(mkdir(strSession.c_str(), 0700), 0);
    std::string strFallback = dir.File("state/mirelo/run");

    env.Set("XDG_RUNTIME_DIR", strSession.c_str());
    EXPECT_EQ(UserRuntimeDir(), strSession);

    ASSERT_EQ(chmod(strSession.c_str(), 0777), 0);
    // The same variable gives another answer after the chmod, so the folder is examined at each
    // call and not remembered.
    EXPECT_EQ(UserRuntimeDir(), strFallback);

    env.Set("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(UserRuntimeDir(), strFallback);
    struct stat st {};
    ASSERT_EQ(stat(strFallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(RuntimeDir, AFallbackOthersCanEnterIsRefused) {
    test::CTempDir dir;
    CEnvGuard env;
    env.Set("XDG_STATE_HOME", dir.File("state").c_str());
    env.Set("XDG_RUNTIME_DIR", nullptr);
    // This first call also creates the folder whose mode is widened next.
    ASSERT_FALSE(FallbackRuntimeDir().empty());
    ASSERT_EQ(chmod(dir.File("state/mirelo/run").c_str(), 0750), 0);
    EXPECT_EQ(FallbackRuntimeDir(), "");
    EXPECT_EQ(InstanceSocketPath(), "");
}

struct CDisplayCase {
    const char* pszName;
    const char* pszWayland;
    const char* pszX;
    const char* pszKey;
};

// GoogleTest finds this by argument lookup; without it, it would print the raw bytes of the
// struct, pointers included.
void PrintTo(const CDisplayCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class DisplayKeyTest : public testing::TestWithParam<CDisplayCase> {};

TEST_P(DisplayKeyTest, NamesTheDisplay) {
    CEnvGuard env;
    env.Set("WAYLAND_DISPLAY", GetParam().pszWayland);
    env.Set("DISPLAY", GetParam().pszX);
    EXPECT_EQ(DisplayKey(), GetParam().pszKey);
}

// Colons and slashes become "_" and the X screen is dropped: ":0.1" gives "_0", the same display
// as ":0".
INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayKeyTest,
    testing::Values(CDisplayCase{"LocalX", nullptr, ":0", "_0"},
                    CDisplayCase{"LocalXWithScreen", nullptr, ":0.1", "_0"},
                    CDisplayCase{"RemoteX", nullptr, "localhost:10.0", "localhost_10"},
                    CDisplayCase{"WaylandWinsOverX", "wayland-0", ":1", "wayland-0"},
                    CDisplayCase{"SlashesAreNoFolders", "../x/y", nullptr, ".._x_y"},
                    CDisplayCase{"None", nullptr, nullptr, "nodisplay"}),
    [](const testing::TestParamInfo<CDisplayCase>& paramInfo) { return paramInfo.param.pszName; });

TEST(RuntimeDir, TheSocketIsNamedForUserAndDisplay) {
    test::CTempDir dir;
    CEnvGuard env;
    std::string strSession = dir.File("s");
    ASSERT_EQ(mkdir(strSession.c_str(), 0700), 0);
    env.Set("XDG_RUNTIME_DIR", strSession.c_str());
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("DISPLAY", ":3");
    std::string strUid = std::to_string(geteuid());
    EXPECT_EQ(InstanceSocketPath(), strSession + "/mirelo-" + strUid + "-_3.socket");
    env.Set("DISPLAY", ":4");
    EXPECT_EQ(InstanceSocketPath(), strSession + "/mirelo-" + strUid + "-_4.socket");
}

TEST(RuntimeDir, APathTooLongForASocketAddressGivesNoSocket) {
    test::CTempDir dir;
    CEnvGuard env;
    std::string strDeep = dir.Path();
    // Each round adds 11 characters. At 120 the path is past the 108 bytes of a Linux socket
    // address, while mode 0700 keeps the folder itself acceptable.
    while (strDeep.size() < 120) {
        strDeep += "/abcdefghij";
        ASSERT_EQ(mkdir(strDeep.c_str(), 0700), 0);
    }
    env.Set("XDG_RUNTIME_DIR", strDeep.c_str());
    EXPECT_EQ(InstanceSocketPath(), "");
}

} // namespace
} // namespace mirelo
