// The editor's windows driven as a person does, on the offscreen platform.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QWhatsThis>

#include "app/MainFrame.h"
#include "effects/EffectTable.h"
#include "res/AppDialogs.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

// Checks a start with no file. Start() runs the update handlers once, so the panel fields, status
// panes and commands are read after they have settled. The format fields show dashes because there
// is no sound to describe, while the size fields count 0.
TEST(Editor, StartsUntitledWithTheRecordPanelsDefaults) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - 無題のﾌｧｲﾙ");
    auto* pRate = qobject_cast<QComboBox*>(f.m_window.GetPanelControl(IDC_RECORD_RATE));
    auto* pChannels = qobject_cast<QComboBox*>(f.m_window.GetPanelControl(IDC_RECORD_CHANNELS));
    auto* pBits = qobject_cast<QComboBox*>(f.m_window.GetPanelControl(IDC_RECORD_BITS));
    ASSERT_NE(pRate, nullptr);
    // The recording test further down depends on these defaults: 22050 Hz, mono and 16 bits make 2
    // bytes a frame, from which it works out the length of the buffer.
    EXPECT_EQ(pRate->currentText().toStdString(), "22050Hz");
    EXPECT_EQ(pRate->count(), 6);
    EXPECT_EQ(pRate->itemText(0).toStdString(), "8000Hz");
    EXPECT_EQ(pChannels->currentText().toStdString(), "Mono");
    EXPECT_EQ(pBits->currentText().toStdString(), "16 Bits");
    EXPECT_EQ(pBits->itemText(0).toStdString(), "8  Bits");
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "60");
    EXPECT_EQ(f.Field(IDC_FORMAT_RATE), "-----");
    EXPECT_EQ(f.Field(IDC_FORMAT_CHANNELS), "-----");
    EXPECT_EQ(f.Field(IDC_FORMAT_BITS), "-----");
    EXPECT_EQ(f.Field(IDC_DATA_BYTES), "0");
    EXPECT_EQ(f.Field(IDC_DATA_MILLISECONDS), "0");
    EXPECT_EQ(f.Pane(ID_INDICATOR_TIME), "");
    EXPECT_EQ(f.m_window.GetPromptPane()->text().toStdString(),
              "ﾍﾙﾌﾟを表示するには [F1] を押してください。");
    EXPECT_FALSE(f.Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(f.Enabled(ID_EFFECT_REVERSE));
    EXPECT_FALSE(f.Enabled(ID_EDIT_DELETE));
    // Recording is possible at once; play and stop need a sound and a transport. Nothing
    // serves printing yet.
    EXPECT_TRUE(f.Enabled(ID_PCM_RECORD));
    EXPECT_TRUE(f.Enabled(ID_PCM_DEVICE));
    for (int nID : {ID_PCM_PLAY, ID_PCM_STOP, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        EXPECT_FALSE(f.Enabled(nID)) << nID;
    }
    EXPECT_TRUE(f.Enabled(ID_FILE_OPEN));
}

// Declared ahead of its definition, which stands further down beside the dialog helpers, because
// the next test needs it too.
QAction* EffectMenuEntry(CEditorFixture& f, int nID);

TEST(Editor, MenuAndToolbarComeFromTheResources) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    QList<QAction*> menus = f.m_window.menuBar()->actions();
    // Other tests reach menus by position: 0 for the file menu and 3 for the effects. A menu added
    // or moved shifts those indexes, and this count is the first to show it.
    ASSERT_EQ(menus.size(), 6);
    // Shown as "効果(C)", with C as its mnemonic.
    EXPECT_EQ(menus[3]->text().toStdString(), "効果(&C)");
    QList<QAction*> effects = menus[3]->menu()->actions();
    // Reverse, then every row of the effect table, with two separators.
    ASSERT_EQ(effects.size(), 1 + kEffectCount + 2);
    // Reverse is entry 0, so the first separator is entry 1.
    EXPECT_TRUE(effects[1]->isSeparator());
    // The text opens with a full-width parenthesis and closes with an ASCII one. The comparison is
    // exact, so the two must not be made alike here.
    EXPECT_EQ(effects[7]->text().toStdString(), "ﾎﾞｲｽﾁｪﾝｼﾞｬｰ（&V)");
    // The count above catches a surplus menu entry; looking each row up by its command number
    // catches a table row that the menu leaves out.
    for (const CEffectRow& row : g_aEffects) {
        QAction* pEntry = EffectMenuEntry(f, row.nCommandId);
        ASSERT_NE(pEntry, nullptr) << row.pszCommand;
        EXPECT_FALSE(pEntry->isSeparator()) << row.pszCommand;
    }
    QAction* pNew = f.m_window.GetAction(ID_FILE_NEW);
    EXPECT_EQ(pNew->toolTip().toStdString(), "新規ﾌｧｲﾙ");
    EXPECT_EQ(f.m_window.GetAction(ID_EDIT_DELETE)->statusTip().toStdString(),
              "指定した範囲を削除");
    EXPECT_FALSE(pNew->icon().isNull());
}

