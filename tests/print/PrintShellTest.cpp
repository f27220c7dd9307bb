// Printing in the editor on the offscreen platform: the print dialog's range buttons and
// printer text, printing into a PDF when the print system offers no printer, the preview
// window's paging, and the command line's print forms.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/EditorFixture.h"
#include "platform/qt/QtPrintPreview.h"
#include "platform/qt/QtPrintShell.h"
#include "platform/qt/QtPrinterJob.h"
#include "res/CommandIds.h"
#include "res/PrintDialogs.h"
#include "support/Subprocess.h"

namespace mirelo::test {
namespace {

// Dialog controls carry their numeric id, in decimal, as object name. The result is null when
// there is no such child or it has another type, and most callers use it at once without a test.
template <typename T> T* Child(QWidget* p, int nID) {
    return p->findChild<T*>(QString::number(nID));
}

class PrintShellTest : public ::testing::Test {
protected:
    // The shell is attached before any test calls Start, because the print forms of the command
    // line print from within Start.
    PrintShellTest() : m_shell(&m_f.m_window, m_f.m_window.GetMessageBox(), &m_f.m_profile) {
        m_f.m_app.AttachPrintShell(&m_shell);
    }
    // A mono 16-bit sound of the given frames.
    std::string Sound(std::size_t iFrames) {
        return m_f.MakeWav("s.wav", 1, 22050, 16,
                           Samples16(std::vector<std::int16_t>(iFrames, 1000)));
    }
    // Declared before the shell, which takes pointers to its window, message box and profile:
    // members are built in this order and destroyed in reverse, so the shell goes first.
    CEditorFixture m_f;
    CQtPrintShell m_shell;
};

TEST_F(PrintShellTest, PrintCommandsAreServed) {
    ASSERT_TRUE(m_f.Start({Sound(100)}));
    for (int nID : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PAGE_LAYOUT}) {
        EXPECT_TRUE(m_f.Enabled(nID)) << nID;
    }
    // Printer set-up has no menu entry; the page layout dialog's button reaches it.
    EXPECT_TRUE(m_f.m_app.GetCommands().Query(ID_FILE_PRINT_SETUP).IsEnabled());
    // Asks only that the command is registered; it is run directly or by the command line rather
    // than from a dialog.
    EXPECT_TRUE(m_f.m_app.GetCommands().Has(ID_FILE_PRINT_DIRECT));
}

TEST_F(PrintShellTest, CtrlPAndTheMenuEntryOpenThePrintDialog) {
    ASSERT_TRUE(m_f.Start({Sound(100)}));
    std::vector<std::string> aNames;
    // Records which window came up and closes it. The script has to be set before the key press or
    // the trigger, since those do not return until the dialog is closed.
    auto cancel = [&](QWidget* p) {
        aNames.push_back(p->objectName().toStdString());
        Child<QPushButton>(p, IDCANCEL)->click();
    };
    ModalScript({cancel});
    QTest::keyClick(&m_f.m_window, Qt::Key_P, Qt::ControlModifier);
    ModalScript({cancel});
    m_f.m_window.GetAction(ID_FILE_PRINT)->trigger();
    EXPECT_EQ(aNames, (std::vector<std::string>{"printDialog", "printDialog"}));
}

TEST_F(PrintShellTest, DialogRangeButtonsFollowTheSelection) {
    ASSERT_TRUE(m_f.Start({Sound(1000)}));
    struct CSeen {
        bool bAll = false;
        bool bSelection = false;
        bool bSelectionEnabled = false;
        std::string strPrinter;
        std::string strCaption;
    };
    // Copies what the dialog shows while it is open, then cancels, so nothing prints between the
    // two runs. Execute is true even for a cancelled dialog; whether a job was printed is told by
    // LastJobPrinted alone.
    auto runDialog = [&](CSeen& seen) {
        ModalScript({[&](QWidget* p) {
            seen.strCaption = p->windowTitle().toStdString();
            seen.bAll = Child<QRadioButton>(p, IDC_PRINT_ALL)->isChecked();
            seen.bSelection = Child<QRadioButton>(p, IDC_PRINT_SELECTION)->isChecked();
            seen.bSelectionEnabled = Child<QRadioButton>(p, IDC_PRINT_SELECTION)->isEnabled();
            seen.strPrinter = Child<QLabel>(p, IDC_PRINT_PRINTER_NAME)->text().toStdString();
            Child<QPushButton>(p, IDCANCEL)->click();
        }});
        EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT));
        EXPECT_FALSE(m_shell.LastJobPrinted());
    };
    CSeen none;
    // Without a selection its button is disabled and the whole sound is the choice.
    runDialog(none);
    EXPECT_EQ(none.strCaption, "Print");
    EXPECT_TRUE(none.bAll);
    EXPECT_FALSE(none.bSelection);
    EXPECT_FALSE(none.bSelectionEnabled);
    EXPECT_EQ(none.strPrinter, m_shell.IsPdfOnly()
                                   ? std::string("PDF")
                                   : m_shell.GetPrinter().printerName().toStdString());

    // A drag in the detail pane, the lower two thirds of the view.
    const int y = m_f.Client()->height() * 5 / 6;
    QTest::mousePress(m_f.Client(), Qt::LeftButton, {}, QPoint(10, y));
    QTest::mouseMove(m_f.Client(), QPoint(30, y));
    QTest::mouseRelease(m_f.Client(), Qt::LeftButton, {}, QPoint(30, y));
    m_f.Idle();
    // Makes sure that the drag selected in the intended pane before the dialog is judged by it.
    ASSERT_EQ(m_f.m_app.GetView().m_nSelPane, 4);
    CSeen some;
    runDialog(some);
    EXPECT_FALSE(some.bAll);
    EXPECT_TRUE(some.bSelection);
    EXPECT_TRUE(some.bSelectionEnabled);
}

