// The view's cut, copy and paste commands on a clipboard held in memory: what each offers or
// takes, where a paste goes (the selection, the cursor, frame 0), what the selection and the
// readouts become, Undo after each, and the rules that enable them.
#include <gtest/gtest.h>

#include "res/CommandIds.h"
#include "support/MemoryClipboard.h"
#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

// Each byte differs from its neighbours, and the pattern repeats only after 256 bytes, so a slice
// taken a few bytes off does not compare equal. The cast wraps the value: index 84 gives 253 and
// index 85 gives 256, stored as 0.
Bytes Numbered(std::size_t iBytes) {
    Bytes b(iBytes);
    for (std::size_t i = 0; i < iBytes; ++i) {
        b[i] = static_cast<std::uint8_t>(i * 3 + 1);
    }
    return b;
}

// Returns a copy made while the data is locked, so the result can still be compared after the
// unlock and after later edits to the document.
Bytes Data(CMireloDoc& doc) {
    std::uint8_t* p = doc.LockData();
    Bytes b(p, p + doc.GetDataSize());
    doc.UnlockData();
    return b;
}

// Builds the bytes an edit should leave: iReplaced bytes from iFirst on give way to in. With
// iReplaced 0 it is a plain insertion, with an empty in a plain deletion. The range iFirst +
// iReplaced must not pass the end of b. Six bytes put at 14 into 4000 give 4006, with the new ones
// at 14 to 19.
Bytes Spliced(const Bytes& b, std::size_t iFirst, std::size_t iReplaced, const Bytes& in) {
    Bytes r(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(iFirst));
    r.insert(r.end(), in.begin(), in.end());
    r.insert(r.end(), b.begin() + static_cast<std::ptrdiff_t>(iFirst + iReplaced), b.end());
    return r;
}

struct ViewClipboard : ::testing::Test {
    void SetUp() override {
        f.m_view.AttachClipboard(&clipboard);
        f.m_view.RegisterCommands(table);
    }
    // Asks through the command table, so the checks cover the rule registered with the command and
    // not just a method of the view.
    bool Enabled(int nID) { return table.Query(nID).IsEnabled(); }

    CViewFixture f;
    CMemoryClipboard clipboard;
    CCommandTable table;
};

TEST_F(ViewClipboard, CopyOffersTheSelectionAndChangesNothing) {
    const Bytes data = Numbered(4000);
    // 16-bit stereo has 4 bytes a frame, so these 4000 bytes are 1000 frames.
    f.Load(2, 8000, 16, data);
    Drag(f.m_view, 100, 150, 300);
    const std::uint32_t dwStart = f.m_view.GetSelectionStart();
    const std::uint32_t dwLength = f.m_view.GetSelectionLength();
    // An empty selection would let the comparisons below pass without copying any sound, so the
    // test stops here in that case.
    ASSERT_GT(dwLength, 0u);
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    ASSERT_TRUE(table.Execute(ID_EDIT_COPY));
    ASSERT_TRUE(clipboard.m_wave.has_value());
    // The selection is given in bytes, so it indexes the data directly. The clipboard must hold a
    // whole wave in the sound's own format, not bare samples.
    EXPECT_EQ(
        *clipboard.m_wave,
        SavedWave(2, 8000, 16, Bytes(data.begin() + dwStart, data.begin() + dwStart + dwLength)));
    EXPECT_EQ(Data(f.m_doc), data);
    EXPECT_FALSE(f.m_doc.CanUndo());
    EXPECT_EQ(f.m_view.GetSelectionLength(), dwLength) << "the selection stays";
}

TEST_F(ViewClipboard, CutOffersTheSelectionRemovesItAndUndoBringsItBack) {
    const Bytes data = Numbered(4000);
    f.Load(1, 8000, 8, data);
    Drag(f.m_view, 100, 300, 300);
    const std::uint32_t dwStart = f.m_view.GetSelectionStart();
    const std::uint32_t dwLength = f.m_view.GetSelectionLength();
    ASSERT_TRUE(Enabled(ID_EDIT_CUT));
    ASSERT_TRUE(table.Execute(ID_EDIT_CUT));
    ASSERT_TRUE(clipboard.m_wave.has_value());
    EXPECT_EQ(
        *clipboard.m_wave,
        SavedWave(1, 8000, 8, Bytes(data.begin() + dwStart, data.begin() + dwStart + dwLength)));
    EXPECT_EQ(Data(f.m_doc), Spliced(data, dwStart, dwLength, {}));
    EXPECT_EQ(f.m_frame.m_dwShownSize, 4000u - dwLength);
    // The cut frames are gone, so the selection collapses to nothing, and that in turn disables
    // both commands below.
    EXPECT_EQ(f.m_view.GetSelectionLength(), 0u);
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    f.m_doc.OnEditUndo();
    EXPECT_EQ(Data(f.m_doc), data);
    EXPECT_TRUE(f.m_box.m_aShown.empty());
}

TEST_F(ViewClipboard, ACutTheClipboardRefusesKeepsTheSound) {
    const Bytes data = Numbered(4000);
    f.Load(1, 8000, 8, data);
    Drag(f.m_view, 100, 300, 300);
    // Set only after the sound is loaded and selected, so the refusal meets a cut that would
    // otherwise succeed.
    clipboard.m_bRefuse = true;
    // Execute returns true even though the cut fails: the result says that the command ran, not
    // that the sound was cut. The failure shows in the message box, the unchanged data and the
    // missing undo step.
    ASSERT_TRUE(table.Execute(ID_EDIT_CUT));
    EXPECT_EQ(Data(f.m_doc), data);
    EXPECT_FALSE(f.m_doc.CanUndo());
    ASSERT_EQ(f.m_box.m_aShown.size(), 1u);
    EXPECT_EQ(f.m_box.m_aShown[0], "クリップボードにサウンドを置けませんでした。");
}

