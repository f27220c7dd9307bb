// The dialog host on the offscreen platform: a window built from a template, the up-down
// control's own position and its notifications, the data exchange on OK with its messages,
// and Cancel. The dialog under test is a small one of the tests' own, with one checked
// multiplier field as the effect dialogs have.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/Format.h"
#include "platform/qt/QtDialogBuilder.h"
#include "platform/qt/QtDialogHost.h"
#include "support/ModalScript.h"

namespace mirelo {
namespace {

// The item numbers matter beyond the template: each child widget carries its number as object
// name, by which the helpers below find it. Buttons 1 and 2 end the dialog with IDOK and IDCANCEL.
const CDialogItem kItems[] = {
    {1, EControlKind::DefaultButton, "OK", 97, 9, 50, 14},
    {2, EControlKind::Button, "ｷｬﾝｾﾙ", 97, 26, 50, 14},
    {1000, EControlKind::Edit, "", 36, 17, 40, 14},
    {1010, EControlKind::Spin, "", 66, 11, 9, 26},
    {-1, EControlKind::GroupBox, "周波数倍率", 5, 4, 87, 37},
};

// 900 is also the number CRatioDlg passes to its base class.
const CDialogTemplate kTemplate = {900,   "ボイスチェンジャー", 154, 49, "ＭＳ Ｐゴシック", 9,
                                   kItems};

// The ratio lives in m_dRatio, and the spin holds it in hundredths. A spin click changes member
// and field at once, while typed text reaches the member only through the data exchange.
class CRatioDlg : public CDialog {
public:
    explicit CRatioDlg(CDialogHost* pHost) : CDialog(900, pHost) {}
    bool OnInitDialog() override {
        // 50 to 200 hundredths is 0.50 to 2.00, the same range that DoDataExchange checks.
        GetControls()->SetSpinRange(1010, 50, 200);
        // The cast drops the fraction, so 1.1 gives 110. The mask keeps the low 16 bits, which
        // changes nothing within this range.
        GetControls()->SetSpinPos(1010, static_cast<int>(m_dRatio * 100) & 0xffff);
        return CDialog::OnInitDialog();
    }
    void OnVScroll(int, unsigned uPos, int nID) override {
        if (nID == 1010) {
            m_dRatio = uPos * 0.01;
            // Two decimals are always written here, so a click can show "2.00", while the exchange
            // shows the opening value as "1.1".
            GetControls()->SetItemText(1000, FormatFixed(m_dRatio, 2));
            ++m_nScrolls;
        }
    }
    double m_dRatio = 1.1;
    int m_nScrolls = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        // The text is converted before the range check, so on OK the check sees the newly typed
        // value.
        DDX_Text(pDX, 1000, m_dRatio);
        DDV_MinMaxDouble(pDX, m_dRatio, 0.5, 2.0);
    }
};

QLineEdit* Field(QWidget* pDialog) {
    return pDialog->findChild<QLineEdit*>("1000");
}
// The two arrows are tool buttons inside the spin's widget, named "up" and "down".
void ClickSpin(QWidget* pDialog, const char* pszArrow) {
    QTest::mouseClick(pDialog->findChild<QWidget*>("1010")->findChild<QToolButton*>(pszArrow),
                      Qt::LeftButton);
}
void Ok(QWidget* pDialog) {
    QTest::mouseClick(pDialog->findChild<QPushButton*>("1"), Qt::LeftButton);
}

TEST(QtDialogHost, ShowsTheMembersAndSpinClicksReplaceTheField) {
    CQtDialogHost host;
    CRatioDlg dlg(&host);
    std::string strCaption;
    std::string strShown;
    std::string strAfterClick;
    std::string strAfterTyping;
    // The script is set up before RunModal, which returns only once the dialog has closed. Its
    // steps store what they see in locals that are checked afterwards. The position goes from 110
    // to 109 and then to 108, whatever was typed in between.
    test::ModalScript({[&](QWidget* p) {
        strCaption = p->windowTitle().toStdString();
        strShown = Field(p)->text().toStdString();
        ClickSpin(p, "down");
        strAfterClick = Field(p)->text().toStdString();
        // Typing does not move the spin: the next click starts from its own position.
        Field(p)->setText("1.7");
        ClickSpin(p, "down");
        strAfterTyping = Field(p)->text().toStdString();
        Ok(p);
    }});
    EXPECT_EQ(host.RunModal(dlg, kTemplate), IDOK);
    EXPECT_EQ(strCaption, "ボイスチェンジャー");
    EXPECT_EQ(strShown, "1.1");
    EXPECT_EQ(strAfterClick, "1.09");
    EXPECT_EQ(strAfterTyping, "1.08");
    EXPECT_DOUBLE_EQ(dlg.m_dRatio, 1.08);
    EXPECT_EQ(dlg.m_nScrolls, 2);
}

TEST(QtDialogHost, SpinStopsAtItsRange) {
    CQtDialogHost host;
    CRatioDlg dlg(&host);
    // The position starts at 199, so the first click reaches 200. The other two cannot move it and
    // send no notification, which is why only one scroll is counted.
    dlg.m_dRatio = 1.99;
    std::string strTop;
    test::ModalScript({[&](QWidget* p) {
        for (int i = 0; i < 3; ++i) {
            ClickSpin(p, "up");
        }
        strTop = Field(p)->text().toStdString();
        Ok(p);
    }});
    EXPECT_EQ(host.RunModal(dlg, kTemplate), IDOK);
    EXPECT_EQ(strTop, "2.00");
    EXPECT_EQ(dlg.m_nScrolls, 1);
}

TEST(QtDialogHost, OutOfRangeValueShowsTheMessageAndKeepsTheDialogOpen) {
    CQtDialogHost host;
    CRatioDlg dlg(&host);
    std::string strMessage;
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    bool bStillOpen = false;
    bool bFocusBack = false;
    QWidget* pDialog = nullptr;
    test::ModalScript({[&](QWidget* p) {
                           pDialog = p;
                           Field(p)->setText("2.5");
                           // The click is put off until this step has returned: it opens a message
                           // box that waits for an answer, and the next step is the one that gives
                           // it.
                           QTimer::singleShot(0, [p] { Ok(p); });
                       },
                       [&](QWidget* p) {
                           auto* pBox = qobject_cast<QMessageBox*>(p);
                           ASSERT_NE(pBox, nullptr);
                           strMessage = pBox->text().toStdString();
                           eIcon = pBox->icon();
                           pBox->button(QMessageBox::Ok)->click();
                       },
                       [&](QWidget* p) {
                           bStillOpen = p == pDialog;
                           // After the message the focus must be back in the field that failed the
                           // check.
                           bFocusBack = p->focusWidget() == Field(p);
                           Field(p)->setText("1.5");
                           Ok(p);
                       }});
    EXPECT_EQ(host.RunModal(dlg, kTemplate), IDOK);
    EXPECT_EQ(strMessage, "0.5 から 2 迄の数値を入力してください。");
    EXPECT_EQ(eIcon, QMessageBox::Warning);
    EXPECT_TRUE(bStillOpen);
    EXPECT_TRUE(bFocusBack);
    EXPECT_DOUBLE_EQ(dlg.m_dRatio, 1.5);
}

// The text cannot be converted, so the member keeps 1.1, and Cancel then leaves without another
// exchange.
TEST(QtDialogHost, WordInTheFieldAsksForANumber) {
    CQtDialogHost host;
    CRatioDlg dlg(&host);
    std::string strMessage;
    test::ModalScript(
        {[&](QWidget* p) {
             Field(p)->setText("abc");
             QTimer::singleShot(0, [p] { Ok(p); });
         },
         [&](QWidget* p) {
             strMessage = qobject_cast<QMessageBox*>(p)->text().toStdString();
             qobject_cast<QMessageBox*>(p)->button(QMessageBox::Ok)->click();
         },
         [&](QWidget* p) { QTest::mouseClick(p->findChild<QPushButton*>("2"), Qt::LeftButton); }});
    EXPECT_EQ(host.RunModal(dlg, kTemplate), IDCANCEL);
    EXPECT_EQ(strMessage, "数値を入力してください。");
    EXPECT_DOUBLE_EQ(dlg.m_dRatio, 1.1);
}

TEST(QtDialogHost, EscapeCancels) {
    CQtDialogHost host;
    CRatioDlg dlg(&host);
    test::ModalScript({[&](QWidget* p) { QTest::keyClick(p, Qt::Key_Escape); }});
    EXPECT_EQ(host.RunModal(dlg, kTemplate), IDCANCEL);
}

TEST(QtDialogHost, UnknownTemplateIsNotShown) {
    CQtDialogHost host;
    CRatioDlg dlg(&host);
    // With no template given, the host has none for number 900: it returns at once as if
    // cancelled, and no script is needed to close a window.
    EXPECT_EQ(host.RunModal(dlg), IDCANCEL);
}

TEST(QtDialogHost, DialogFontFallsBackToTheInstalledJapaneseGothic) {
    QFont font = DialogFont(kTemplate);
    EXPECT_EQ(font.pointSize(), 9);
    // QFontInfo tells which family Qt really chose, where the QFont itself would only repeat the
    // requested one. The IPAPGothic font has to be installed for this to pass.
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "IPAPGothic");
}

} // namespace
} // namespace mirelo
