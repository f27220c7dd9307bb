#include "platform/qt/QtHelpWindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "res/HelpGuide.h"
#include "res/Strings.h"

namespace mirelo {

CQtHelpWindow::CQtHelpWindow(QWidget* pParent) : QDialog(pParent) {
    setObjectName("helpWindow");
    setWindowTitle(QString::fromStdString(LoadString(IDS_HELP_TITLE)));
    setModal(false);
    auto* pLayout = new QVBoxLayout(this);
    auto* pBrowser = new QTextBrowser(this);
    pBrowser->setObjectName("helpText");
    pBrowser->setHtml(QString::fromUtf8(GetHelpGuideHtml()));
    pLayout->addWidget(pBrowser);
    resize(560, 480);
}

void CQtHelpWindow::ShowSection(const QString& strAnchor) {
    show();
    raise();
    if (auto* pBrowser = findChild<QTextBrowser*>("helpText")) {
        pBrowser->scrollToAnchor(strAnchor);
    }
}

} // namespace mirelo