TEST_F(ViewClipboard, PasteGoesAtTheCursorOrInPlaceOfTheSelection) {
    const Bytes data = Numbered(4000); // 16-bit mono: 2000 frames
    // Three frames in the document's own format, so that no row of the table ends in the message
    // about differing formats.
    const Bytes clip = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    struct CCase {
        const char* pszName;
        std::optional<std::uint64_t> cursor;
        bool bSelect;
        // The cursor counts frames and this counts bytes, two to a frame: cursor 7 gives 14 and
        // 1999 gives 3998. Cursor 5000 is past the 2000 frames, is held at 2000 and gives 4000,
        // which appends.
        std::size_t iExpectedAt; // bytes; SIZE_MAX: at the selection
    } aCases[] = {
        {"no cursor: frame 0", std::nullopt, false, 0},
        {"at the cursor", 7, false, 14},
        {"at the last frame", 1999, false, 3998},
        {"a cursor past the end: the end", 5000, false, 4000},
        {"a selection wins over the cursor", 7, true, SIZE_MAX},
    };
    // Each row gets its own view, clipboard and commands instead of the members of the test class,
    // so that the paste and the undo history of one row cannot reach the next.
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CViewFixture fx;
        CMemoryClipboard board;
        board.m_wave = PcmWave(1, 8000, 16, clip);
        CCommandTable commands;
        fx.m_view.AttachClipboard(&board);
        fx.m_view.RegisterCommands(commands);
        fx.Load(1, 8000, 16, data);
        std::uint32_t dwStart = 0;
        std::uint32_t dwLength = 0;
        if (c.bSelect) {
            Drag(fx.m_view, 100, 150, 300);
            dwStart = fx.m_view.GetSelectionStart();
            dwLength = fx.m_view.GetSelectionLength();
            ASSERT_GT(dwLength, 0u);
        } else {
            // dwLength stays 0 on this path, so the expected result is a pure insertion. SIZE_MAX
            // never gets here, since its row makes a selection.
            dwStart = static_cast<std::uint32_t>(c.iExpectedAt);
        }
        // Set directly and after the load, because opening a sound removes the cursor. This also
        // allows a frame past the end, and a cursor that lies apart from the selection.
        fx.m_view.m_nCursorFrame = c.cursor;
        ASSERT_TRUE(commands.Query(ID_EDIT_PASTE).IsEnabled());
        ASSERT_TRUE(commands.Execute(ID_EDIT_PASTE));
        EXPECT_EQ(Data(fx.m_doc), Spliced(data, dwStart, dwLength, clip));
        EXPECT_EQ(fx.m_frame.m_dwShownSize, 4000u - dwLength + 6);
        EXPECT_EQ(fx.m_view.GetSelectionLength(), 0u);
        EXPECT_EQ(fx.m_window.m_nScrollPos, 0);
        fx.m_doc.OnEditUndo();
        EXPECT_EQ(Data(fx.m_doc), data);
        fx.m_doc.OnEditRedo();
        EXPECT_EQ(Data(fx.m_doc), Spliced(data, dwStart, dwLength, clip));
        EXPECT_TRUE(fx.m_box.m_aShown.empty());
    }
}

TEST_F(ViewClipboard, WhatEnablesEachCommand) {
    // No sound: nothing to cut or copy, nowhere to paste.
    clipboard.m_wave = PcmWave(1, 8000, 8, Bytes(4, 1));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    // The clipboard already holds a sound, so it is the empty document that keeps paste disabled.
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    f.Load(1, 8000, 8, Numbered(4000));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT)) << "no selection";
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    Drag(f.m_view, 100, 300, 300);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    // Playing or recording: no paste.
    f.m_view.m_nTransport = 2;
    // The sound and the clipboard are as they were when paste was enabled above; only the
    // transport state has changed.
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    f.m_view.m_nTransport = 1;
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    f.m_view.m_nTransport = 0;
    // Nothing on the clipboard: no paste.
    clipboard.m_wave.reset();
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    // Without a clipboard at all, none of them.
    f.m_view.AttachClipboard(nullptr);
    // The selection from the drag still stands, so cut and copy are disabled by the missing
    // clipboard alone.
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
}

TEST_F(ViewClipboard, APasteOfNothingOrOfAnotherFormatSaysSo) {
    const Bytes data = Numbered(400);
    f.Load(1, 8000, 8, data);
    // The command is disabled then; the handler still holds when the clipboard empties between
    // the enabling and the run.
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    f.m_view.OnEditPaste();
    clipboard.m_wave = PcmWave(2, 8000, 8, Bytes(4, 1));
    // The clipboard is stereo and the document mono, yet the command is enabled and runs: the
    // formats are compared only when the paste is carried out.
    ASSERT_TRUE(table.Execute(ID_EDIT_PASTE));
    ASSERT_EQ(f.m_box.m_aShown.size(), 2u);
    EXPECT_EQ(f.m_box.m_aShown[0], "クリップボードにサウンド (audio/wav) がありません。");
    // The clipboard's format comes first, then the document's. Rate and bits agree here, so the
    // channel word is the part that differs.
    EXPECT_EQ(f.m_box.m_aShown[1],
              "クリップボードのサウンド (8000 Hz、8 ビット、ステレオ) はこのサウンド (8000 Hz、8 "
              "ビット、モノラル) と形式が違うため、貼り付けられません。同じ形式に変換してから貼り"
              "付けてください。");
    EXPECT_EQ(Data(f.m_doc), data);
    EXPECT_FALSE(f.m_doc.CanUndo());
}

} // namespace
} // namespace mirelo::test