// The callback is set up before the key press because the dialog has to be answered while it is
// open. It writes to locals through references, so it must have run before the test ends. An
// ASSERT inside it leaves only the callback, not the test.
TEST(Editor, OpeningThroughTheFileDialogShowsTheFormatAndSize) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    // One second of sound: 44100 frames of 4 bytes (two channels of 16 bits) are 176400 bytes, the
    // size and the 1000 ms expected below.
    std::string strPath = f.MakeWav("tone.WAV", 2, 44100, 16, Bytes(44100 * 4, 0));
    std::string strFilter;
    int nMatched = 0;
    WhenModal([&](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        pDialog->setDirectory(QString::fromStdString(f.m_dir.Path()));
        auto* pTypes = pDialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(pTypes, nullptr);
        strFilter = pTypes->currentText().toStdString();
        // The patterns are the last parenthesised part of the filter, as the dialog reads it.
        QRegularExpressionMatch m =
            QRegularExpression("\\(([^()]*)\\)$").match(pDialog->nameFilters().value(0));
        // The patterns are separated by spaces. The converted expression has to match the whole
        // name, so "*.wav" accepts "a.wav" but not "f.wave".
        for (const QString& strPattern : m.captured(1).split(' ', Qt::SkipEmptyParts)) {
            QRegularExpression re(QRegularExpression::wildcardToRegularExpression(strPattern));
            for (const char* pszName : {"a.wav", "b.WAV", "c.Wav", "d.wAv"}) {
                // Adds one for each pattern that fits the name. The four spellings together give 4
                // when each is matched by one pattern.
                nMatched += re.match(pszName).hasMatch();
            }
            // A wrong name that fits takes one off again: a filter that also let "f.wave" through
            // would end at 3 instead of 4.
            nMatched -= re.match("e.txt").hasMatch() + re.match("f.wave").hasMatch();
        }
        pDialog->selectFile(QString::fromStdString(strPath));
        // QFileDialog declares accept() protected. Through QDialog it is public, and the virtual
        // call still reaches the file dialog's own version.
        static_cast<QDialog*>(pDialog)->accept();
    });
    QTest::keyClick(&f.m_window, Qt::Key_O, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(strFilter, "Windows Files (*.wav)");
    EXPECT_EQ(nMatched, 4); // .wav in any letter case, nothing else
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - tone.WAV");
    EXPECT_EQ(f.Field(IDC_FORMAT_RATE), "44100 Hz");
    EXPECT_EQ(f.Field(IDC_FORMAT_CHANNELS), "Stereo");
    EXPECT_EQ(f.Field(IDC_FORMAT_BITS), "16 Bits");
    EXPECT_EQ(f.Field(IDC_DATA_BYTES), "176400");
    EXPECT_EQ(f.Field(IDC_DATA_MILLISECONDS), "1000");
    EXPECT_TRUE(f.Enabled(ID_EFFECT_REVERSE));
}

// A sound of 10 frames per overview column, so that a drag of 50 columns is 500 frames.
struct CDragged {
    std::string strPath;
    // The size of the sound data in bytes, without the file's headers. It is also the number of
    // frames, since the sound is mono with 8 bits.
    std::uint32_t dwSize;
};

// Opens a generated sound and selects columns 100 to 150 of the overview, which are frames 1000 to
// 1500. The editor must have been started first: the length of the sound is taken from the
// client's width, and that is final only once the window has been resized and shown. Failures are
// reported with EXPECT because ASSERT cannot be used in a function that returns a value.
CDragged OpenAndDrag(CEditorFixture& f) {
    const int nWidth = f.Client()->width();
    Bytes data(static_cast<std::size_t>(nWidth) * 10);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // A square wave that changes sides every 20 frames, between 28 and 228. It stays clear of
        // the 8-bit limits, so the overview keeps free rows above the waveform for the pixel
        // checks.
        data[i] = static_cast<std::uint8_t>(128 + 100 * ((i / 20) % 2 ? 1 : -1));
    }
    std::string strPath = f.MakeWav("drag.wav", 1, 11025, 8, data);
    EXPECT_TRUE(f.m_app.OpenDocumentFile(strPath));
    f.Idle();
    QTest::qWait(20);
    QTest::mousePress(f.Client(), Qt::LeftButton, {}, QPoint(100, 80));
    QTest::mouseMove(f.Client(), QPoint(130, 80));
    QTest::mouseMove(f.Client(), QPoint(150, 80));
    QTest::mouseRelease(f.Client(), Qt::LeftButton, {}, QPoint(150, 80));
    f.Idle();
    return CDragged{strPath, static_cast<std::uint32_t>(data.size())};
}

TEST(Editor, DragInTheOverviewShowsTimeAndFrequencyAndInvertsTheBand) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    OpenAndDrag(f);
    // 500 frames at 11025 Hz last 45.351 ms, and the frequency is the inverse of that time: 1 /
    // 0.045351 s = 22.050 Hz.
    EXPECT_EQ(f.Pane(ID_INDICATOR_TIME), "45.351mS");
    EXPECT_EQ(f.Pane(ID_INDICATOR_FREQUENCY), "22.050Hz");
    const QImage& surface = f.m_window.GetViewWindow()->GetSurface();
    // Row 30 of the overview lies above the waveform: white outside the band, black inside.
    EXPECT_EQ(surface.pixel(99, 30), qRgb(255, 255, 255));
    // The band includes its first column and excludes its last: 100 to 149 are inverted, 50
    // columns in all, while 99 and 150 are not.
    EXPECT_EQ(surface.pixel(100, 30), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(149, 30), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(150, 30), qRgb(255, 255, 255));
    EXPECT_TRUE(f.Enabled(ID_EDIT_DELETE));
}

