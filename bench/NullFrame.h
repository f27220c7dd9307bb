// A main frame's display and message box that show nothing, for benchmarks that build a
// document and a view without a window around them.
#pragma once

#include <string>

#include "platform/FrameDisplay.h"
#include "platform/MessageBox.h"

namespace mirelo::bench {

class CNullBox : public CMessageBox {
public:
    void Show(const std::string&, EIcon) override {}
    EAnswer AskYesNoCancel(const std::string&) override { return EAnswer::No; }
};

// The record panel reads 60 seconds and the first entry of every list.
class CNullDisplay : public CFrameDisplay {
public:
    std::string GetFieldText(int) override { return "60"; }
    int GetListSelection(int) override { return 0; }
    void SetFieldText(int, const std::string&) override {}
    void SetPaneText(int, const std::string&) override {}
    CMessageBox& GetMessageBox() override { return m_box; }
    CNullBox m_box;
};

} // namespace mirelo::bench
