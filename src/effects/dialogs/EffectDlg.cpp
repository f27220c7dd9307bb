#include "effects/dialogs/EffectDlg.h"

#include "effects/dialogs/ChorusDlg.h"
#include "effects/dialogs/EchoDlg.h"
#include "effects/dialogs/TremoloDlg.h"
#include "effects/dialogs/VibratoDlg.h"
#include "effects/dialogs/VoiceChangerDlg.h"
#include "res/EffectDialogs.h"

namespace mirelo {

std::unique_ptr<CEffectDlg> MakeEffectDialog(const CEffectRow& effect, CDialogHost* pParent) {
    switch (effect.nDialogId) {
    case IDD_ECHO:
        return std::make_unique<CEchoDlg>(pParent);
    case IDD_VIBRATO:
        return std::make_unique<CVibratoDlg>(pParent);
    case IDD_CHORUS:
        return std::make_unique<CChorusDlg>(pParent);
    case IDD_TREMOLO:
        return std::make_unique<CTremoloDlg>(pParent);
    case IDD_VOICE_CHANGER:
        return std::make_unique<CVoiceChangerDlg>(pParent);
    default:
        return nullptr;
    }
}

} // namespace mirelo
