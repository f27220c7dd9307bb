#include <gtest/gtest.h>

#include <unistd.h>

#include "support/DocFixture.h"
#include "support/Subprocess.h"

namespace mirelo {
namespace {

using test::Bytes;

// 16-bit stereo frames whose bytes say which frame and byte they are: frame i holds
// 10i, 10i+1, 10i+2, 10i+3.
Bytes NumberedFrames(int nFrames) {
    Bytes b;
    for (int i = 0; i < nFrames; ++i) {
        for (int k = 0; k < 4; ++k) {
            b.push_back(static_cast<std::uint8_t>(10 * i + k));
        }
    }
    return b;
}

struct DocEdit : ::testing::Test {
    test::CDocFixture fx;
    void Open(const Bytes& data, std::uint16_t nChannels = 2, std::uint16_t wBits = 16) {
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(nChannels, 44100, wBits, data)));
        fx.view.m_nUpdates = 0;
    }
};

TEST_F(DocEdit, DeleteMovesTheTailDown) {
    struct CCase {
        std::uint32_t dwStart, dwLength;
        Bytes expected;
    } aCases[] = {
        {4, 4, Bytes{0, 1, 2, 3, 20, 21, 22, 23}}, // bytes 4 to 7 of 12
        {8, 4, Bytes{0, 1, 2, 3, 10, 11, 12, 13}}, // the last bytes: nothing moves
        {0, 12, Bytes{}},
    };
    for (const CCase& c : aCases) {
        test::CDocFixture f;
        ASSERT_TRUE(f.OpenBytes(test::PcmWave(2, 44100, 16, NumberedFrames(3))));
        f.doc.DeleteRange(c.dwStart, c.dwLength);
        EXPECT_EQ(f.Data(), c.expected);
        EXPECT_EQ(f.doc.GetDataSize(), 12 - c.dwLength);
        EXPECT_EQ(f.doc.GetWave().GetBlock().GetSize(), 12u) << "the block keeps its size";
        EXPECT_TRUE(f.doc.IsModified());
        EXPECT_TRUE(f.doc.CanUndo());
        EXPECT_EQ(f.view.m_nUpdates, 1);
    }
}

TEST_F(DocEdit, UndoRestoresTheStateBeforeTheLastEditFirst) {
    Open(NumberedFrames(4));
    EXPECT_FALSE(fx.doc.CanUndo()) << "a loaded file offers no undo";
    fx.doc.DeleteRange(0, 4);
    Bytes afterFirst = fx.Data();
    fx.doc.DeleteRange(0, 4);
    fx.display.m_fields.clear();
    fx.doc.OnEditUndo();
    EXPECT_EQ(fx.Data(), afterFirst);
    EXPECT_TRUE(fx.doc.CanUndo()) << "the state before the first edit is kept too";
    EXPECT_TRUE(fx.doc.IsModified()) << "not the saved state: still modified";
    EXPECT_EQ(fx.display.m_fields[IDC_DATA_BYTES], "12") << "the frame was shown the size";
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_CHANNELS], "Stereo");
    EXPECT_EQ(fx.view.m_nUpdates, 3);
    EXPECT_TRUE(fx.box.m_aShown.empty());
}

TEST_F(DocEdit, NewKeepsTheSoundUntitledAndUnmodified) {
    Open(NumberedFrames(2));
    fx.doc.DeleteRange(0, 4);
    ASSERT_TRUE(fx.doc.OnNewDocument());
    EXPECT_EQ(fx.doc.GetTitle(), "無題のﾌｧｲﾙ");
    EXPECT_EQ(fx.doc.GetPathName(), "");
    EXPECT_FALSE(fx.doc.IsModified());
    EXPECT_EQ(fx.Data(), (Bytes{10, 11, 12, 13}));
    EXPECT_TRUE(fx.doc.CanUndo()) << "New leaves undo as it was";
}

TEST_F(DocEdit, AnUnreadableSnapshotOnlyMakesUndoUnavailable) {
    Open(NumberedFrames(3));
    fx.doc.DeleteRange(0, 4);
    Bytes after = fx.Data();
    ASSERT_EQ(unlink(fx.UndoPath().c_str()), 0);
    fx.doc.OnEditUndo();
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, "元に戻せませんでした。");
    EXPECT_EQ(fx.Data(), after);
    EXPECT_FALSE(fx.doc.CanUndo());
}

