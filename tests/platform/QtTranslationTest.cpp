// Qt's own texts in Japanese: the buttons of the save prompt and the standard dialogs.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/QtDesktopStart.h"

namespace mirelo {
namespace {

TEST(QtTranslation, StandardButtonsAndDialogsSpeakJapanese) {
    // Comes before the widgets are made, because they fetch their texts through the installed
    // translators while they are built.
    ASSERT_TRUE(InstallQtTranslation());
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8("はい(&Y)"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QString::fromUtf8("いいえ(&N)"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));

    QFileDialog dialog;
    // A native dialog has no Qt child widgets, so the label could not be found in it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* pLookIn = dialog.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(pLookIn, nullptr);
    // Any wording but the English source passes; the next check rules out a blank text.
    EXPECT_NE(pLookIn->text(), QString("Look in:"));
    EXPECT_FALSE(pLookIn->text().isEmpty());
}

} // namespace
} // namespace mirelo