TEST_F(PrintShellTest, HelpAndSetupButtonsOpenTheirWindows) {
    ASSERT_TRUE(m_f.Start({Sound(1000)}));
    bool bHelpShown = false;
    bool bHelpText = false;
    std::string strSetup;
    ModalScript({[&](QWidget* p) {
                     // The help window opens as a child of the dialog without blocking, so it can
                     // be examined right after the click.
                     Child<QPushButton>(p, IDC_PRINT_HELP)->click();
                     QWidget* pHelp = p->findChild<QWidget*>("helpWindow");
                     bHelpShown = pHelp != nullptr && pHelp->isVisible();
                     bHelpText = pHelp != nullptr && pHelp->findChild<QWidget*>("helpText");
                     QPushButton* pSetup = Child<QPushButton>(p, IDC_PRINT_SETUP);
                     // The set-up button opens another modal window. A direct click would hold
                     // this step until that window closed, so the click is posted and the step
                     // returns first, leaving the next step free to handle the set-up.
                     QTimer::singleShot(0, pSetup, [pSetup] { pSetup->click(); });
                 },
                 [&](QWidget* p) {
                     strSetup = p->objectName().toStdString();
                     static_cast<QDialog*>(p)->reject();
                 },
                 [&](QWidget* p) { Child<QPushButton>(p, IDCANCEL)->click(); }});
    EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT));
    EXPECT_TRUE(bHelpShown);
    EXPECT_TRUE(bHelpText);
    EXPECT_EQ(strSetup, "printerSetup");
}

TEST_F(PrintShellTest, PageLayoutButtonRunsThePrinterSetup) {
    ASSERT_TRUE(m_f.Start({Sound(1000)}));
    std::string strLayout;
    std::string strSetup;
    // Three windows in turn: the layout dialog, the printer set-up on top of it, and the layout
    // dialog again. The click is posted for the same reason as in the print dialog: the set-up has
    // to be free to receive the second step.
    ModalScript({[&](QWidget* p) {
                     strLayout = p->objectName().toStdString();
                     QPushButton* pButton = Child<QPushButton>(p, IDC_LAYOUT_PRINTER);
                     QTimer::singleShot(0, pButton, [pButton] { pButton->click(); });
                 },
                 [&](QWidget* p) {
                     strSetup = p->objectName().toStdString();
                     static_cast<QDialog*>(p)->reject();
                 },
                 [&](QWidget* p) { Child<QPushButton>(p, IDCANCEL)->click(); }});
    EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PAGE_LAYOUT));
    EXPECT_EQ(strLayout, "dialog451");
    EXPECT_EQ(strSetup, "printerSetup");
}

TEST_F(PrintShellTest, WithoutPrintersOkAsksForAPdfFile) {
    if (!m_shell.IsPdfOnly()) {
        GTEST_SKIP() << "the print system offers a printer here";
    }
    ASSERT_TRUE(m_f.Start({Sound(100000)}));
    // Named without a suffix, so that the test can tell whether ".pdf" is added.
    const std::string strPdf = m_f.m_dir.File("printed");
    std::string strFilter;
    ModalScript({[&](QWidget* p) { Child<QPushButton>(p, IDOK)->click(); },
                 [&](QWidget* p) {
                     auto* pFiles = qobject_cast<QFileDialog*>(p);
                     // An ASSERT in a lambda leaves only the lambda; the test goes on and fails at
                     // its later checks.
                     ASSERT_NE(pFiles, nullptr);
                     strFilter = pFiles->selectedNameFilter().toStdString();
                     pFiles->selectFile(QString::fromStdString(strPdf));
                     // QFileDialog's own accept is protected; the same virtual function is public
                     // in QDialog, hence the cast.
                     static_cast<QDialog*>(pFiles)->accept();
                 }});
    EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT));
    EXPECT_TRUE(m_shell.LastJobPrinted());
    EXPECT_EQ(strFilter, "PDF (*.pdf)");
    // The job went into the file named, with ".pdf" added.
    std::string strBytes;
    {
        Bytes bytes = ReadFile(strPdf + ".pdf");
        strBytes.assign(bytes.begin(), bytes.end());
    }
    // Searching backwards from position 0 can match only at the start, so this tests for the PDF
    // header.
    EXPECT_EQ(strBytes.rfind("%PDF", 0), 0u);
}

