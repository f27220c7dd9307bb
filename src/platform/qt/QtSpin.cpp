/*
 * Steps a bounded position from two arrow buttons and from the Up and Down keys caught in the
 * buddy field. Both ways lead to Step, which picks the starting number, clamps the result and
 * stores it through SetPos. SetPos alone changes the position silently; the change callback is run
 * by Step. The buddy may be null, and the control then works without a field.
 */
#include "platform/qt/QtSpin.h"

#include <algorithm>
#include <cstdint>

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirelo {

CQtSpin::CQtSpin(QWidget* pParent, QLineEdit* pBuddy, bool bSetBuddyText)
    : QWidget(pParent), m_pBuddy(pBuddy), m_bSetBuddyText(bSetBuddyText) {
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pUp = new QToolButton(this);
    auto* pDown = new QToolButton(this);
    pUp->setObjectName("up");
    pDown->setObjectName("down");
    pUp->setArrowType(Qt::UpArrow);
    pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* pButton : {pUp, pDown}) {
        pButton->setAutoRepeat(true);
        // A click on an arrow leaves the keyboard focus in the field.
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        pLayout->addWidget(pButton);
    }
    connect(pUp, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(pDown, &QToolButton::clicked, this, [this] { Step(-1); });
    if (m_pBuddy != nullptr) {
        m_pBuddy->installEventFilter(this);
        // Sits on the field's right edge; the field gives up that width.
        QRect rc = m_pBuddy->geometry();
        // A field 21 high gives 14; one 15 high would give 10 and gets 12.
        int nWidth = std::max(rc.height() * 2 / 3, 12);
        // QRect::right() is left + width - 1, hence the + 1. A field at 10, 60 wide, with a width
        // of 14 puts the control at 56 and leaves the field 10 to 55.
        setGeometry(rc.right() - nWidth + 1, rc.top(), nWidth, rc.height());
        m_pBuddy->setGeometry(rc.left(), rc.top(), rc.width() - nWidth, rc.height());
    }
}

// The bounds may come in either order. The position is not clamped here, but at the next SetPos or
// Step.
void CQtSpin::SetRange(int nLower, int nUpper) {
    m_nLower = nLower;
    m_nUpper = nUpper;
}

void CQtSpin::SetPos(int nPos) {
    m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    if (m_bSetBuddyText && m_pBuddy != nullptr) {
        m_pBuddy->setText(QString::number(m_nPos));
    }
}

void CQtSpin::Step(int nDelta) {
    const int nMin = std::min(m_nLower, m_nUpper);
    const int nMax = std::max(m_nLower, m_nUpper);
    // A control that writes its field also steps from the number typed there; text that is no
    // number leaves its own position to step from.
    std::int64_t llFrom = m_nPos;
    if (m_bSetBuddyText && m_pBuddy != nullptr) {
        bool bNumber = false;
        qlonglong nTyped = m_pBuddy->text().trimmed().toLongLong(&bNumber);
        if (bNumber) {
            // One past each end is enough and keeps the sum below from overflowing. In 0 to 100, a
            // typed 500 counts as 101, so a step down lands on 100 and not on 99.
            llFrom =
                std::clamp<std::int64_t>(nTyped, std::int64_t{nMin} - 1, std::int64_t{nMax} + 1);
        }
    }
    const int nNew = static_cast<int>(std::clamp<std::int64_t>(llFrom + nDelta, nMin, nMax));
    const bool bMoved = nNew != m_nPos;
    // At position 100 with 500 typed, a step up moves nothing but still has to rewrite the field;
    // the callback stays silent then.
    const bool bFieldDiffers =
        m_bSetBuddyText && m_pBuddy != nullptr && m_pBuddy->text() != QString::number(nNew);
    if (!bMoved && !bFieldDiffers) {
        return;
    }
    SetPos(nNew);
    if (bMoved && m_onChange) {
        m_onChange(m_nPos);
    }
}

bool CQtSpin::eventFilter(QObject* pObject, QEvent* pEvent) {
    if (pObject == m_pBuddy && pEvent->type() == QEvent::KeyPress) {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Up || pKey->key() == Qt::Key_Down) {
            Step(pKey->key() == Qt::Key_Up ? +1 : -1);
            // The key is consumed, so the field does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(pObject, pEvent);
}

} // namespace mirelo
