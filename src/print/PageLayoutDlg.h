// CPageLayoutDlg: the page layout dialog (template 451). It shows the "Print Layout" settings
// in five fields, checks them on OK in a fixed order (the first field refused shows its message
// and takes the focus, and nothing is written), and writes all five when every one is
// accepted. The printer button runs the application's printer set-up; the dialog stays open.
#pragma once

#include <functional>

#include "platform/Dialog.h"

namespace mirelo {

class CProfile;

class CPageLayoutDlg : public CDialog {
public:
    CPageLayoutDlg(CDialogHost* pParent, CProfile& profile, std::function<void()> printerSetup);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int nID) override;

private:
    CProfile& m_profile;
    std::function<void()> m_printerSetup;
};

} // namespace mirelo
