/*
 * Shows the resource module's HTML guide in a non-modal dialog, which is filled once in the
 * constructor and scrolled by ShowSection.
 */
#include "platform/qt/QtHelpWindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/ResourceModule.h"

namespace mirelo {

CQtHelpWindow::CQtHelpWindow(QWidget* pParent) : QDialog(pParent) {
    setObjectName("helpWindow");
    setWindowTitle(QString::fromStdString(AfxGetResourceModule().GetHelpTitle()));
    setModal(false);
    auto* pLayout = new QVBoxLayout(this);
    auto* pBrowser = new QTextBrowser(this);
    pBrowser->setObjectName("helpText");
    pBrowser->setHtml(QString::fromUtf8(AfxGetResourceModule().GetHelpGuideHtml()));
    pLayout->addWidget(pBrowser);
    resize(560, 480);
}

void CQtHelpWindow::ShowSection(const QString& strAnchor) {
    show();
    raise();
    // Found by the object name set in the constructor; if the two differ, the window still shows
    // but does not scroll.
    if (auto* pBrowser = findChild<QTextBrowser*>("helpText")) {
        pBrowser->scrollToAnchor(strAnchor);
    }
}

} // namespace mirelo
