/*
 * Makes room in a built panel for the widest number its right-aligned labels may show. One
 * shortfall, measured on the first such label, is applied to the readouts, the group boxes, the
 * widgets to the right of the readouts and the panel size, so the parts keep their places relative
 * to one another.
 */
#include "platform/qt/QtPanelReadouts.h"

#include <QGroupBox>
#include <QLabel>

#include <vector>

namespace mirelo {

void FitDataReadouts(CBuiltDialog& panel, const CDialogTemplate& dlgTemplate) {
    std::vector<QLabel*> aReadouts;
    for (const CDialogItem& item : dlgTemplate.aItems) {
        if (item.eKind == EControlKind::RightText) {
            if (auto* pLabel = qobject_cast<QLabel*>(panel.controls[item.nID])) {
                aReadouts.push_back(pLabel);
            }
        }
    }
    if (aReadouts.empty() || aReadouts[0]->parentWidget() == nullptr) {
        return;
    }
    QLabel* pBytes = aReadouts[0];
    const int nNeeded = pBytes->fontMetrics().horizontalAdvance(QStringLiteral("4294967295")) +
                        2 * pBytes->margin() + 2;
    // A readout 50 wide that needs 64 gives a delta of 14.
    const int nDelta = nNeeded - pBytes->width();
    if (nDelta <= 0) {
        return;
    }
    // Taken before the loop, which widens this label too. Widening leaves a label's vertical
    // centre where it was, so the order of the children does not matter.
    const int nReadoutsRight = pBytes->geometry().right();
    for (QObject* pChild : pBytes->parentWidget()->children()) {
        auto* pWidget = qobject_cast<QWidget*>(pChild);
        if (pWidget == nullptr) {
            continue;
        }
        QRect rc = pWidget->geometry();
        bool bReadout = false;
        bool bBesideReadout = false;
        for (QLabel* pReadout : aReadouts) {
            bReadout = bReadout || pWidget == pReadout;
            bBesideReadout =
                bBesideReadout || (rc.left() > nReadoutsRight &&
                                   rc.center().y() == pReadout->geometry().center().y());
        }
        if (bReadout || qobject_cast<QGroupBox*>(pWidget) != nullptr) {
            rc.setWidth(rc.width() + nDelta);
        } else if (bBesideReadout) {
            rc.translate(nDelta, 0);
        }
        pWidget->setGeometry(rc);
    }
    panel.size.setWidth(panel.size.width() + nDelta);
}

} // namespace mirelo