// Follows one delete and its undo through the window. The delete drops the selection, so the two
// readouts empty and the delete command turns itself off.
TEST(Editor, DeleteShortensTheSoundAndUndoRestoresIt) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    CDragged dragged = OpenAndDrag(f);
    QTest::keyClick(&f.m_window, Qt::Key_Delete);
    f.Idle();
    // The 500 selected frames are one byte each, so the size falls by 500.
    EXPECT_EQ(f.Field(IDC_DATA_BYTES), std::to_string(dragged.dwSize - 500));
    EXPECT_EQ(f.Pane(ID_INDICATOR_TIME), "");
    EXPECT_EQ(f.Pane(ID_INDICATOR_FREQUENCY), "");
    EXPECT_FALSE(f.Enabled(ID_EDIT_DELETE));
    EXPECT_EQ(f.ScrollBar()->value(), 0);
    ASSERT_TRUE(f.Enabled(ID_EDIT_UNDO));
    QTest::keyClick(&f.m_window, Qt::Key_Z, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(f.Field(IDC_DATA_BYTES), std::to_string(dragged.dwSize));
    EXPECT_EQ(f.m_app.GetDocument().GetDataSize(), dragged.dwSize);
    // The delete was the only change, so once it is taken back there is nothing left to undo.
    EXPECT_FALSE(f.Enabled(ID_EDIT_UNDO));
}

// Dialog controls carry their resource number as object name, which is how the helpers here find
// them. A field that does not exist gives "(none)", so that the caller's comparison fails with a
// readable text.
std::string FieldText(QWidget* pDialog, int nID) {
    auto* pEdit = pDialog->findChild<QLineEdit*>(QString::number(nID));
    return pEdit != nullptr ? pEdit->text().toStdString() : "(none)";
}

// Returns nothing because ASSERT needs a void function. The spin control is a plain widget with
// two tool buttons inside it, named "up" and "down".
void ClickSpin(QWidget* pDialog, int nSpinID, const char* pszArrow) {
    QWidget* pSpin = pDialog->findChild<QWidget*>(QString::number(nSpinID));
    ASSERT_NE(pSpin, nullptr);
    QTest::mouseClick(pSpin->findChild<QToolButton*>(pszArrow), Qt::LeftButton);
}

void ClickButton(QWidget* pDialog, int nID) {
    QTest::mouseClick(pDialog->findChild<QPushButton*>(QString::number(nID)), Qt::LeftButton);
}

// Searches the effect menu for a command number; nullptr if there is none. An object name that is
// not a number converts to 0, so such an entry is never taken for a command with a number of its
// own.
QAction* EffectMenuEntry(CEditorFixture& f, int nID) {
    QMenu* pEffects = f.m_window.menuBar()->actions()[3]->menu();
    for (QAction* pAction : pEffects->actions()) {
        if (pAction->objectName().toInt() == nID) {
            return pAction;
        }
    }
    return nullptr;
}

// The script reads the defaults, steps two spin controls and confirms. It must be in place before
// the menu entry is triggered, and the strings it fills are compared only after the dialog has
// closed.
TEST(Editor, EchoDialogFromTheMenuShowsItsDefaultsStepsAndApplies) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    CDragged dragged = OpenAndDrag(f);
    Bytes before = ReadFile(dragged.strPath);
    std::string strCaption, strCount, strMix, strMixUp, strCountUp;
    ModalScript({[&](QWidget* p) {
        strCaption = p->windowTitle().toStdString();
        strCount = FieldText(p, 1027);
        strMix = FieldText(p, 1021);
        // Control 1022 steps the field 1021 by 0.01, from 0.8 to 0.81; control 1028 steps the
        // whole number in 1027 from 5 to 6.
        ClickSpin(p, 1022, "up");
        strMixUp = FieldText(p, 1021);
        ClickSpin(p, 1028, "up");
        strCountUp = FieldText(p, 1027);
        ClickButton(p, IDOK);
    }});
    QAction* pEcho = EffectMenuEntry(f, ID_EFFECT_ECHO);
    ASSERT_NE(pEcho, nullptr);
    // The enabled state is set by the update handlers, which Idle() runs; without it the check
    // below could read a state from before the selection.
    f.Idle();
    ASSERT_TRUE(pEcho->isEnabled());
    pEcho->trigger();
    f.Idle();
    EXPECT_EQ(strCaption, "ｴｺｰ");
    EXPECT_EQ(strCount, "5");
    EXPECT_EQ(strMix, "0.8");
    EXPECT_EQ(strMixUp, "0.81");
    EXPECT_EQ(strCountUp, "6");
    // The effect ran on the selection: the sound changed there, undo is offered.
    const std::uint8_t* p = f.m_app.GetDocument().LockData();
    // Copied while the data is locked, since the pointer is only used between LockData and
    // UnlockData.
    Bytes after(p, p + dragged.dwSize);
    f.m_app.GetDocument().UnlockData();
    // The first 44 bytes of the file are its headers. If they were left in, the lengths would
    // differ and the comparison would hold even for an effect that did nothing.
    EXPECT_NE(after, Bytes(before.begin() + 44, before.end()));
    EXPECT_TRUE(f.Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(f.m_app.GetDocument().IsModified());
    // The selection and its readout stay.
    EXPECT_EQ(f.Pane(ID_INDICATOR_TIME), "45.351mS");
}