TEST_F(PrintShellTest, PdfFileHasNoUnprintableBorder) {
    if (!m_shell.IsPdfOnly()) {
        GTEST_SKIP() << "the print system offers a printer here";
    }
    // 1200 dpi A4 of 9917 x 14033 dots, default layout. Without a border: L = T = 944,
    // 4486 steps in 51 rows, 228786 frames a page. Qt's default PDF margins (167 dots) would
    // make a border of 3 mm: 4415 steps in 50 rows, 220750 frames. 225000 frames tell them apart.
    ASSERT_TRUE(m_f.Start({Sound(225000)}));
    const std::string strPdf = m_f.m_dir.File("whole.pdf");
    ModalScript({[&](QWidget* p) { Child<QPushButton>(p, IDOK)->click(); },
                 [&](QWidget* p) {
                     qobject_cast<QFileDialog*>(p)->selectFile(QString::fromStdString(strPdf));
                     static_cast<QDialog*>(p)->accept();
                 }});
    EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT));
    CRunResult r = RunProgram("/usr/bin/pdfinfo", {strPdf});
    // The newline belongs to the match: without it, counts such as 10 would pass as well.
    EXPECT_NE(r.strOut.find("Pages:           1\n"), std::string::npos) << r.strOut;
}

TEST_F(PrintShellTest, CancelInTheProgressWindowEndsTheJobAfterThePage) {
    if (!m_shell.IsPdfOnly()) {
        GTEST_SKIP() << "the print system offers a printer here";
    }
    // 240 000 frames a page or so: 2 000 000 frames make 9 pages.
    ASSERT_TRUE(m_f.Start({Sound(2000000)}));
    std::string strPage;
    std::string strTitle;
    ModalScript({[&](QWidget* p) { Child<QPushButton>(p, IDOK)->click(); },
                 [&](QWidget* p) {
                     qobject_cast<QFileDialog*>(p)->selectFile(
                         QString::fromStdString(m_f.m_dir.File("cancelled.pdf")));
                     static_cast<QDialog*>(p)->accept();
                 },
                 [&](QWidget* p) {
                     strTitle = p->windowTitle().toStdString();
                     strPage = p->findChild<QLabel*>("page")->text().toStdString();
                     // The label is read before the click, while the window still shows the page
                     // in progress.
                     p->findChild<QPushButton*>("cancel")->click();
                 }});
    EXPECT_FALSE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT) && m_shell.LastJobPrinted());
    EXPECT_FALSE(m_shell.LastJobPrinted());
    EXPECT_EQ(strTitle, "印刷中");
    EXPECT_EQ(strPage.rfind("ﾍﾟｰｼﾞ ", 0), 0u);
    EXPECT_NE(strPage, "ﾍﾟｰｼﾞ 9");
    // The pages drawn before Cancel are not left behind as a shorter document.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_f.m_dir.File("cancelled.pdf"))));
}

TEST_F(PrintShellTest, DirectPrintWithoutAPrinterSaysItCannotStart) {
    if (!m_shell.IsPdfOnly()) {
        GTEST_SKIP() << "the print system offers a printer here";
    }
    std::string strText;
    // Set before Start, because the print form runs inside Start and waits there for the message
    // to be closed.
    WhenModal([&](QWidget* p) {
        strText = qobject_cast<QMessageBox*>(p)->text().toStdString();
        qobject_cast<QMessageBox*>(p)->accept();
    });
    // Start is false when the editor is not to go on running: a print form ends with an exit code
    // and its window stays hidden.
    EXPECT_FALSE(m_f.Start({"/p", Sound(100)}));
    EXPECT_EQ(m_f.m_nExitCode, 1);
    EXPECT_EQ(strText, "印刷を開始できませんでした。");
    EXPECT_FALSE(m_f.m_window.isVisible());
}

TEST_F(PrintShellTest, UnknownPrinterOfPtSaysItCannotStart) {
    std::string strText;
    WhenModal([&](QWidget* p) {
        strText = qobject_cast<QMessageBox*>(p)->text().toStdString();
        qobject_cast<QMessageBox*>(p)->accept();
    });
    // This needs no check for printers: the name given matches none, whether or not the print
    // system offers others.
    EXPECT_FALSE(m_f.Start({"/pt", Sound(100), "no-such-printer", "drv", "port"}));
    EXPECT_EQ(m_f.m_nExitCode, 1);
    EXPECT_EQ(strText, "印刷を開始できませんでした。");
}

TEST_F(PrintShellTest, PrintFormsCheckTheirArguments) {
    // Missing arguments end with 2, while a print that was tried and failed ends with 1. "/p"
    // needs a path; "/pt" needs a path, a printer, a driver and a port, and gets only two of them
    // below.
    EXPECT_FALSE(m_f.Start({"/p"}));
    EXPECT_EQ(m_f.m_nExitCode, 2);
    // A second fixture, since the first has been started already. It has no print shell attached,
    // so the arguments have to be checked before one is needed.
    CEditorFixture other;
    EXPECT_FALSE(other.Start({"/pt", "a.wav", "printer"}));
    EXPECT_EQ(other.m_nExitCode, 2);
}

