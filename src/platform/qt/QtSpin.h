// A small up-down control: two arrow buttons at the right edge of the edit field before it.
// It keeps its own position within its range, steps it by one per click or per arrow key in
// the field, stops at both ends, and reports each new position. By default typing into the
// field does not move it. When told to write its position into the field, it is attached to
// the field both ways: a step starts from the number typed there (typing 100 and stepping up
// gives 101), kept within the range.
#pragma once

#include <functional>

#include <QLineEdit>
#include <QWidget>

namespace mirelo {

class CQtSpin : public QWidget {
public:
    CQtSpin(QWidget* pParent, QLineEdit* pBuddy, bool bSetBuddyText);

    void SetRange(int nLower, int nUpper);
    void SetPos(int nPos);
    // +1 for the upper arrow, -1 for the lower one.
    void Step(int nDelta);
    void SetOnChange(std::function<void(int)> onChange) { m_onChange = std::move(onChange); }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    QLineEdit* m_pBuddy;
    bool m_bSetBuddyText;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    std::function<void(int)> m_onChange;
};

} // namespace mirelo