// The script has three steps for three windows in turn: the dialog, the message box over it, and
// the same dialog again. The last step cancels, which leaves the sound and the undo command as
// they were.
TEST(Editor, VoiceChangerRefusesAnOutOfRangeValueAndStaysOpen) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    CDragged dragged = OpenAndDrag(f);
    QWidget* pDialog = nullptr;
    std::string strShown, strMessage;
    bool bStillOpen = false;
    ModalScript({[&](QWidget* p) {
                     pDialog = p;
                     strShown = FieldText(p, 1000);
                     p->findChild<QLineEdit*>("1000")->setText("2.5");
                     // The click on OK brings up the message box, so it is put off to the next
                     // turn of the event loop. This step of the script then returns before the box
                     // opens, and the next step can answer it.
                     QTimer::singleShot(0, [p] { ClickButton(p, IDOK); });
                 },
                 [&](QWidget* p) {
                     auto* pBox = qobject_cast<QMessageBox*>(p);
                     ASSERT_NE(pBox, nullptr);
                     strMessage = pBox->text().toStdString();
                     pBox->button(QMessageBox::Ok)->click();
                 },
                 [&](QWidget* p) {
                     // Comparing the pointers shows that this is the first dialog still open, not
                     // a new one.
                     bStillOpen = p == pDialog;
                     ClickButton(p, IDCANCEL);
                 }});
    EffectMenuEntry(f, ID_EFFECT_VOICE_CHANGER)->trigger();
    f.Idle();
    EXPECT_EQ(strShown, "1.1");
    EXPECT_EQ(strMessage, "0.5 から 2 迄の数値を入力してください。");
    EXPECT_TRUE(bStillOpen);
    // Cancelled: nothing changed.
    EXPECT_FALSE(f.Enabled(ID_EDIT_UNDO));
    EXPECT_EQ(f.m_app.GetDocument().GetDataSize(), dragged.dwSize);
}

// The frequency steps by whole numbers and its text has no decimal point: 3 becomes "4", not
// "4.00". Cancelling keeps the sound unchanged.
TEST(Editor, TremoloFrequencyStepsWithoutDecimals) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    OpenAndDrag(f);
    std::string strFrequency, strLevel, strUp;
    ModalScript({[&](QWidget* p) {
        strFrequency = FieldText(p, 1011);
        strLevel = FieldText(p, 1013);
        ClickSpin(p, 1012, "up");
        strUp = FieldText(p, 1011);
        ClickButton(p, IDCANCEL);
    }});
    EffectMenuEntry(f, ID_EFFECT_TREMOLO)->trigger();
    EXPECT_EQ(strFrequency, "3");
    EXPECT_EQ(strLevel, "0.5");
    EXPECT_EQ(strUp, "4");
}

TEST(Editor, PlayRunsThroughTheDeviceAndReturnsToIdle) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    OpenAndDrag(f);
    ASSERT_TRUE(f.Enabled(ID_PCM_PLAY));
    f.m_window.GetAction(ID_PCM_PLAY)->trigger();
    // The transport state is 2 while playing, 1 while recording (see the record panel test below)
    // and 0 when idle.
    EXPECT_EQ(f.m_app.GetView().m_nTransport, 2);
    EXPECT_TRUE(f.Enabled(ID_PCM_STOP));
    f.m_window.GetAction(ID_PCM_STOP)->trigger();
    // The device's return arrives as a queued notification on the interface thread.
    for (int i = 0; i < 50 && f.m_app.GetDocument().IsDeviceOpen(); ++i) {
        // qWait runs the event loop, without which the queued notification would not be delivered.
        // The loop gives up after 50 rounds of 10 ms, and the check below then reports the device
        // as still open.
        QTest::qWait(10);
    }
    EXPECT_FALSE(f.m_app.GetDocument().IsDeviceOpen());
    EXPECT_EQ(f.m_app.GetView().m_nTransport, 0);
    EXPECT_FALSE(f.Enabled(ID_PCM_STOP));
}

// Asks twice. Cancel must keep the document, its name and its modified mark; No must throw the
// change away and leave an untitled document.
TEST(Editor, SavePromptAppearsForAModifiedDocument) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    OpenAndDrag(f);
    QTest::keyClick(&f.m_window, Qt::Key_Delete);
    f.Idle();
    std::string strAsked;
    WhenModal([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        strAsked = pBox->text().toStdString();
        EXPECT_EQ(pBox->windowTitle().toStdString(), "Mirelo");
        pBox->button(QMessageBox::Cancel)->click();
    });
    QTest::keyClick(&f.m_window, Qt::Key_N, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(strAsked, "drag.wav への変更を保存しますか？");
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - drag.wav *")
        << "cancelled: still modified, and marked";
    // The shortcut only works in the active window, and the message box has just taken that from
    // the main window.
    f.Activate();
    // Set up only after the first box is gone, because WhenModal takes whichever modal window it
    // finds visible.
    WhenModal([&](QWidget* pModal) {
        qobject_cast<QMessageBox*>(pModal)->button(QMessageBox::No)->click();
    });
    QTest::keyClick(&f.m_window, Qt::Key_N, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - 無題のﾌｧｲﾙ");
}

// Save As, with the name typed into the file dialog.
void SaveAsTyped(CEditorFixture& f, const std::string& strTyped) {
    WhenModal([&](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        pDialog->selectFile(QString::fromStdString(strTyped));
        static_cast<QDialog*>(pDialog)->accept();
    });
    f.m_window.GetAction(ID_FILE_SAVE_AS)->trigger();
    f.Idle();
}

TEST(Editor, SaveAsAddsTheExtensionAndWritesTheFile) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    OpenAndDrag(f);
    // Typed without an extension: the program is expected to add ".WAV" in capitals, and the
    // caption, the file and the recent list must all show the completed name.
    std::string strTyped = f.m_dir.File("copy");
    SaveAsTyped(f, strTyped);
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - copy.WAV");
    // 44 bytes of headers and then the sound; this file has no other chunks to carry over.
    EXPECT_EQ(ReadFile(strTyped + ".WAV").size(), 44 + f.m_app.GetDocument().GetDataSize());
    EXPECT_EQ(f.m_app.GetRecentFiles()[0], strTyped + ".WAV");
}