TEST_F(PrintShellTest, PathThatCannotBeOpenedEndsWithoutPrinting) {
    bool bMessage = false;
    // The message must come from opening the sound, ahead of any printing, so the test behaves
    // alike with and without printers.
    WhenModal([&](QWidget* p) {
        bMessage = qobject_cast<QMessageBox*>(p) != nullptr;
        qobject_cast<QMessageBox*>(p)->accept();
    });
    EXPECT_FALSE(m_f.Start({"/p", m_f.m_dir.File("missing.wav")}));
    EXPECT_EQ(m_f.m_nExitCode, 1);
    EXPECT_TRUE(bMessage);
    EXPECT_FALSE(m_f.m_window.isVisible());
}

// The pages of a PDF as poppler counts them; -1 when it is not one.
int PdfPages(const std::string& strPdf) {
    CRunResult r = RunProgram("/usr/bin/pdfinfo", {strPdf});
    const std::size_t n = r.strOut.find("Pages:");
    // Six is the length of "Pages:", and atoi skips the blanks that pdfinfo puts after it. The
    // exit status is tested first, so a file that is absent or damaged gives -1.
    return r.nStatus != 0 || n == std::string::npos ? -1 : std::atoi(r.strOut.c_str() + n + 6);
}

// Printing into a PDF file: the shell's printer is 1200 dpi A4 of 9917 x 14033 dots without a
// border. With Reso 10 a unit is 10 dots: L = T = 94 (12000 / 10 / 25.4), W = 991 - 94 = 897
// (448 steps), H = 1403 - 94 = 1309 (5 rows): 2240 frames a page.
class PdfJobTest : public PrintShellTest {
protected:
    // A skip in SetUp also keeps the test's body from running, so the tests below can count on the
    // PDF printer.
    void SetUp() override {
        if (!m_shell.IsPdfOnly()) {
            GTEST_SKIP() << "the print system offers a printer here";
        }
    }
    // The shell is built by then, so the value counts only because the layout is read from the
    // profile later, when a job needs it. Call it before the command that prints.
    void Reso10() { m_f.m_profile.WriteProfileInt("Print Layout", "Reso", 10); }
    // The file dialog's step: the PDF goes to the file named.
    std::function<void(QWidget*)> SaveAs(const std::string& strPdf) {
        // The path is captured by value, since the step runs after SaveAs has returned.
        return [strPdf](QWidget* p) {
            auto* pFiles = qobject_cast<QFileDialog*>(p);
            ASSERT_NE(pFiles, nullptr) << p->objectName().toStdString();
            pFiles->selectFile(QString::fromStdString(strPdf));
            static_cast<QDialog*>(pFiles)->accept();
        };
    }
};

TEST_F(PdfJobTest, MoreThanFiftyPagesAskFirst) {
    Reso10();
    // 110000 / 2240 + 1 = 50 pages: no question; 112000 / 2240 + 1 = 51: the question.
    struct {
        std::size_t iFrames;
        bool bAsked;
        bool bYes;
    } aCases[] = {{110000, false, false}, {112000, true, false}, {112000, true, true}};
    ASSERT_TRUE(m_f.Start());
    int nSound = 0;
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::to_string(c.iFrames) + (c.bYes ? " yes" : " no"));
        ASSERT_TRUE(m_f.m_app.OpenDocumentFile(
            m_f.MakeWav("s" + std::to_string(++nSound) + ".wav", 1, 22050, 16,
                        Samples16(std::vector<std::int16_t>(c.iFrames, 1000)))));
        const std::string strPdf = m_f.m_dir.File("long.pdf");
        // The cases share one output path. Without the removal, the 50 pages of the first case
        // would still be there when the second one, answered with No, expects no file.
        QFile::remove(QString::fromStdString(strPdf));
        std::string strQuestion;
        QMessageBox::StandardButtons buttons;
        bool bFileDialog = false;
        auto question = [&](QWidget* p) {
            auto* pBox = qobject_cast<QMessageBox*>(p);
            ASSERT_NE(pBox, nullptr) << p->objectName().toStdString();
            strQuestion = pBox->text().toStdString();
            buttons = pBox->standardButtons();
            pBox->button(c.bYes ? QMessageBox::Yes : QMessageBox::No)->click();
        };
        auto file = [&](QWidget* p) {
            bFileDialog = true;
            SaveAs(strPdf)(p);
        };
        // The script lists exactly the windows that the case should bring up: the print dialog,
        // then the question if there is one, then the file dialog unless the answer was No.
        std::vector<std::function<void(QWidget*)>> aSteps = {
            [](QWidget* p) { Child<QPushButton>(p, IDOK)->click(); }};
        if (c.bAsked) {
            aSteps.push_back(question);
        }
        if (!c.bAsked || c.bYes) {
            aSteps.push_back(file);
        }
        ModalScript(aSteps);
        m_f.m_app.GetCommands().Execute(ID_FILE_PRINT);
        if (c.bAsked) {
            EXPECT_EQ(strQuestion, "51 ページになります。印刷しますか？");
            EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        }
        // No: nothing printed, and no file asked for.
        EXPECT_EQ(bFileDialog, !c.bAsked || c.bYes);
        EXPECT_EQ(m_shell.LastJobPrinted(), !c.bAsked || c.bYes);
        // -1 stands for no file at all, the result of answering No.
        EXPECT_EQ(PdfPages(strPdf), !c.bAsked ? 50 : c.bYes ? 51 : -1);
    }
}

