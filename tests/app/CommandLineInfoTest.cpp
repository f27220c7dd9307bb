/*
 * Checks how the command line's information options are recognised and what text each one yields.
 * A table of argument lists drives the recognition test, while two plain tests look at the version
 * and help texts.
 */
#include <gtest/gtest.h>

#include "app/CommandLineInfo.h"

namespace mirelo {
namespace {

struct CInfoCase {
    const char* pszName;
    std::vector<std::string> aArgs;
    EInfoOption eOption;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CInfoCase; a failure then shows the case's name.
void PrintTo(const CInfoCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class InfoOptionTest : public testing::TestWithParam<CInfoCase> {};

TEST_P(InfoOptionTest, OnlyTheFirstArgumentCounts) {
    EXPECT_EQ(FindInfoOption(GetParam().aArgs), GetParam().eOption);
}

// The last argument turns pszName into the test's name, so each must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, InfoOptionTest,
    testing::Values(CInfoCase{"NoArgument", {}, EInfoOption::None},
                    CInfoCase{"Help", {"--help"}, EInfoOption::Help},
                    CInfoCase{"ShortHelp", {"-h"}, EInfoOption::Help},
                    CInfoCase{"Version", {"--version"}, EInfoOption::Version},
                    CInfoCase{"APath", {"a.wav"}, EInfoOption::None},
                    CInfoCase{"HelpAfterAPathIsAPath", {"a.wav", "--help"}, EInfoOption::None},
                    CInfoCase{"SlashFormIsNoInfo", {"/help"}, EInfoOption::None}),
    [](const testing::TestParamInfo<CInfoCase>& paramInfo) { return paramInfo.param.pszName; });

TEST(InfoText, VersionIsTheAboutBoxsLine) {
    EXPECT_EQ(GetInfoText(EInfoOption::Version), "Mirelo Version 1.2\n");
}

TEST(InfoText, HelpShowsTheFormsAndPointsToTheToolWithoutWindows) {
    std::string strHelp = GetInfoText(EInfoOption::Help);
    // Searching backwards from position 0 can match only there, so this requires the usage line to
    // come first.
    EXPECT_EQ(strHelp.rfind("Usage: mirelo [FILE.wav...]\n", 0), 0u);
    for (const char* pszForm : {"/p FILE.wav", "/dde", "/Unregister", "--version", "mirelo-cli"}) {
        EXPECT_NE(strHelp.find(pszForm), std::string::npos) << pszForm;
    }
}

} // namespace
} // namespace mirelo
