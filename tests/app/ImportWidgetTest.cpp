// The editor with a sound file of another format than its own, opened and saved as a person
// does it, on the offscreen platform.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>

#include "app/MainFrame.h"
#include "res/CommandIds.h"
#include "support/Subprocess.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

// A 24-bit FLAC chosen under the dialog's second filter opens converted: the note once, after
// the sound is shown; the title and the status bar name the source's format, the panel the
// sound's. Ctrl+S is Save As, with name.wav suggested, and never writes over the source.
TEST(ImportWidget, AConvertedFlacOpensWithANoteAndSavesAsANewWave) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    std::string strFlac = f.m_dir.File("song.flac");
    // sox synthesises half a second at 48000 Hz in stereo, so the file holds 24000 frames. Every
    // size checked further down follows from that.
    auto made = RunProgram("/usr/bin/sox", {"-n", "-r", "48000", "-b", "24", "-c", "2", strFlac,
                                            "synth", "0.5", "sine", "440", "sine", "660"});
    ASSERT_EQ(made.nStatus, 0) << made.strErr;
    // Taken before the editor touches the file, so that the comparison after the save can show
    // that no byte of it changed.
    Bytes source = ReadFile(strFlac);
    std::string strFilter;
    std::vector<std::string> aNotes;
    std::string strTitleAtNote;
    // The handler is set up before Ctrl+O is pressed, so that the dialog finds its answer waiting
    // when it opens.
    WhenModal([&](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        ASSERT_EQ(pDialog->nameFilters().size(), 2);
        // Index 1 is valid because the size was asserted to be 2 just before.
        pDialog->selectNameFilter(pDialog->nameFilters()[1]);
        // The filter is read from the combo box inside the dialog, so the check covers the text a
        // person sees and not just the list handed to the dialog.
        strFilter = pDialog->findChild<QComboBox*>("fileTypeCombo")->currentText().toStdString();
        pDialog->selectFile(QString::fromStdString(strFlac));
        // The note follows the file dialog, so its handler has to be in place before the dialog is
        // accepted below. The dialog is itself still modal at this moment and is passed along as
        // the second argument.
        WhenModal(
            [&](QWidget* pNote) {
                auto* pBox = qobject_cast<QMessageBox*>(pNote);
                ASSERT_NE(pBox, nullptr);
                aNotes.push_back(pBox->text().toStdString());
                // Read while the note is still open. If the title already names the new file here,
                // the document was shown before the note came up.
                strTitleAtNote = f.m_window.windowTitle().toStdString();
                pBox->accept();
            },
            pDialog);
        // QFileDialog declares accept() protected, while QDialog has it public. The call through
        // the base class still reaches the override, as it is virtual.
        static_cast<QDialog*>(pDialog)->accept();
    });
    QTest::keyClick(&f.m_window, Qt::Key_O, Qt::ControlModifier);
    // Waits in steps of 10 ms, 5 seconds at most, and ends early once a note was recorded. Running
    // out of time is caught by the size assertion below.
    for (int i = 0; i < 500 && aNotes.empty(); ++i) {
        QTest::qWait(10);
    }
    f.Idle();
    EXPECT_EQ(strFilter, "Sound Files (*.wav *.w64 *.aif *.aiff *.aifc *.flac *.ogg *.oga *.opus "
                         "*.mp3)");
    ASSERT_EQ(aNotes.size(), 1u);
    EXPECT_EQ(aNotes[0], strFlac + " は 24 ビット FLAC のファイルです。16 ビットに変換して開きまし"
                                   "た。元のファイルは上書きしません。");
    EXPECT_EQ(strTitleAtNote, "Mirelo - song.flac (24 ビット FLAC)") << "after the open";
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - song.flac (24 ビット FLAC)");
    EXPECT_EQ(f.Pane(ID_INDICATOR_SOURCE), "24 ビット FLAC");
    EXPECT_EQ(f.Field(IDC_FORMAT_BITS), "16 Bits");
    EXPECT_EQ(f.Field(IDC_FORMAT_RATE), "48000 Hz");
    // 24000 frames of 2 channels at 2 bytes each give 96000, the size after the conversion to 16
    // bits and not that of the 24-bit source.
    EXPECT_EQ(f.Field(IDC_DATA_BYTES), "96000");

    std::string strSuggested;
    f.Activate();
    WhenModal([&](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(pDialog->acceptMode(), QFileDialog::AcceptSave);
        // value(0) yields an empty string when nothing is selected, so a missing suggestion fails
        // the comparison and does not index out of range.
        strSuggested = pDialog->selectedFiles().value(0).toStdString();
        // Accepted with the name left as suggested, so the file read back below is the one the
        // editor proposed itself.
        static_cast<QDialog*>(pDialog)->accept();
    });
    QTest::keyClick(&f.m_window, Qt::Key_S, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(strSuggested, f.m_dir.File("song.wav"));
    Bytes saved = ReadFile(f.m_dir.File("song.wav"));
    // A 44-byte WAV header and then the converted samples.
    EXPECT_EQ(saved.size(), 44u + 96000u);
    EXPECT_EQ(ReadFile(strFlac), source) << "the source is untouched";
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - song.wav");
    // After the save the document belongs to the new wave, and the source's format is no longer
    // shown.
    EXPECT_EQ(f.Pane(ID_INDICATOR_SOURCE), "");
    EXPECT_EQ(aNotes.size(), 1u) << "the note came once";
}