TEST_F(PdfJobTest, ProgressWindowCountsThePages) {
    Reso10();
    // 18920 / 2240 + 1 = 9 pages.
    ASSERT_TRUE(m_f.Start({Sound(18920)}));
    std::string strPage;
    ModalScript({[](QWidget* p) { Child<QPushButton>(p, IDOK)->click(); },
                 SaveAs(m_f.m_dir.File("progress.pdf")),
                 [&](QWidget* p) {
                     strPage = p->findChild<QLabel*>("page")->text().toStdString();
                     p->findChild<QPushButton*>("cancel")->click();
                 }});
    m_f.m_app.GetCommands().Execute(ID_FILE_PRINT);
    // The script may reach the window during any of the nine pages, so the current page is left
    // open, but the total must be 9.
    EXPECT_TRUE(
        QRegularExpression("^ﾍﾟｰｼﾞ [1-9] / 9$").match(QString::fromStdString(strPage)).hasMatch())
        << strPage;
}

TEST_F(PdfJobTest, TheRangeButtonChosenDecidesWhatIsPrinted) {
    // 500000 frames at the default layout: 228786 a page, 3 pages; a selection of 10 frames
    // prints on one.
    ASSERT_TRUE(m_f.Start({Sound(500000)}));
    const int y = m_f.Client()->height() * 5 / 6;
    // 20 pixels in the detail pane at two pixels a frame select 10 frames.
    QTest::mousePress(m_f.Client(), Qt::LeftButton, {}, QPoint(10, y));
    QTest::mouseMove(m_f.Client(), QPoint(30, y));
    QTest::mouseRelease(m_f.Client(), Qt::LeftButton, {}, QPoint(30, y));
    m_f.Idle();
    // One selection serves both rounds. The whole sound comes first, so the second round also
    // shows that choosing it once neither drops the selection nor changes what the dialog offers
    // next time.
    for (bool bAll : {true, false}) {
        SCOPED_TRACE(bAll ? "all" : "selection");
        const std::string strPdf = m_f.m_dir.File(bAll ? "all.pdf" : "selection.pdf");
        bool bSelectionFirst = false;
        ModalScript({[&](QWidget* p) {
                         // Read before any click: with a selection present, its button is the one
                         // chosen when the dialog opens.
                         bSelectionFirst = Child<QRadioButton>(p, IDC_PRINT_SELECTION)->isChecked();
                         if (bAll) {
                             Child<QRadioButton>(p, IDC_PRINT_ALL)->click();
                         }
                         Child<QPushButton>(p, IDOK)->click();
                     },
                     SaveAs(strPdf)});
        EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT));
        EXPECT_TRUE(bSelectionFirst);
        // 500000 / 228786 + 1 = 3 pages for the whole sound, 10 / 228786 + 1 = 1 for the
        // selection.
        EXPECT_EQ(PdfPages(strPdf), bAll ? 3 : 1);
    }
}

TEST_F(PdfJobTest, LayoutWithoutRoomIsRefusedInPrintAndPreview) {
    // A5 across, 9917 x 7000 dots (or so), at Reso 10 with 50 mm margins (236 units each):
    // 700 - 472 = 228 units high, under one row.
    for (const char* pszKey : {"Left", "right", "Up", "Down"}) {
        // 50 mm is 50 / 25.4 x 120 = 236 units at 120 units an inch. A row needs 256, so the 228
        // left hold none.
        m_f.m_profile.WriteProfileInt("Print Layout", pszKey, 50);
    }
    Reso10();
    m_shell.GetPrinter().setPageSize(QPageSize(QPageSize::A5));
    m_shell.GetPrinter().setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(m_f.Start({Sound(1000)}));
    for (int nCommand : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        SCOPED_TRACE(nCommand);
        std::vector<std::string> aWindows;
        std::string strText;
        // Handles whichever window comes. One that is not a message is rejected, so a file dialog
        // or preview opened by mistake is recorded and fails the checks instead of blocking the
        // test.
        auto message = [&](QWidget* p) {
            aWindows.push_back(p->objectName().toStdString());
            if (auto* pBox = qobject_cast<QMessageBox*>(p)) {
                strText = pBox->text().toStdString();
                pBox->accept();
            } else {
                static_cast<QDialog*>(p)->reject();
            }
        };
        // Printing shows its dialog first and refuses after OK; the preview refuses at once, so
        // its script has one step.
        if (nCommand == ID_FILE_PRINT) {
            ModalScript({[&](QWidget* p) {
                             aWindows.push_back(p->objectName().toStdString());
                             Child<QPushButton>(p, IDOK)->click();
                         },
                         message});
        } else {
            ModalScript({message});
        }
        m_f.m_app.GetCommands().Execute(nCommand);
        EXPECT_EQ(strText,
                  "余白と分解能の設定では印刷できません。ﾍﾟｰｼﾞﾚｱｳﾄの設定を確認してください。");
        // The message is the last window: no file is asked for and no preview opens.
        ASSERT_FALSE(aWindows.empty());
        EXPECT_EQ(aWindows.back(), "messageBox");
        EXPECT_EQ(aWindows.size(), nCommand == ID_FILE_PRINT ? 2u : 1u);
        EXPECT_FALSE(m_shell.LastJobPrinted());
    }
}