// Save and Save As write the chunks of the file opened back, in their places, around the
// sound as edited; the delete moved the cue points behind it.
TEST(Editor, SaveAndSaveAsKeepTheFilesChunks) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    Bytes data(4000, 0x80);
    // The numbers after the cue points are read together with the expected ones below: 1000 is the
    // length of the region, 3000 the end of the loop. The 50 lies before the deleted part and
    // stays; the 4000 falls to 3000 with the sound.
    const CMarks marks = {{100, 2000, 3500}, 1000, 50, 3000, 4000};
    std::string strPath = f.m_dir.File("marked.wav");
    WriteFile(strPath, MarkedWave(1, 8000, 8, data, marks));
    ASSERT_TRUE(f.m_app.OpenDocumentFile(strPath));
    f.Idle();
    // Removes frames 1500 to 2500. At one byte a frame the data shrinks from 4000 bytes to 3000.
    f.m_app.GetDocument().DeleteRange(1500, 1000);
    f.Idle();
    f.m_window.GetAction(ID_FILE_SAVE)->trigger();
    f.Idle();
    // [1500, 2500) is gone: 100 stays, 2000 moves to 1500, 3500 to 2500; the region [2000,
    // 3000) loses 500 frames; the loop's end 3000 moves to 2000.
    const Bytes expected =
        MarkedWave(1, 8000, 8, Bytes(3000, 0x80), {{100, 1500, 2500}, 500, 50, 2000, 3000});
    EXPECT_EQ(ReadFile(strPath), expected);
    std::string strTyped = f.m_dir.File("copy.wav");
    SaveAsTyped(f, strTyped);
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - copy.wav");
    EXPECT_EQ(ReadFile(strTyped), expected);
}

// Opens nine files for a list of eight, so the oldest, f1.wav, must drop out. The result is
// checked in the menu, in the settings file, and by choosing an entry.
TEST(Editor, RecentFileListKeepsEightEntries) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    for (int i = 1; i <= 9; ++i) {
        std::string strName = "f";
        strName.append(std::to_string(i)).append(".wav");
        std::string strPath = f.MakeWav(strName, 1, 8000, 8, Bytes(100, 128));
        ASSERT_TRUE(f.m_app.OpenDocumentFile(strPath));
    }
    f.Idle();
    QMenu* pFile = f.m_window.menuBar()->actions()[0]->menu();
    std::vector<std::string> aRecent;
    for (QAction* pAction : pFile->actions()) {
        // The eight list entries have consecutive command numbers. Only the visible ones among
        // them count as shown to the user.
        if (pAction->objectName().toInt() >= ID_FILE_MRU_FILE1 &&
            pAction->objectName().toInt() < ID_FILE_MRU_FILE1 + 8 && pAction->isVisible()) {
            aRecent.push_back(pAction->text().toStdString());
        }
    }
    ASSERT_EQ(aRecent.size(), 8u);
    EXPECT_NE(aRecent[0].find("f9.wav"), std::string::npos);
    // The newest comes first, so entry 7 is the file opened seven before f9.wav: f2.wav. The
    // settings count from 1 and keep the same file as "File8".
    EXPECT_NE(aRecent[7].find("f2.wav"), std::string::npos);
    EXPECT_EQ(f.m_profile.GetProfileString("Recent File List", "File8", ""),
              f.m_dir.File("f2.wav"));
    // Choosing an entry opens it.
    for (QAction* pAction : pFile->actions()) {
        // The fourth entry: after f9, f8 and f7 comes f6.wav.
        if (pAction->objectName().toInt() == ID_FILE_MRU_FILE1 + 3) {
            pAction->trigger();
        }
    }
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - f6.wav");
}

TEST(Editor, DroppedFilesOpenInTurnAndTheLastStays) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    std::string a = f.MakeWav("a.wav", 1, 8000, 8, Bytes(100, 128));
    std::string b = f.MakeWav("b.wav", 1, 8000, 16, Bytes(300, 0));
    f.m_app.OnDropFiles({a, b});
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - b.wav");
    // b.wav was opened last and heads the list, so a.wav is second. This shows that the first file
    // was really opened and not skipped.
    EXPECT_EQ(f.m_app.GetRecentFiles()[1], a);
}

// Sends real drag and drop events to the window, so that the path from the window's own handler
// through the fixture's callback to the application is covered, which the test before this one
// bypasses.
TEST(Editor, FilesDroppedOnTheWindowOpen) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    std::string a = f.MakeWav("one.wav", 1, 8000, 8, Bytes(100, 128));
    std::string b = f.MakeWav("two.wav", 2, 8000, 8, Bytes(100, 128));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                  QUrl::fromLocalFile(QString::fromStdString(b))});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&f.m_window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&f.m_window, &drop);
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - two.wav");
    EXPECT_EQ(f.Field(IDC_FORMAT_CHANNELS), "Stereo");
}