// Every edit is refused, and changes nothing, when its snapshot cannot be written.
TEST(DocEditRefusal, EditsWithoutASnapshotAreRefused) {
    enum class EEdit { Delete, Reverse, Effect };
    for (EEdit e : {EEdit::Delete, EEdit::Reverse, EEdit::Effect}) {
        test::CTempDir dir;
        test::WriteFile(dir.File("plainfile"), {1});
        test::CFakeFrameDisplay display;
        CMainFrame frame(display);
        test::CRecordingMessageBox box;
        CSnapshotDir snap(dir.File("plainfile") + "/state");
        CMireloDoc doc(frame, box, nullptr, snap);
        test::WriteFile(dir.File("in.wav"), test::PcmWave(2, 44100, 16, NumberedFrames(3)));
        ASSERT_TRUE(doc.OpenDocumentFile(dir.File("in.wav")));
        bool bCalled = false;
        switch (e) {
        case EEdit::Delete:
            doc.DeleteRange(0, 4);
            break;
        case EEdit::Reverse:
            doc.DoReverse(0, 0);
            break;
        case EEdit::Effect:
            doc.RunEffect(0, 0,
                          [&](const CEffectSource&, std::uint8_t*, std::int64_t, std::int64_t) {
                              bCalled = true;
                              return EEffectResult::Ok;
                          });
            break;
        }
        std::string strPath;
        doc.GetUndoPath(strPath);
        ASSERT_EQ(box.m_aShown.size(), 1u);
        EXPECT_EQ(box.m_aShown[0].strText,
                  "元に戻すためのファイル " + strPath + " を書き込めません。操作を中止しました。");
        EXPECT_EQ(doc.GetDataSize(), 12u);
        std::uint8_t* p = doc.LockData();
        EXPECT_EQ(Bytes(p, p + 12), NumberedFrames(3));
        doc.UnlockData();
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(bCalled);
    }
}

TEST_F(DocEdit, ReverseSwapsWholeFrames) {
    Open(NumberedFrames(5));
    fx.doc.DoReverse(0, 20);
    Bytes expected;
    for (int i : {4, 3, 2, 1, 0}) {
        for (int k = 0; k < 4; ++k) {
            expected.push_back(static_cast<std::uint8_t>(10 * i + k));
        }
    }
    EXPECT_EQ(fx.Data(), expected);
    EXPECT_TRUE(fx.doc.CanUndo());
    EXPECT_TRUE(fx.doc.IsModified());
    fx.doc.OnEditUndo();
    EXPECT_EQ(fx.Data(), NumberedFrames(5)) << "undo restores the first edit after loading";
}

TEST_F(DocEdit, ReverseUnitsFollowTheFormat) {
    struct CCase {
        std::uint16_t nChannels, wBits;
        std::uint32_t dwStart, dwLength;
        Bytes expected;
    } aCases[] = {
        {1, 8, 0, 0, Bytes{5, 4, 3, 2, 1, 0}},  {1, 8, 1, 3, Bytes{0, 3, 2, 1, 4, 5}},
        {1, 16, 0, 6, Bytes{4, 5, 2, 3, 0, 1}}, {2, 8, 2, 4, Bytes{0, 1, 4, 5, 2, 3}},
        {2, 16, 0, 0, Bytes{0, 1, 2, 3, 4, 5}}, // one whole frame and a partial one
    };
    for (const CCase& c : aCases) {
        test::CDocFixture f;
        ASSERT_TRUE(
            f.OpenBytes(test::PcmWave(c.nChannels, 8000, c.wBits, Bytes{0, 1, 2, 3, 4, 5})));
        f.doc.DoReverse(c.dwStart, c.dwLength);
        EXPECT_EQ(f.Data(), c.expected) << c.nChannels << "ch " << c.wBits << " bits";
    }
}

TEST_F(DocEdit, ReversingOneFrameStillCountsAsAnEdit) {
    Open(NumberedFrames(3));
    fx.doc.DoReverse(4, 4);
    EXPECT_EQ(fx.Data(), NumberedFrames(3));
    EXPECT_TRUE(fx.doc.IsModified());
    EXPECT_TRUE(fx.doc.CanUndo());
    EXPECT_EQ(test::ReadFile(fx.UndoPath()), test::PcmWave(2, 44100, 16, NumberedFrames(3)));
}