TEST_F(PdfJobTest, SetupChoosesPaperAndOrientationForTheNextJob) {
    ASSERT_TRUE(m_f.Start({Sound(1000)}));
    struct CSeen {
        std::string strCaption;
        std::vector<std::string> aButtons;
        std::vector<std::string> aPrinters;
        // This and the field count start from values that the checks below reject, so they fail if
        // the step does not run.
        bool bPrintersEnabled = true;
        int nFields = -1;
        std::string strPortrait;
        std::string strLandscape;
    } seen;
    ModalScript({[&](QWidget* p) {
        seen.strCaption = p->windowTitle().toStdString();
        for (QPushButton* pButton : p->findChildren<QPushButton*>()) {
            seen.aButtons.push_back(pButton->text().toStdString());
        }
        auto* pPrinters = Child<QComboBox>(p, IDC_SETUP_PRINTER);
        for (int i = 0; i < pPrinters->count(); ++i) {
            seen.aPrinters.push_back(pPrinters->itemText(i).toStdString());
        }
        seen.bPrintersEnabled = pPrinters->isEnabled();
        // No page range, copies or file name to type.
        seen.nFields = static_cast<int>(p->findChildren<QLineEdit*>().size() +
                                        p->findChildren<QAbstractSpinBox*>().size());
        seen.strPortrait = Child<QRadioButton>(p, IDC_SETUP_PORTRAIT)->text().toStdString();
        seen.strLandscape = Child<QRadioButton>(p, IDC_SETUP_LANDSCAPE)->text().toStdString();
        auto* pPaper = Child<QComboBox>(p, IDC_SETUP_PAPER);
        // findText gives -1 for a paper that is not listed, which would leave the box without a
        // choice; the page size at the end would then show it.
        pPaper->setCurrentIndex(pPaper->findText("A5"));
        Child<QRadioButton>(p, IDC_SETUP_LANDSCAPE)->click();
        Child<QPushButton>(p, IDOK)->click();
    }});
    EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT_SETUP));
    EXPECT_EQ(seen.strCaption, "ﾌﾟﾘﾝﾀの設定");
    // findChildren follows the object tree, not the layout on screen, so the captions are sorted
    // before they are compared.
    std::sort(seen.aButtons.begin(), seen.aButtons.end());
    EXPECT_EQ(seen.aButtons, (std::vector<std::string>{"OK", "ｷｬﾝｾﾙ"}));
    EXPECT_EQ(seen.aPrinters, std::vector<std::string>{"PDF"});
    EXPECT_FALSE(seen.bPrintersEnabled);
    EXPECT_EQ(seen.nFields, 0);
    EXPECT_EQ(seen.strPortrait, "縦(&O)");
    EXPECT_EQ(seen.strLandscape, "横(&A)");

    // Cancel keeps the choice made before.
    ModalScript({[](QWidget* p) {
        Child<QRadioButton>(p, IDC_SETUP_PORTRAIT)->click();
        Child<QPushButton>(p, IDCANCEL)->click();
    }});
    m_f.m_app.GetCommands().Execute(ID_FILE_PRINT_SETUP);

    // The next job prints on A5 across: 595 x 420 points.
    const std::string strPdf = m_f.m_dir.File("a5.pdf");
    ModalScript({[](QWidget* p) { Child<QPushButton>(p, IDOK)->click(); }, SaveAs(strPdf)});
    EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT));
    CRunResult r = RunProgram("/usr/bin/pdfinfo", {strPdf});
    const std::size_t n = r.strOut.find("Page size:");
    ASSERT_NE(n, std::string::npos) << r.strOut;
    double dWidth = 0;
    double dHeight = 0;
    // A blank in the format matches a run of blanks of any length, so pdfinfo's column padding
    // does not matter.
    ASSERT_EQ(std::sscanf(r.strOut.c_str() + n, "Page size: %lf x %lf", &dWidth, &dHeight), 2);
    // A5 is 210 x 148 mm, or 595.3 x 419.5 points. Had the cancelled change to portrait been kept,
    // the two would be swapped.
    EXPECT_NEAR(dWidth, 595.3, 1);
    EXPECT_NEAR(dHeight, 419.5, 1);
}

