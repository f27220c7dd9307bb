// The page layout dialog on the offscreen platform: the fields it shows, the order of its five
// checks with their messages and focus, what it writes, Cancel and the printer button.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/QtDialogHost.h"
#include "print/PageLayoutDlg.h"
#include "print/PrintLayout.h"
#include "res/PrintDialogs.h"
#include "support/MemoryProfile.h"
#include "support/ModalScript.h"

namespace mirelo::test {
namespace {

// The dialog's controls carry their numeric identifier, written in decimal, as object name. An
// identifier without a line edit gives null.
QLineEdit* Field(QWidget* pDialog, int nID) {
    return pDialog->findChild<QLineEdit*>(QString::number(nID));
}
// The click is queued and runs once the calling step has returned to the event loop. Pressing OK
// may open a message box with its own modal loop; a direct click would hold the step until that
// box closed, while closing it is the job of the next step. The button is the timer's context, so
// nothing is called if it is destroyed first.
void Click(QWidget* pDialog, int nID) {
    QPushButton* pButton = pDialog->findChild<QPushButton*>(QString::number(nID));
    QTimer::singleShot(0, pButton, [pButton] { pButton->click(); });
}
// Asks the dialog for its own focus child, which Qt remembers even while another window is active,
// instead of asking the application. The result is the identifier as text, or empty when no child
// has had the focus.
std::string FocusName(QWidget* pDialog) {
    return pDialog->focusWidget() != nullptr ? pDialog->focusWidget()->objectName().toStdString()
                                             : std::string();
}
// The order is left, right, up, down, resolution, the same as in Fill, so a list read here can be
// compared with one typed there.
std::vector<std::string> Texts(QWidget* p) {
    std::vector<std::string> aTexts;
    for (int nID :
         {IDC_LAYOUT_LEFT, IDC_LAYOUT_RIGHT, IDC_LAYOUT_UP, IDC_LAYOUT_DOWN, IDC_LAYOUT_RESO}) {
        aTexts.push_back(Field(p, nID)->text().toStdString());
    }
    return aTexts;
}
// Needs at least five texts, as the index is not checked against the size of the list.
void Fill(QWidget* p, const std::vector<std::string>& aTexts) {
    int i = 0;
    for (int nID :
         {IDC_LAYOUT_LEFT, IDC_LAYOUT_RIGHT, IDC_LAYOUT_UP, IDC_LAYOUT_DOWN, IDC_LAYOUT_RESO}) {
        Field(p, nID)->setText(QString::fromStdString(aTexts[i++]));
    }
}

// What a refused OK showed: the message, then the focused field's identifier.
struct CRefusal {
    std::string strMessage;
    std::string strFocus;
};

// Types the texts, presses OK and reads the message box and the focus after it; then runs
// the next fill. The last fill is followed by an OK that must close the dialog.
int RunRefusals(CProfile& profile, const std::vector<std::vector<std::string>>& aFills,
                std::vector<CRefusal>& aRefusals) {
    CQtDialogHost host;
    CPageLayoutDlg dlg(&host, profile, {});
    std::vector<std::function<void(QWidget*)>> aSteps;
    // Needs at least one fill, because the last one gives no refusal. Seven fills make six
    // refusals and thirteen steps: a fill, its message box, the next fill and so on, ending with
    // the accepted fill.
    aRefusals.assign(aFills.size() - 1, {});
    for (std::size_t i = 0; i < aFills.size(); ++i) {
        // The index is captured by value, since the steps run long after the loop has ended; the
        // references stay valid because DoModal returns before this function does.
        aSteps.push_back([&, i](QWidget* p) {
            if (i > 0) {
                // The focus left by a refusal is read one dialog step later, when the box is
                // closed, and before Fill and the next OK can change it.
                aRefusals[i - 1].strFocus = FocusName(p);
            }
            Fill(p, aFills[i]);
            Click(p, IDOK);
        });
        if (i + 1 < aFills.size()) {
            aSteps.push_back([&, i](QWidget* p) {
                auto* pBox = qobject_cast<QMessageBox*>(p);
                // Leaves only this step, not RunRefusals. Without a message box the pointer is
                // null and must not be used below.
                ASSERT_NE(pBox, nullptr);
                aRefusals[i].strMessage = pBox->text().toStdString();
                pBox->button(QMessageBox::Ok)->click();
            });
        }
    }
    // The script has to be in place before DoModal, which does not return until the dialog is
    // closed.
    ModalScript(aSteps);
    return dlg.DoModal();
}

TEST(PageLayoutDlgTest, ShowsTheDefaultsWithoutSettings) {
    CMemoryProfile profile;
    CQtDialogHost host;
    CPageLayoutDlg dlg(&host, profile, {});
    std::vector<std::string> aShown;
    std::string strCaption;
    ModalScript({[&](QWidget* p) {
        aShown = Texts(p);
        strCaption = p->windowTitle().toStdString();
        Click(p, IDCANCEL);
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(strCaption, "ﾍﾟｰｼﾞﾚｱｳﾄの設定");
    // Left and upper margin 20, right and lower margin 0, resolution 1: what the dialog falls back
    // on when the profile is empty.
    EXPECT_EQ(aShown, (std::vector<std::string>{"20", "0", "20", "0", "1"}));
}

TEST(PageLayoutDlgTest, ChecksRunInOrderAndTheFirstRefusalTakesTheFocus) {
    CMemoryProfile profile;
    std::vector<CRefusal> aRefusals;
    // In the first row both "abc" and 60 are wrong, yet only the left margin is reported, which
    // proves the order. The second row corrects the left and leaves 60, above the limit of 50;
    // then come an empty upper margin, 51 for the lower one, and the resolution just outside both
    // ends, 0 and 11. The last row is accepted.
    const int nResult = RunRefusals(profile,
                                    {{"abc", "60", "20", "0", "1"},
                                     {"10", "60", "20", "0", "1"},
                                     {"10", "5", "", "0", "1"},
                                     {"10", "5", "15", "51", "1"},
                                     {"10", "5", "15", "0", "0"},
                                     {"10", "5", "15", "0", "11"},
                                     {"10", "5", "15", "0", "3"}},
                                    aRefusals);
    EXPECT_EQ(nResult, IDOK);
    // Must hold before the loop, which uses the same index for the two arrays of six below.
    ASSERT_EQ(aRefusals.size(), 6u);
    const char* aMessages[] = {
        "左を0から50の数値で入力してください。",     "右を0から50の数値で入力してください。",
        "上を0から50の数値で入力してください。",     "下を0から50の数値で入力してください。",
        "分解能を1から10の数値で入力してください。", "分解能を1から10の数値で入力してください。",
    };
    const int aFocus[] = {IDC_LAYOUT_LEFT, IDC_LAYOUT_RIGHT, IDC_LAYOUT_UP,
                          IDC_LAYOUT_DOWN, IDC_LAYOUT_RESO,  IDC_LAYOUT_RESO};
    for (std::size_t i = 0; i < aRefusals.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(aRefusals[i].strMessage, aMessages[i]);
        EXPECT_EQ(aRefusals[i].strFocus, std::to_string(aFocus[i]));
    }
    // The right margin is written as "right" and read back as "Right".
    const CPrintLayout layout = CPrintLayout::Read(profile);
    EXPECT_EQ(layout.nLeft, 10);
    EXPECT_EQ(layout.nRight, 5);
    EXPECT_EQ(layout.nUp, 15);
    EXPECT_EQ(layout.nDown, 0);
    EXPECT_EQ(layout.nReso, 3);
    // Neither the section nor the key is written here as elsewhere, so the value is found only if
    // the profile ignores case in both. The default -1 lies outside the accepted range and would
    // mean a missing key.
    EXPECT_EQ(profile.GetProfileInt("print layout", "RIGHT", -1), 5);

    // Opened again, the dialog shows them.
    CQtDialogHost host;
    CPageLayoutDlg again(&host, profile, {});
    std::vector<std::string> aShown;
    ModalScript({[&](QWidget* p) {
        aShown = Texts(p);
        Click(p, IDCANCEL);
    }});
    again.DoModal();
    EXPECT_EQ(aShown, (std::vector<std::string>{"10", "5", "15", "0", "3"}));
}

// The four margins are valid and only the last check fails. That Left is missing afterwards shows
// that nothing is stored until all five checks have passed.
TEST(PageLayoutDlgTest, RefusedValuesWriteNothing) {
    CMemoryProfile profile;
    std::vector<CRefusal> aRefusals;
    CQtDialogHost host;
    CPageLayoutDlg dlg(&host, profile, {});
    ModalScript(
        {[&](QWidget* p) {
             Fill(p, {"30", "5", "15", "0", "11"});
             Click(p, IDOK);
         },
         [&](QWidget* p) { qobject_cast<QMessageBox*>(p)->button(QMessageBox::Ok)->click(); },
         [&](QWidget* p) { Click(p, IDCANCEL); }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(profile.GetProfileInt("Print Layout", "Left", -1), -1);
    EXPECT_EQ(profile.GetProfileInt("Print Layout", "Reso", -1), -1);
}

TEST(PageLayoutDlgTest, CancelAfterChangesWritesNothing) {
    CMemoryProfile profile;
    // A stored value beforehand lets the test tell apart two things: Left must keep its 7, and
    // Right, which was absent, must not be created.
    profile.WriteProfileInt("Print Layout", "Left", 7);
    CQtDialogHost host;
    CPageLayoutDlg dlg(&host, profile, {});
    ModalScript({[&](QWidget* p) {
        Fill(p, {"10", "5", "15", "0", "3"});
        Click(p, IDCANCEL);
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(profile.GetProfileInt("Print Layout", "Left", -1), 7);
    EXPECT_EQ(profile.GetProfileInt("Print Layout", "Right", -1), -1);
}

TEST(PageLayoutDlgTest, PrinterButtonRunsTheSetupAndKeepsTheDialog) {
    CMemoryProfile profile;
    CQtDialogHost host;
    int nSetups = 0;
    CPageLayoutDlg dlg(&host, profile, [&] { ++nSetups; });
    std::vector<std::string> aAfter;
    bool bStillOpen = false;
    ModalScript({[&](QWidget* p) {
        Field(p, IDC_LAYOUT_LEFT)->setText("33");
        // Clicked directly, unlike OK, because the callback just counts and opens no modal loop.
        // The setup has therefore run by the next line, and the state of the dialog can be read at
        // once.
        p->findChild<QPushButton*>(QString::number(IDC_LAYOUT_PRINTER))->click();
        bStillOpen = p->isVisible();
        aAfter = Texts(p);
        Click(p, IDOK);
    }});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(nSetups, 1);
    EXPECT_TRUE(bStillOpen);
    // The typed 33 survives and the other four still show their defaults, so the fields are not
    // loaded again after the setup. The OK that follows stores the 33.
    EXPECT_EQ(aAfter, (std::vector<std::string>{"33", "0", "20", "0", "1"}));
    EXPECT_EQ(profile.GetProfileInt("Print Layout", "Left", -1), 33);
}

} // namespace
} // namespace mirelo::test