TEST_F(DocEdit, EffectFlowHandsTheRoutineTheSnapshotAndTheRange) {
    struct CCase {
        std::uint32_t dwStart, dwLength;
        std::int64_t llExpectedStart, llExpectedFrames;
    } aCases[] = {{0, 0, 0, 5}, {8, 12, 8, 3}, {4, 4, 4, 1}};
    for (const CCase& c : aCases) {
        test::CDocFixture f;
        ASSERT_TRUE(f.OpenBytes(test::PcmWave(2, 44100, 16, NumberedFrames(5))));
        f.view.m_nUpdates = 0;
        std::string strSeen;
        std::int64_t llStart = -1, llFrames = -1;
        Bytes snapshot;
        f.doc.RunEffect(
            c.dwStart, c.dwLength,
            [&](const CEffectSource& source, std::uint8_t* pBlock, std::int64_t s, std::int64_t n) {
                strSeen = source.strPath;
                llStart = s;
                llFrames = n;
                snapshot = test::ReadFile(source.strPath);
                pBlock[s] = 0xEE;
                return EEffectResult::Ok;
            });
        EXPECT_EQ(strSeen, f.UndoPath());
        EXPECT_EQ(llStart, c.llExpectedStart);
        EXPECT_EQ(llFrames, c.llExpectedFrames);
        EXPECT_EQ(snapshot, test::PcmWave(2, 44100, 16, NumberedFrames(5)))
            << "the sound before the edit";
        EXPECT_EQ(f.Data()[c.llExpectedStart], 0xEE) << "the routine wrote into the block";
        EXPECT_TRUE(f.doc.IsModified());
        EXPECT_TRUE(f.doc.CanUndo());
        EXPECT_EQ(f.view.m_nUpdates, 1);
        EXPECT_EQ(f.doc.GetWave().GetBlock().GetPinCount(), 0) << "the block is unpinned again";
    }
}

TEST_F(DocEdit, AFailingRoutineLeavesTheDocumentUnmodified) {
    Open(NumberedFrames(3));
    fx.doc.RunEffect(0, 0, [](const CEffectSource&, std::uint8_t*, std::int64_t, std::int64_t) {
        return EEffectResult::NotWave;
    });
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, "効果を適用できませんでした。");
    EXPECT_FALSE(fx.doc.IsModified());
    EXPECT_FALSE(fx.doc.CanUndo());
    EXPECT_EQ(fx.view.m_nUpdates, 0);
}

TEST(DocSnapshot, TwoProcessesUseTwoSnapshotFiles) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/state";
    test::WriteFile(dir.File("a.wav"), test::PcmWave(1, 8000, 8, Bytes{1, 2, 3}));
    test::WriteFile(dir.File("b.wav"), test::PcmWave(1, 8000, 8, Bytes{7, 8, 9}));
    test::CFakeFrameDisplay display;
    CMainFrame frame(display);
    test::CRecordingMessageBox box;
    CSnapshotDir snap(strRoot);
    CMireloDoc doc(frame, box, nullptr, snap);
    ASSERT_TRUE(doc.OpenDocumentFile(dir.File("a.wav")));
    doc.DeleteRange(0, 1);
    std::string strMine;
    doc.GetUndoPath(strMine);
    // The recovery thread is idle before the fork, as fork wants of a threaded process.
    ASSERT_TRUE(doc.WaitForRecovery());

    int nChild = test::RunInChild(
        [&] {
            test::CFakeFrameDisplay d;
            CMainFrame f(d);
            test::CRecordingMessageBox b;
            CSnapshotDir s(strRoot);
            CMireloDoc other(f, b, nullptr, s);
            if (!other.OpenDocumentFile(dir.File("b.wav"))) {
                return 2;
            }
            other.DeleteRange(0, 1);
            std::string strTheirs;
            other.GetUndoPath(strTheirs);
            return strTheirs != strMine ? 0 : 1;
        },
        false);
    EXPECT_EQ(nChild, 0);
    doc.OnEditUndo();
    std::uint8_t* p = doc.LockData();
    EXPECT_EQ(Bytes(p, p + doc.GetDataSize()), (Bytes{1, 2, 3}))
        << "our snapshot was not overwritten";
    doc.UnlockData();
}

} // namespace
} // namespace mirelo
