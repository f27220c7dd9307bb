// The system's clipboard as the editor uses it: a sound, as the bytes of a complete WAV file,
// offered to every program under the types audio/wav and audio/x-wav, and taken from whatever
// program offers one of them. The bytes are handed over as they are; checking them is the
// reader's task.
#pragma once

#include <cstdint>
#include <vector>

namespace mirelo {

class CClipboard {
public:
    virtual ~CClipboard() = default;
    // Offers the bytes, which replace whatever the clipboard held; false when it refused them.
    virtual bool SetWave(const std::vector<std::uint8_t>& aBytes) = 0;
    // Whether the clipboard offers a sound now (another program's too).
    virtual bool HasWave() = 0;
    // The sound offered; false when there is none.
    virtual bool GetWave(std::vector<std::uint8_t>& aBytes) = 0;
};

} // namespace mirelo