TEST(Editor, RecordPanelSpinWritesTheFieldAndStopsAtItsEnds) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    QWidget* pSpin = f.m_window.GetPanelControl(IDC_RECORD_SPIN);
    ASSERT_NE(pSpin, nullptr);
    auto* pUp = pSpin->findChild<QToolButton*>("up");
    auto* pDown = pSpin->findChild<QToolButton*>("down");
    QTest::mouseClick(pUp, Qt::LeftButton);
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "61");
    // 70 steps down from 61 would pass zero; the field has to stop at 1.
    for (int i = 0; i < 70; ++i) {
        pDown->click();
    }
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "1");
}

TEST(Editor, RecordPanelSpinStepsFromTheNumberTypedInTheField) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    auto* pField = qobject_cast<QLineEdit*>(f.m_window.GetPanelControl(IDC_RECORD_SECONDS));
    QWidget* pSpin = f.m_window.GetPanelControl(IDC_RECORD_SPIN);
    ASSERT_NE(pField, nullptr);
    ASSERT_NE(pSpin, nullptr);
    auto* pUp = pSpin->findChild<QToolButton*>("up");
    auto* pDown = pSpin->findChild<QToolButton*>("down");
    // Replaces the field's text by key presses, as a user does. An empty string leaves the field
    // empty.
    auto type = [&](const char* pszText) {
        pField->selectAll();
        QTest::keyClick(pField, Qt::Key_Backspace);
        QTest::keyClicks(pField, pszText);
    };
    type("100");
    QTest::mouseClick(pUp, Qt::LeftButton);
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "101");
    QTest::keyClick(pField, Qt::Key_Up);
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "102");
    type("7");
    QTest::keyClick(pField, Qt::Key_Down);
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "6");
    // The range holds for typed numbers too.
    type("1000");
    QTest::mouseClick(pUp, Qt::LeftButton);
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "1000");
    type("5000");
    // The step is taken first and the result is then brought into range: 5000 - 1 = 4999 becomes
    // 1000. Limiting the typed number first would give 999. In the same way 0 + 1 gives 1 below,
    // not 2.
    QTest::mouseClick(pDown, Qt::LeftButton);
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "1000");
    type("0");
    QTest::mouseClick(pUp, Qt::LeftButton);
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "1");
    // An empty field steps from the control's own position.
    type("");
    // The step before left the control at 1, so stepping from an empty field gives 2.
    QTest::mouseClick(pUp, Qt::LeftButton);
    EXPECT_EQ(f.Field(IDC_RECORD_SECONDS), "2");
    // The recording reads the field as it now stands.
    type("30");
    QTest::mouseClick(pUp, Qt::LeftButton);
    f.m_window.GetAction(ID_PCM_RECORD)->trigger();
    ASSERT_EQ(f.m_app.GetView().m_nTransport, 1);
    // 31 seconds at the panel's 22050 Hz, mono, 16 bits.
    EXPECT_EQ(f.m_waves.m_lastQueued.dwBufferLength, 31u * 22050 * 2);
    ASSERT_TRUE(f.Enabled(ID_PCM_STOP));
    f.m_window.GetAction(ID_PCM_STOP)->trigger();
    for (int i = 0; i < 100 && f.m_app.GetDocument().IsDeviceOpen(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_FALSE(f.m_app.GetDocument().IsDeviceOpen());
}

// The device dialog with two output devices, the saved choice "Out B" (1); text is typed into
// the output list's field and confirmed with Enter, then OK.
int TypeIntoTheOutputListAndConfirm(const char* pszTyped, int& nEntries) {
    CEditorFixture f;
    f.m_waves.Names(EWaveKind::Output) = {"Out A", "Out B"};
    f.m_waves.Names(EWaveKind::Input) = {"In A"};
    EXPECT_TRUE(f.Start());
    // Devices are numbered from 0, so 1 is "Out B". It is written before the dialog opens, so that
    // the list starts on it.
    f.m_profile.WriteProfileInt("WAV Config", "WavOutDevice", 1);
    // Stays -1 if the callback never reaches the count, which the caller's expected 3 then
    // exposes.
    nEntries = -1;
    WhenModal([&](QWidget* pModal) {
        auto* pList = pModal->findChild<QComboBox*>(QString::number(IDC_WAVE_OUT_DEVICES));
        ASSERT_NE(pList, nullptr);
        ASSERT_TRUE(pList->isEditable());
        EXPECT_EQ(pList->currentText().toStdString(), "Out B");
        pList->lineEdit()->selectAll();
        QTest::keyClick(pList->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(pList->lineEdit(), pszTyped);
        QTest::keyClick(pList->lineEdit(), Qt::Key_Return);
        // Counted after Enter because an editable combo box can add the typed text to its list
        // when Enter is pressed.
        nEntries = pList->count();
        // Enter may already have closed the dialog; OK is clicked only if it is still open. The
        // button's object name "1" is the number of IDOK.
        if (pModal->isVisible()) {
            QTest::mouseClick(pModal->findChild<QPushButton*>("1"), Qt::LeftButton);
        }
    });
    f.m_window.GetAction(ID_PCM_DEVICE)->trigger();
    // The default -99 tells a missing setting apart from -1, the value saved for "Wave Mapper".
    return f.m_profile.GetProfileInt("WAV Config", "WavOutDevice", -99);
}

TEST(Editor, DeviceDialogKeepsTheNumberReadWhenTypedTextNamesNoDevice) {
    struct CCase {
        const char* pszTyped;
        int nSaved;
    };
    // Text that names no entry keeps the number read; an entry's name typed in full chooses it.
    const CCase aCases[] = {{"3", 1}, {"headset", 1}, {"Out A", 0}, {"Wave Mapper", -1}};
    // Every case starts an editor of its own with fresh settings, so a choice saved by one case
    // cannot influence the next. The "3" shows that a typed number is not taken as a device
    // number.
    for (const CCase& c : aCases) {
        int nEntries = 0;
        EXPECT_EQ(TypeIntoTheOutputListAndConfirm(c.pszTyped, nEntries), c.nSaved) << c.pszTyped;
        EXPECT_EQ(nEntries, 3) << c.pszTyped; // the two devices and "Wave Mapper", nothing added
    }
}

// What the user sees of the view, its readouts and the panel's.
struct CViewState {
    int nSelPane, nAnchorX, nCurrentX, nFirstFrame, nThumb;
    std::string strTime, strFrequency, strCaption, strBytes, strRate;
    QImage picture;
    // Compares every member, including the pixels of the picture, so a member added later is
    // compared without further work.
    bool operator==(const CViewState&) const = default;
};

// Runs the update handlers first, because the readouts and panel fields are brought up to date
// there. Two states are comparable only if both were taken after that.
CViewState StateOf(CEditorFixture& f) {
    f.Idle();
    const CMireloView& view = f.m_app.GetView();
    return CViewState{view.m_nSelPane,
                      view.m_nAnchorX,
                      view.m_nCurrentX,
                      view.m_nFirstFrame,
                      f.ScrollBar()->value(),
                      f.Pane(ID_INDICATOR_TIME),
                      f.Pane(ID_INDICATOR_FREQUENCY),
                      f.m_window.windowTitle().toStdString(),
                      f.Field(IDC_DATA_BYTES),
                      f.Field(IDC_FORMAT_RATE),
                      f.Client()->grab().toImage()};
}

TEST(Editor, FailedOpenLeavesTheSelectionScrollAndReadoutAsTheyWere) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    // Opened once so that it enters the recent list, then removed from the disk. OpenAndDrag below
    // opens another file, which pushes it to index 1.
    std::string strGone = f.MakeWav("gone.wav", 1, 8000, 8, Bytes(100, 128));
    ASSERT_TRUE(f.m_app.OpenDocumentFile(strGone));
    std::remove(strGone.c_str());
    std::string strText = f.m_dir.File("notes.txt");
    WriteFile(strText, Bytes(200, 'a'));
    // The last file opened has a selection in the overview and is scrolled.
    OpenAndDrag(f);
    f.ScrollBar()->triggerAction(QScrollBar::SliderPageStepAdd);
    const CViewState before = StateOf(f);
    // These three checks make sure that there is something to lose: with no selection, no
    // scrolling and an empty readout, a view that was reset would look the same as one left alone.
    ASSERT_EQ(before.nSelPane, 1);
    ASSERT_NE(before.nFirstFrame, 0);
    ASSERT_NE(before.strTime, "");

    for (const std::string& strPath : {strText, f.m_dir.File("missing.wav")}) {
        bool bMessage = false;
        WhenModal([&](QWidget* pModal) {
            bMessage = qobject_cast<QMessageBox*>(pModal) != nullptr;
            static_cast<QDialog*>(pModal)->accept();
        });
        EXPECT_FALSE(f.m_app.OpenDocumentFile(strPath));
        EXPECT_TRUE(bMessage) << strPath;
        EXPECT_TRUE(StateOf(f) == before) << strPath;
    }
    // A recent file that is gone leaves the list, and nothing else changes.
    ASSERT_EQ(f.m_app.GetRecentFiles()[1], strGone);
    WhenModal([](QWidget* pModal) { static_cast<QDialog*>(pModal)->accept(); });
    f.m_app.OnOpenRecentFile(1);
    // Only the file opened by OpenAndDrag remains.
    EXPECT_EQ(f.m_app.GetRecentFiles().GetSize(), 1);
    EXPECT_TRUE(StateOf(f) == before);
}

TEST(Editor, AboutBoxShowsTheVersionAndClosesWithOk) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    std::string strTitle;
    bool bHasVersion = false;
    WhenModal([&](QWidget* pModal) {
        strTitle = pModal->windowTitle().toStdString();
        for (QLabel* pLabel : pModal->findChildren<QLabel*>()) {
            bHasVersion |= pLabel->text() == "Mirelo Version 1.2";
        }
        QTest::mouseClick(pModal->findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    f.m_window.GetAction(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(strTitle, "ﾊﾞｰｼﾞｮﾝ情報(Mirelo)");
    EXPECT_TRUE(bHasVersion);
}

// The help window is not modal: the key press returns with it open, and it is found as a child of
// the main window.
TEST(Editor, HelpOpensTheGuide) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    QTest::keyClick(&f.m_window, Qt::Key_F1);
    f.Idle();
    QWidget* pHelp = f.m_window.findChild<QWidget*>("helpWindow");
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(pHelp->isVisible());
}

TEST(Editor, ShiftF1EntersWhatsThisModeOnTheToolbarAndPanel) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    EXPECT_FALSE(f.m_window.GetAction(ID_FILE_OPEN)->whatsThis().isEmpty());
    EXPECT_FALSE(f.m_window.GetPanelControl(IDC_RECORD_RATE)->whatsThis().isEmpty());
    QTest::keyClick(&f.m_window, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // The mode belongs to the whole application, so it is ended here and does not carry over into
    // later tests.
    QWhatsThis::leaveWhatsThisMode();
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// A start whose only file cannot be opened shows one message and ends with code 1. The answer is
// set up before Start(), since the box appears during it.
TEST(Editor, CommandLineWithATextFileEndsWithoutAWindow) {
    CEditorFixture f;
    std::string strPath = f.m_dir.File("notes.txt");
    WriteFile(strPath, Bytes(200, 'a'));
    bool bMessage = false;
    WhenModal([&](QWidget* pModal) {
        bMessage = qobject_cast<QMessageBox*>(pModal) != nullptr;
        qobject_cast<QMessageBox*>(pModal)->accept();
    });
    EXPECT_FALSE(f.Start({strPath}));
    EXPECT_EQ(f.m_nExitCode, 1);
    EXPECT_TRUE(bMessage);
    EXPECT_FALSE(f.m_window.isVisible());
}

TEST(Editor, ShellFormsTakeNoFurtherArgument) {
    // The last form shows that a dash and another letter case are accepted as the same kind of
    // option. All three end with code 2, which tells wrong usage from the 1 of a file that cannot
    // be opened.
    for (const char* pszFlag : {"/dde", "/Unregister", "-DDE"}) {
        CEditorFixture f;
        EXPECT_FALSE(f.Start({pszFlag, "x.wav"})) << pszFlag;
        EXPECT_EQ(f.m_nExitCode, 2) << pszFlag;
    }
}

TEST(Editor, CommandLinePathsOpenInTurnAndTheLastOpenedStays) {
    struct CCase {
        const char* pszName;
        std::vector<const char*> aPaths;
        // One message box is expected for each path that cannot be opened; the paths after it are
        // still tried.
        int nMessages;
        const char* pszStays; // nullptr: the program ends without a window
    };
    const CCase aCases[] = {
        {"two files", {"a.wav", "b.wav"}, 0, "b.wav"},
        {"three files", {"b.wav", "a.wav", "b.wav"}, 0, "b.wav"},
        {"a text file first", {"notes.txt", "b.wav"}, 1, "b.wav"},
        {"a missing file last", {"a.wav", "missing.wav"}, 1, "a.wav"},
        {"nothing opens", {"notes.txt", "missing.wav"}, 2, nullptr},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CEditorFixture f;
        f.MakeWav("a.wav", 1, 8000, 8, Bytes(100, 128));
        f.MakeWav("b.wav", 2, 22050, 16, Bytes(400, 0));
        WriteFile(f.m_dir.File("notes.txt"), Bytes(200, 'a'));
        std::vector<std::string> aArgs;
        for (const char* pszPath : c.aPaths) {
            aArgs.push_back(f.m_dir.File(pszPath));
        }
        int nMessages = 0;
        // The same answer repeated once for each expected box, since the script uses one step for
        // each window.
        std::vector<std::function<void(QWidget*)>> aAnswers(
            static_cast<std::size_t>(c.nMessages), [&nMessages](QWidget* pModal) {
                nMessages += qobject_cast<QMessageBox*>(pModal) != nullptr;
                static_cast<QDialog*>(pModal)->accept();
            });
        if (c.nMessages > 0) {
            ModalScript(aAnswers);
        }
        bool bStarted = f.Start(aArgs);
        EXPECT_EQ(nMessages, c.nMessages);
        if (c.pszStays == nullptr) {
            EXPECT_FALSE(bStarted);
            EXPECT_EQ(f.m_nExitCode, 1);
            EXPECT_FALSE(f.m_window.isVisible());
            // Nothing was opened, so there is no caption, document or recent entry to check for
            // this case.
            continue;
        }
        ASSERT_TRUE(bStarted);
        EXPECT_EQ(f.m_window.windowTitle().toStdString(), std::string("Mirelo - ") + c.pszStays);
        EXPECT_FALSE(f.m_app.GetDocument().IsModified());
        // The file that stays heads the recent list.
        EXPECT_EQ(f.m_app.GetRecentFiles()[0], f.m_dir.File(c.pszStays));
    }
}

TEST(Editor, CommandLinePathOpensAndHeadsTheRecentList) {
    // 44100 bytes of mono 16-bit sound are 22050 frames, exactly the 1000 ms expected at 22050 Hz.
    CEditorFixture f;
    std::string strPath = f.MakeWav("start.wav", 1, 22050, 16, Bytes(44100, 0));
    ASSERT_TRUE(f.Start({strPath}));
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - start.wav");
    EXPECT_EQ(f.Field(IDC_DATA_MILLISECONDS), "1000");
    EXPECT_EQ(f.m_app.GetRecentFiles()[0], strPath);
}

TEST(Editor, RelativeCommandLinePathIsKeptWhole) {
    CEditorFixture f;
    std::string strPath = f.MakeWav("here.wav", 1, 22050, 16, Bytes(100, 0));
    // The working folder is shared by the whole test process. It is put back before the result of
    // the start is asserted, so that a failure cannot leave later tests in a temporary folder.
    const std::string strWas = QDir::currentPath().toStdString();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(f.m_dir.Path())));
    const bool bStarted = f.Start({"here.wav"});
    QDir::setCurrent(QString::fromStdString(strWas));
    ASSERT_TRUE(bStarted);
    // The list outlives this working folder: its entry and the document's path are whole.
    EXPECT_EQ(f.m_app.GetRecentFiles()[0], strPath);
    EXPECT_EQ(f.m_app.GetDocument().GetPathName(), strPath);
}

} // namespace
} // namespace mirelo::test
