// The system's clipboard through Qt: on X11 the CLIPBOARD selection, on Wayland the data
// device. A sound is offered under audio/wav and audio/x-wav, and taken under either, audio/wav
// first. Qt serves the bytes to other programs while this one runs (large ones in parts).
#pragma once

#include "platform/Clipboard.h"

namespace mirelo {

class CQtClipboard : public CClipboard {
public:
    bool SetWave(const std::vector<std::uint8_t>& bytes) override;
    bool HasWave() override;
    bool GetWave(std::vector<std::uint8_t>& bytes) override;
};

} // namespace mirelo
