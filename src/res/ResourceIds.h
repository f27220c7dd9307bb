// Identifiers of the dialog templates and of their controls that the dialogs' logic uses.
#pragma once

namespace mirelo {

enum : int {
    IDD_WAVE_DEVICE = 431,
    IDC_WAVE_IN_DEVICES = 467,
    IDC_WAVE_OUT_DEVICES = 468,
};

} // namespace mirelo