// A 24-bit WAV: Save As suggests name-16bit.wav; a 16-bit FLAC opens without a note but saves
// only through Save As still.
TEST(ImportWidget, SaveAsSuggestsANameBesideTheSource) {
    // aFormat goes to sox for the source file, and bNote tells whether opening it has to convert.
    // The FLAC can take its own name with .wav; the WAV would then suggest its own source, hence
    // the -16bit suffix.
    struct CCase {
        const char* pszName;
        std::vector<std::string> aFormat;
        const char* pszSuggested;
        bool bNote;
    } aCases[] = {
        {"take.wav", {"-b", "24"}, "take-16bit.wav", true},
        {"tune.flac", {"-b", "16"}, "tune.wav", false},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CEditorFixture f;
        std::string strPath = f.m_dir.File(c.pszName);
        std::vector<std::string> aArgs = {"-n"};
        aArgs.insert(aArgs.end(), c.aFormat.begin(), c.aFormat.end());
        // The format options stand before the path because sox applies them to the file that
        // follows. The synth effect has to come after the output file.
        aArgs.insert(aArgs.end(), {strPath, "synth", "0.2", "sine", "300"});
        ASSERT_EQ(RunProgram("/usr/bin/sox", aArgs).nStatus, 0);
        int nNotes = 0;
        if (c.bNote) {
            WhenModal([&](QWidget* pModal) {
                ++nNotes;
                EXPECT_TRUE(f.m_window.isVisible()) << "the note comes once the window shows";
                qobject_cast<QMessageBox*>(pModal)->accept();
            });
        }
        ASSERT_TRUE(f.Start({strPath}));
        // The note may come after Start() has returned, so it is given up to 5 seconds. Without an
        // expected note the loop ends at once.
        for (int i = 0; i < 500 && c.bNote && nNotes == 0; ++i) {
            QTest::qWait(10);
        }
        EXPECT_EQ(nNotes, c.bNote ? 1 : 0);
        std::string strSuggested;
        f.Activate();
        WhenModal([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            ASSERT_NE(pDialog, nullptr);
            strSuggested = pDialog->selectedFiles().value(0).toStdString();
            // Cancelled, because only the suggested name matters here and nothing should be
            // written.
            static_cast<QDialog*>(pDialog)->reject();
        });
        QTest::keyClick(&f.m_window, Qt::Key_S, Qt::ControlModifier);
        f.Idle();
        EXPECT_EQ(strSuggested, f.m_dir.File(c.pszSuggested));
    }
}

} // namespace
} // namespace mirelo::test
