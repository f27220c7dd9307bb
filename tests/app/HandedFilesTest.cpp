// Files handed over by a later start, in the running editor: they are opened as File Open
// opens them, after the save prompt, and never under a modal window the user has open.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/QtInstanceChannel.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

// Runs an editor with a.wav open and a channel listening on a socket in the fixture's folder,
// while a second thread plays the later start that sends paths to it. The test's own thread has to
// keep processing events, through qWaitFor, qWait or a modal window, for the editor to react in
// the meantime. Each test then judges the outcome by the document's path, the sender's answers or
// the recent files.
class HandedFilesTest : public testing::Test {
protected:
    void SetUp() override {
        m_f.m_app.SetDesktopServices(&m_receiver, nullptr);
        m_strA = m_f.MakeWav("a.wav", 1, 8000, 8, Bytes(100, 0x80));
        m_strB = m_f.MakeWav("b.wav", 1, 8000, 8, Bytes(50, 0x80));
        ASSERT_TRUE(m_f.Start({m_strA}));
    }
    void TearDown() override {
        // Destroying a thread that is still joinable ends the process, so a test that returns
        // early or doesn't join is covered here.
        if (m_sender.joinable()) {
            m_sender.join();
        }
    }

    // A later start, in a thread of its own because it waits for the editor's answer.
    void HandOver(const std::string& strPath) {
        // The path is captured by copy because HandOver returns while the thread may still be
        // using it.
        m_sender = std::thread([this, strPath] {
            CQtInstanceChannel sender(m_strSocket, nullptr);
            m_bTaken = sender.SendToRunning({strPath}) == EHandOver::Taken;
        });
    }

    bool WaitForDocument(const std::string& strPath) {
        return QTest::qWaitFor([&] { return m_f.m_app.GetDocument().GetPathName() == strPath; },
                               5000);
    }

    // The order of these members matters: the socket path is built from m_f, and the receiver
    // needs both that path and the window.
    CEditorFixture m_f;
    std::string m_strSocket = m_f.m_dir.File("editor.socket");
    CQtInstanceChannel m_receiver{m_strSocket, &m_f.m_window};
    std::string m_strA;
    std::string m_strB;
    std::thread m_sender;
    // Written by the sender thread while the test polls it. It stays false until an answer
    // arrives, and also if the answer is not Taken.
    std::atomic<bool> m_bTaken{false};
};

TEST_F(HandedFilesTest, AModifiedDocumentIsOfferedForSavingFirst) {
    m_f.m_app.GetDocument().SetModifiedFlag(true);
    std::string strPrompt;
    WhenModal([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        strPrompt = pBox->text().toStdString();
        pBox->button(QMessageBox::No)->click();
    });
    HandOver(m_strB);
    ASSERT_TRUE(WaitForDocument(m_strB));
    // The document may change before the sender has stored its answer, so the join comes before
    // m_bTaken is read.
    m_sender.join();
    EXPECT_TRUE(m_bTaken);
    EXPECT_EQ(strPrompt, "a.wav への変更を保存しますか？");
    EXPECT_EQ(m_f.m_app.GetRecentFiles()[0], m_strB);
}

TEST_F(HandedFilesTest, AFileArrivingUnderAModalWindowWaitsForItToClose) {
    QMessageBox* pOpen = nullptr;
    WhenModal([&](QWidget* pModal) {
        pOpen = qobject_cast<QMessageBox*>(pModal);
        HandOver(m_strB);
        // Taken at once, but not opened under the user's window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_bTaken.load(); }, 5000));
        // Events keep running for 300 ms, which gives a file opened too early the chance to show
        // up in the next check.
        QTest::qWait(300);
        EXPECT_EQ(m_f.m_app.GetDocument().GetPathName(), m_strA);
        pOpen->accept();
    });
    m_f.m_window.GetMessageBox().Show("busy", CMessageBox::EIcon::None);
    ASSERT_NE(pOpen, nullptr);
    EXPECT_TRUE(WaitForDocument(m_strB));
}

TEST_F(HandedFilesTest, PastSixtyFourWaitingRequestsAStartHearsBusyAndTheWaitingOnesOpenLater) {
    const std::string strC = m_f.MakeWav("c.wav", 1, 8000, 8, Bytes(20, 0x80));
    const std::string strD = m_f.MakeWav("d.wav", 1, 8000, 8, Bytes(30, 0x80));
    // Filled by the sender thread without a lock, so it is read only after the join below.
    std::vector<EHandOver> aAnswers;
    std::atomic<bool> bSent{false};
    WhenModal([&](QWidget* pModal) {
        m_sender = std::thread([&] {
            CQtInstanceChannel sender(m_strSocket, nullptr);
            // 64 wait (b.wav, then c.wav last); the six after them find no room.
            for (int i = 0; i < 70; ++i) {
                // Passes 0 to 62 send b.wav, pass 63 sends c.wav as the 64th request, and passes
                // 64 to 69 send d.wav.
                aAnswers.push_back(sender.SendToRunning({i < 63 ? m_strB : i == 63 ? strC : strD}));
            }
            bSent = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return bSent.load(); }, 60000));
        EXPECT_EQ(m_f.m_app.GetDocument().GetPathName(), m_strA);
        qobject_cast<QMessageBox*>(pModal)->accept();
    });
    m_f.m_window.GetMessageBox().Show("busy", CMessageBox::EIcon::None);
    m_sender.join();
    ASSERT_EQ(aAnswers.size(), 70u);
    for (std::size_t i = 0; i < aAnswers.size(); ++i) {
        EXPECT_EQ(aAnswers[i], i < 64 ? EHandOver::Taken : EHandOver::Busy) << i;
    }
    // c.wav was queued last, so its arrival shows that the queue was worked through to its end.
    ASSERT_TRUE(WaitForDocument(strC));
    std::vector<std::string> aRecent;
    for (int i = 0; i < m_f.m_app.GetRecentFiles().GetSize(); ++i) {
        aRecent.push_back(m_f.m_app.GetRecentFiles()[i]);
    }
    EXPECT_EQ(aRecent[0], strC);
    EXPECT_EQ(aRecent[1], m_strB);
    // d.wav was sent only in refused requests, so finding it here would mean that a Busy answer
    // still led to an opening.
    EXPECT_EQ(std::find(aRecent.begin(), aRecent.end(), strD), aRecent.end());
}

} // namespace
} // namespace mirelo::test
