// The system's clipboard through Qt: on X11 the CLIPBOARD selection, on Wayland the data
// device. A sound is offered under audio/wav and audio/x-wav, and taken under either, audio/wav
// first. Qt serves the bytes to other programs while this one runs (large ones in parts).
// Whether a sound is offered is asked of the clipboard's owner once per change of the
// clipboard, not at every update of the commands (an owner that is slow to answer would stall
// the window each time). Created once the application object exists.
#pragma once

#include <optional>

#include <QMetaObject>

#include "platform/Clipboard.h"

namespace mirelo {

class CQtClipboard : public CClipboard {
public:
    CQtClipboard();
    ~CQtClipboard() override;
    CQtClipboard(const CQtClipboard&) = delete;
    CQtClipboard& operator=(const CQtClipboard&) = delete;

    bool SetWave(const std::vector<std::uint8_t>& aBytes) override;
    bool HasWave() override;
    bool GetWave(std::vector<std::uint8_t>& aBytes) override;

private:
    std::optional<bool> m_bHasWave; // empty: not asked since the clipboard last changed
    QMetaObject::Connection m_changed;
};

} // namespace mirelo
