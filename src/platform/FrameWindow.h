// The main window as the frame's creation builds it: the three bars, and the record panel's
// lists and up-down control as the creation fills them. It is also the frame's display.
#pragma once

#include <string>

#include "platform/FrameDisplay.h"

namespace mirelo {

class CFrameWindow : public CFrameDisplay {
public:
    // Each false when the bar cannot be made; the window is then not created.
    virtual bool CreateToolBar() = 0;
    virtual bool CreateStatusBar() = 0;
    virtual bool CreateRecordPanel() = 0;

    virtual void AddListEntry(int nID, const std::string& strText) = 0;
    virtual void SetListSelection(int nID, int nIndex) = 0;
    virtual void SetSpinRange(int nID, int nLower, int nUpper) = 0;
    virtual void SetSpinPos(int nID, int nPos) = 0;
};

} // namespace mirelo
