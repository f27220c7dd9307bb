/*
 * Shows the output and input devices in two lists and writes the chosen entries back to the
 * profile. FillList keeps the number and name as read in members, and SaveChoice falls back on
 * them when a list has no choice. The device count taken while filling also marks the position of
 * the closing default entry, so both steps must work from the same listing.
 */
#include "audio/WavDeviceDlg.h"

#include "audio/DeviceSettings.h"
#include "platform/CommandTable.h"
#include "platform/Profile.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// These keys must match the ones WriteDeviceChoice uses, or the dialog would read a name that is
// never updated.
const char* NameKey(EWaveKind eKind) {
    return eKind == EWaveKind::Input ? "WavInDeviceName" : "WavOutDeviceName";
}

} // namespace

CWavDeviceDlg::CWavDeviceDlg(CWaveSystem& system, CProfile& profile, CDialogHost* pParent)
    : CDialog(IDD_WAVE_DEVICE, pParent), m_system(system), m_profile(profile) {}

// nDeviceId receives the number as saved, not the resolved one, which serves only to pick the
// entry shown. A renumbered device gets its new number in the profile once OK is pressed.
void CWavDeviceDlg::FillList(EWaveKind eKind, int nID, int& nDevices, std::vector<int>& aDeviceIds,
                             int& nDeviceId, std::string& strName) {
    CDialogControls* pControls = GetControls();
    nDeviceId = ReadDeviceId(m_profile, eKind);
    strName = m_profile.GetProfileString(kWavConfigSection, NameKey(eKind), "");
    // A renumbered device is shown where it is listed now.
    int nShown = ResolveDeviceId(m_system, m_profile, eKind);
    nDevices = m_system.GetNumDevs(eKind);
    aDeviceIds.assign(static_cast<std::size_t>(nDevices), 0);
    int nPosition = -1;
    for (int i = 0; i < nDevices; ++i) {
        pControls->AddListEntry(nID, m_system.GetDevName(eKind, i));
        // List position and device number are the same here; SaveChoice still goes through this
        // table to map one to the other.
        aDeviceIds[static_cast<std::size_t>(i)] = i;
        if (i == nShown) {
            nPosition = i;
        }
    }
    pControls->AddListEntry(nID, LoadString(IDS_WAVE_MAPPER));
    // The default entry follows the devices, so with 3 devices it sits at position 3. It is chosen
    // for WAVE_MAPPER and for a number outside the list.
    pControls->SetListChoice(nID, nPosition >= 0 ? nPosition : nDevices);
}

bool CWavDeviceDlg::OnInitDialog() {
    // Comes before both fills, so that the counts and names they ask for belong to the fresh
    // listing.
    m_system.Refresh();
    FillList(EWaveKind::Output, IDC_WAVE_OUT_DEVICES, m_nOutDevices, m_aOutDeviceIds,
             m_nOutDeviceId, m_strOutName);
    FillList(EWaveKind::Input, IDC_WAVE_IN_DEVICES, m_nInDevices, m_aInDeviceIds, m_nInDeviceId,
             m_strInName);
    return CDialog::OnInitDialog();
}

void CWavDeviceDlg::SaveChoice(EWaveKind eKind, int nID, int nDevices,
                               const std::vector<int>& aDeviceIds, int& nDeviceId,
                               const std::string& strReadName) {
    int nPosition = GetControls()->GetListChoice(nID);
    // Stays in force when the position is negative: the number and name read at opening are then
    // written back unchanged.
    std::string strName = strReadName;
    if (nPosition >= 0 && nPosition < nDevices) {
        nDeviceId = aDeviceIds[static_cast<std::size_t>(nPosition)];
        strName = m_system.GetDevName(eKind, nDeviceId);
    } else if (nPosition >= nDevices) {
        nDeviceId = WAVE_MAPPER;
        // The default device is stored without a name, so ResolveDeviceId has none to search for.
        strName.clear();
    }
    WriteDeviceChoice(m_profile, eKind, nDeviceId, strName);
}

void CWavDeviceDlg::OnOK() {
    SaveChoice(EWaveKind::Output, IDC_WAVE_OUT_DEVICES, m_nOutDevices, m_aOutDeviceIds,
               m_nOutDeviceId, m_strOutName);
    SaveChoice(EWaveKind::Input, IDC_WAVE_IN_DEVICES, m_nInDevices, m_aInDeviceIds, m_nInDeviceId,
               m_strInName);
    CDialog::OnOK();
}

void RegisterDeviceCommand(CCommandTable& table, CWaveSystem& system, CProfile& profile,
                           CDialogHost* pHost) {
    // The system and profile are captured by reference and must outlive the table's entry. A new
    // dialog is built for each run, so its fields start from the current settings.
    table.Add(ID_PCM_DEVICE, [&system, &profile, pHost] {
        CWavDeviceDlg dialog(system, profile, pHost);
        dialog.DoModal();
    });
}

} // namespace mirelo