// A printer whose page inside zero margins is 1000 x 1100 units: 2000 frames a page.
class PreviewTest : public PrintShellTest {
protected:
    void SetUp() override {
        // With all margins at 0 the whole 1000 x 1100 is used: 500 steps in 4 rows.
        for (const char* pszKey : {"Left", "right", "Up", "Down"}) {
            m_f.m_profile.WriteProfileInt("Print Layout", pszKey, 0);
        }
        ASSERT_TRUE(m_f.Start({Sound(4500)}));
    }
    // Handed to the preview in place of a real printer's measures, so these tests do not depend on
    // the printers of the machine and need no skip.
    CPrinterGeometry m_geometry{600, 600, {1000, 1100}, {0, 0}};
};

TEST_F(PreviewTest, PagesForwardToTheLastAndBack) {
    CQtPrintPreview preview(&m_f.m_window, m_f.m_app.GetView(), m_geometry, &m_f.m_profile);
    preview.show();
    // 4500 / 2000 + 1 = 3 pages; the third ends the job.
    EXPECT_EQ(preview.GetFirstPage(), 1u);
    // Page 2 ends at frame 4000 with 500 still to come, so only page 3 can end the job.
    EXPECT_FALSE(preview.EndsJob(2));
    EXPECT_TRUE(preview.EndsJob(3));
    EXPECT_EQ(preview.GetLastPage(), 3u);
    auto* pNext = preview.findChild<QPushButton*>("next");
    auto* pPrev = preview.findChild<QPushButton*>("prev");
    EXPECT_EQ(pNext->text().toStdString(), "次ﾍﾟｰｼﾞ(&N)");
    EXPECT_EQ(pPrev->text().toStdString(), "前ﾍﾟｰｼﾞ(&V)");
    EXPECT_FALSE(pPrev->isEnabled());
    pNext->click();
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.GetFirstPage(), 3u);
    EXPECT_FALSE(pNext->isEnabled());
    // At the last page another PageDown changes nothing; the key is held to the same limit as the
    // disabled button.
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.GetFirstPage(), 3u);
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.GetFirstPage(), 2u);
    EXPECT_TRUE(pNext->isEnabled());
    EXPECT_TRUE(pPrev->isEnabled());
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
    // Escape closes like a cancelled dialog, and no print is wanted afterwards.
    EXPECT_EQ(preview.result(), QDialog::Rejected);
    EXPECT_FALSE(preview.WantsPrint());
}

TEST_F(PreviewTest, TwoPagesAreRememberedAndStopPagingEarlier) {
    {
        CQtPrintPreview preview(&m_f.m_window, m_f.m_app.GetView(), m_geometry, &m_f.m_profile);
        preview.show();
        auto* pNumPages = preview.findChild<QPushButton*>("numPages");
        // The caption names what a click will do, not the present state: it offers two pages while
        // one is shown, and the reverse below.
        EXPECT_EQ(pNumPages->text().toStdString(), "2 ﾍﾟｰｼﾞ(&T)");
        pNumPages->click();
        EXPECT_EQ(preview.GetPagesShown(), 2);
        EXPECT_EQ(pNumPages->text().toStdString(), "1 ﾍﾟｰｼﾞ(&O)");
        preview.NextPage();
        EXPECT_EQ(preview.GetFirstPage(), 2u);
        // Pages 2 and 3 are shown: 3 is the last.
        EXPECT_FALSE(preview.findChild<QPushButton*>("next")->isEnabled());
        preview.NextPage();
        EXPECT_EQ(preview.GetFirstPage(), 2u);
    }
    // The default of 0 tells a missing entry from a stored one.
    EXPECT_EQ(m_f.m_profile.GetProfileInt("Settings", "PreviewPages", 0), 2);
    CQtPrintPreview again(&m_f.m_window, m_f.m_app.GetView(), m_geometry, &m_f.m_profile);
    EXPECT_EQ(again.GetPagesShown(), 2);
}

TEST_F(PreviewTest, BarHasTheFrameworksButtonsAndPrintPrintsAfterClosing) {
    CQtPrintPreview preview(&m_f.m_window, m_f.m_app.GetView(), m_geometry, &m_f.m_profile);
    std::vector<std::string> aTexts;
    for (const char* pszName :
         {"print", "next", "prev", "numPages", "zoomIn", "zoomOut", "close"}) {
        aTexts.push_back(preview.findChild<QPushButton*>(pszName)->text().toStdString());
    }
    EXPECT_EQ(aTexts,
              (std::vector<std::string>{"印刷(&P)...", "次ﾍﾟｰｼﾞ(&N)", "前ﾍﾟｰｼﾞ(&V)", "2 ﾍﾟｰｼﾞ(&T)",
                                        "ｽﾞｰﾑ ｲﾝ(&I)", "ｽﾞｰﾑ ｱｳﾄ(&O)", "閉じる(&C)"}));
    auto* pZoomOut = preview.findChild<QPushButton*>("zoomOut");
    // The first zoom step is the smallest, so there is nothing to zoom out to until zoomIn has
    // been used.
    EXPECT_FALSE(pZoomOut->isEnabled());
    preview.findChild<QPushButton*>("zoomIn")->click();
    EXPECT_TRUE(pZoomOut->isEnabled());
    preview.show();
    preview.findChild<QPushButton*>("print")->click();
    // The button only closes the window and leaves the wish behind; printing is up to whoever
    // opened the preview.
    EXPECT_TRUE(preview.WantsPrint());
    EXPECT_FALSE(preview.isVisible());
}

