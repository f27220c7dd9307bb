// A clipboard held in memory, for tests of the commands that use it: what was offered, whether
// it offers anything, and a switch that makes it refuse an offer as a clipboard can.
#pragma once

#include <optional>

#include "platform/Clipboard.h"

namespace mirelo::test {

class CMemoryClipboard : public CClipboard {
public:
    bool SetWave(const std::vector<std::uint8_t>& aBytes) override {
        if (m_bRefuse) {
            return false;
        }
        m_wave = aBytes;
        return true;
    }
    bool HasWave() override { return m_wave.has_value(); }
    bool GetWave(std::vector<std::uint8_t>& aBytes) override {
        if (!m_wave) {
            return false;
        }
        aBytes = *m_wave;
        return true;
    }

    std::optional<std::vector<std::uint8_t>> m_wave;
    bool m_bRefuse = false;
};

} // namespace mirelo::test
