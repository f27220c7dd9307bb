// The display operations of the main window that the frame's readouts rest on: the record
// panel's length field, its three lists and its readout fields, the status bar's time and
// frequency panes, and the message box. The window realises them; tests record them.
#pragma once

#include <string>

#include "platform/MessageBox.h"

namespace mirelo {

class CFrameDisplay {
public:
    virtual ~CFrameDisplay() = default;

    // The text of a field of the record panel, as typed.
    virtual std::string GetFieldText(int nID) = 0;
    // The index of the chosen entry of a list of the record panel (the lists always have one).
    virtual int GetListSelection(int nID) = 0;
    virtual void SetFieldText(int nID, const std::string& strText) = 0;
    // Sets a status-bar pane's text and redraws it at once.
    virtual void SetPaneText(int nPaneID, const std::string& strText) = 0;
    virtual CMessageBox& GetMessageBox() = 0;
};

} // namespace mirelo