// Counts the pages the preview asks the view for.
class CCountedView : public CView {
public:
    explicit CCountedView(CView& view) : m_view(view) {}
    void OnUpdate() override {}
    void OnPrint(CPrintDC& dc, CPrintInfo& info) override {
        ++m_nPages;
        m_view.OnPrint(dc, info);
    }
    CView& m_view;
    int m_nPages = 0;
};

TEST_F(PreviewTest, OnlyTheShownPagesAreDrawn) {
    // 4 000 000 frames: 2001 pages of 2000 frames.
    ASSERT_TRUE(m_f.m_app.OpenDocumentFile(Sound(4000000)));
    CCountedView counted(m_f.m_app.GetView());
    CQtPrintPreview preview(&m_f.m_window, counted, m_geometry, &m_f.m_profile);
    preview.show();
    // grab paints the window at once into an image, so the count does not depend on when the
    // platform would repaint.
    preview.grab();
    // One page measured for the bar, one drawn.
    EXPECT_GE(counted.m_nPages, 2);
    // One more request is allowed, for a further paint such as the one show may cause; running
    // through all 2001 pages would go far beyond it.
    EXPECT_LE(counted.m_nPages, 3);
    EXPECT_EQ(preview.GetLastPage(), 0u);
    // Counted afresh, so that paging forward is held to the same bound.
    counted.m_nPages = 0;
    preview.NextPage();
    preview.grab();
    EXPECT_LE(counted.m_nPages, 3);
}

TEST_F(PreviewTest, StatusShowsThePagesOfTheJob) {
    CQtPrintPreview preview(&m_f.m_window, m_f.m_app.GetView(), m_geometry, &m_f.m_profile);
    preview.show();
    auto status = [&preview] { return preview.findChild<QLabel*>("status")->text().toStdString(); };
    EXPECT_EQ(status(), "ﾍﾟｰｼﾞ 1 / 3");
    preview.NextPage();
    EXPECT_EQ(status(), "ﾍﾟｰｼﾞ 2 / 3");
    preview.TogglePages();
    EXPECT_EQ(status(), "ﾍﾟｰｼﾞ 2-3 / 3");
    // Paging moves by one page even with two shown, so 2-3 becomes 1-2.
    preview.PrevPage();
    EXPECT_EQ(status(), "ﾍﾟｰｼﾞ 1-2 / 3");
    // Two pages from the last: only the last is shown.
    preview.TogglePages();
    preview.NextPage();
    preview.NextPage();
    preview.TogglePages();
    EXPECT_EQ(status(), "ﾍﾟｰｼﾞ 3 / 3");
}

TEST_F(PreviewTest, PagesFitTheWindowAtTheFirstZoomStep) {
    CQtPrintPreview preview(&m_f.m_window, m_f.m_app.GetView(), m_geometry, &m_f.m_profile);
    preview.show();
    // The sizes below are meaningful only once the window is laid out on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto* pScroll = preview.findChild<QScrollArea*>();
    QWidget* pPages = preview.findChild<QWidget*>("previewPages");
    for (int nPages : {1, 2}) {
        SCOPED_TRACE(nPages);
        if (preview.GetPagesShown() != nPages) {
            preview.TogglePages();
        }
        // The room as it would be without scroll bars, so the comparison does not depend on
        // whether any are showing.
        const QSize room = pScroll->maximumViewportSize();
        EXPECT_LE(pPages->width(), room.width());
        EXPECT_LE(pPages->height(), room.height());
        // One side fills the window but for the margins, 12 pixels round each sheet.
        EXPECT_TRUE(pPages->width() >= room.width() - 2 * 12 ||
                    pPages->height() >= room.height() - 2)
            << pPages->width() << " x " << pPages->height();
        // Lets pending layout work settle the scroll bars before their visibility is read.
        QApplication::processEvents();
        EXPECT_FALSE(pScroll->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(pScroll->verticalScrollBar()->isVisible());
    }
    // The next step doubles the sheets; the window scrolls.
    const int nFit = pPages->height();
    preview.ZoomIn();
    // The 24 pixels are the 12 above and the 12 below a sheet, which do not scale: a height of 624
    // would become 2 x 600 + 24 = 1224.
    EXPECT_EQ(pPages->height() - 24, 2 * (nFit - 24));
    // A larger window: the sheets grow with it.
    preview.ZoomOut();
    preview.resize(preview.width() + 400, preview.height() + 200);
    QApplication::processEvents();
    EXPECT_GT(pPages->height(), nFit);
}

TEST_F(PreviewTest, PreviewCommandOpensAndEscCloses) {
    std::string strName;
    // The preview is modal, so Execute returns only after this step has closed it with Escape.
    WhenModal([&](QWidget* p) {
        strName = p->objectName().toStdString();
        QTest::keyClick(p, Qt::Key_Escape);
    });
    EXPECT_TRUE(m_f.m_app.GetCommands().Execute(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(strName, "printPreview");
}

} // namespace
} // namespace mirelo::test
