// The message of a record or play command whose device did not open: it names the device as
// the device dialog lists it, so that the user knows which one to check or choose instead.

#include "document/MireloDoc.h"
#include "platform/Format.h"
#include "res/Strings.h"

namespace mirelo {

void CMireloDoc::ReportOpenFailure(EWaveKind eKind, int nOpensBefore) {
    const CWaveBuffer& wave = GetWave();
    if (wave.GetOpenAttempts() == nOpensBefore || wave.GetLastOpenResult() == MMSYSERR_NOERROR) {
        return;
    }
    const int nDevice = wave.GetLastOpenDevice();
    CWaveSystem* pSystem = wave.GetWaveSystem();
    std::string strName = pSystem != nullptr && nDevice != WAVE_MAPPER
                              ? pSystem->GetDevName(eKind, nDevice)
                              : std::string();
    if (strName.empty()) {
        strName = LoadString(IDS_WAVE_MAPPER);
    }
    const unsigned uID =
        eKind == EWaveKind::Input ? IDS_RECORD_DEVICE_FAILED : IDS_PLAY_DEVICE_FAILED;
    GetMessageBox().Show(FormatMessage(LoadString(uID), {strName}),
                         CMessageBox::EIcon::Exclamation);
}

} // namespace mirelo
