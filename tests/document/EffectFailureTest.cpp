// The message for each cause an effect can fail with, and the document showing it.
#include "document/EffectFailure.h"

#include <gtest/gtest.h>

#include "support/DocFixture.h"

namespace mirelo {
namespace {

struct CEffectFailureCase {
    EEffectResult eResult;
    const char* pszName;
    std::string strMessage;
};

const CEffectFailureCase kFailures[] = {
    {EEffectResult::NoMemory, "no memory", "効果を適用できませんでした。"},
    {EEffectResult::CannotOpen, "cannot open", "効果を適用できませんでした。"},
    {EEffectResult::NotRegularFile, "not a regular file", "効果を適用できませんでした。"},
    {EEffectResult::ReadFailed, "read failed", "効果を適用できませんでした。"},
    {EEffectResult::NotWave, "not a WAV file", "効果を適用できませんでした。"},
};

TEST(EffectFailure, EachCauseHasItsMessage) {
    EXPECT_EQ(DescribeEffectFailure(EEffectResult::Ok), "");
    for (const CEffectFailureCase& c : kFailures) {
        EXPECT_EQ(DescribeEffectFailure(c.eResult), c.strMessage) << c.pszName;
    }
}

// A routine that fails, whatever the cause, shows that cause's message once and leaves the
// document unmodified, with nothing to undo.
TEST(EffectFailure, TheDocumentShowsTheCauseAndStaysUnmodified) {
    const test::Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const CEffectFailureCase& c : kFailures) {
        test::CDocFixture fx;
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 44100, 16, data)));
        fx.view.m_nUpdates = 0;
        fx.doc.RunEffect(0, 0,
                         [&](const CEffectSource&, std::uint8_t*, std::int64_t, std::int64_t) {
                             return c.eResult;
                         });
        ASSERT_EQ(fx.box.m_aShown.size(), 1u) << c.pszName;
        EXPECT_EQ(fx.box.m_aShown[0].strText, c.strMessage) << c.pszName;
        EXPECT_EQ(fx.box.m_aShown[0].eIcon, CMessageBox::EIcon::Exclamation) << c.pszName;
        EXPECT_FALSE(fx.doc.IsModified()) << c.pszName;
        EXPECT_FALSE(fx.doc.CanUndo()) << c.pszName;
        EXPECT_EQ(fx.view.m_nUpdates, 0) << c.pszName;
    }
}

} // namespace
} // namespace mirelo
