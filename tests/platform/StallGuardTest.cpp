// The stall guard in a child process of its own, since it ends the program it guards.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/StallGuard.h"
#include "support/Subprocess.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;

TEST(StallGuard, EndsARunWithoutProgressWithStatus1) {
    // The child would return 0 if the guard let it wait.
    EXPECT_EQ(test::RunInChildWithin(
                  [] {
                      CStallGuard guard(1s, "stalled\n");
                      std::this_thread::sleep_for(60s);
                      return 0;
                  },
                  30),
              1);
}

TEST(StallGuard, ProgressAndHoldKeepTheRunGoing) {
    EXPECT_EQ(test::RunInChildWithin(
                  [] {
                      CStallGuard guard(3s, "stalled\n");
                      // Each step is a tenth of the limit; the held wait is twice it.
                      for (int i = 0; i < 10; ++i) {
                          std::this_thread::sleep_for(300ms);
                          guard.Progress();
                      }
                      guard.Hold();
                      std::this_thread::sleep_for(6s);
                      guard.Progress();
                      return 0;
                  },
                  30),
              0);
}

// The box a held box shows: what it was asked, answering as told.
class CAnsweringBox : public CMessageBox {
public:
    void Show(const std::string& strText, EIcon) override { m_aAsked.push_back(strText); }
    EAnswer AskYesNoCancel(const std::string& strText) override {
        m_aAsked.push_back(strText);
        return EAnswer::Cancel;
    }
    bool AskYesNo(const std::string& strText) override {
        m_aAsked.push_back(strText);
        return m_bYes;
    }
    std::vector<std::string> m_aAsked;
    bool m_bYes = false;
};

TEST(StallGuard, HeldBoxShowsItsTextsAndWritesThemToStandardError) {
    CStallGuard guard(60s, "stalled\n");
    CAnsweringBox box;
    CHeldMessageBox held(box, guard);
    testing::internal::CaptureStderr();
    held.Show("印刷を開始できませんでした。", CMessageBox::EIcon::Exclamation);
    box.m_bYes = true;
    const bool bYes = held.AskYesNo("51 ページになります。印刷しますか？");
    box.m_bYes = false;
    const bool bNo = held.AskYesNo("52 ページになります。印刷しますか？");
    const CMessageBox::EAnswer eAnswer = held.AskYesNoCancel("保存しますか？");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "mirelo: 印刷を開始できませんでした。\n"
              "mirelo: 51 ページになります。印刷しますか？\n"
              "mirelo: 52 ページになります。印刷しますか？\n"
              "mirelo: 保存しますか？\n");
    EXPECT_TRUE(bYes);
    EXPECT_FALSE(bNo);
    EXPECT_EQ(eAnswer, CMessageBox::EAnswer::Cancel);
    EXPECT_EQ(box.m_aAsked,
              (std::vector<std::string>{"印刷を開始できませんでした。",
                                        "51 ページになります。印刷しますか？",
                                        "52 ページになります。印刷しますか？", "保存しますか？"}));
}

} // namespace
} // namespace mirelo
