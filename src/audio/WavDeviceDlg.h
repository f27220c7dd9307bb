// The device dialog: the input and the output devices as the system lists them now, each list
// ending with "Wave Mapper" (the default device), the saved choice selected; OK saves the two
// choices, Cancel nothing. Devices are listed afresh each time the dialog opens while no device
// is open. Every device of a kind is listed, however many there are.
#pragma once

#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/WaveDevice.h"

namespace mirelo {

class CCommandTable;
class CProfile;

class CWavDeviceDlg : public CDialog {
public:
    CWavDeviceDlg(CWaveSystem& system, CProfile& profile, CDialogHost* pParent);

    bool OnInitDialog() override;
    void OnOK() override;

    int m_nInDevices = 0;
    int m_nInDeviceId = WAVE_MAPPER;
    std::vector<int> m_aInDeviceIds;
    int m_nOutDevices = 0;
    int m_nOutDeviceId = WAVE_MAPPER;
    std::vector<int> m_aOutDeviceIds;

private:
    // Fills one list and chooses the saved device, else "Wave Mapper".
    void FillList(EWaveKind eKind, int nID, int& nDevices, std::vector<int>& aDeviceIds,
                  int& nDeviceId, std::string& strName);
    // The chosen device of one list into the settings, number and name.
    void SaveChoice(EWaveKind eKind, int nID, int nDevices, const std::vector<int>& aDeviceIds,
                    int& nDeviceId, const std::string& strReadName);

    CWaveSystem& m_system;
    CProfile& m_profile;
    std::string m_strInName; // the names as read when the dialog opened
    std::string m_strOutName;
};

// Command ID_PCM_DEVICE: shows the device dialog; always available.
void RegisterDeviceCommand(CCommandTable& table, CWaveSystem& system, CProfile& profile,
                           CDialogHost* pHost);

} // namespace mirelo
