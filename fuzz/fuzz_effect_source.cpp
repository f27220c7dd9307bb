// Feeds outside bytes to the effect stream's header search, as a file, then reads frames of an
// accepted source and runs every effect of the effect table, with its defaults, on its first
// frames.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "effects/EffectStream.h"
#include "effects/EffectTable.h"

namespace {

// The effects refuse a source reached through a link, as /proc/self/fd/N is, so the input is
// a plain file in memory (tmpfs) with a name of its own, removed after the run.
class CShmFile {
public:
    CShmFile(const std::uint8_t* pData, std::size_t iSize) {
        int fd = mkstemp(m_szPath);
        if (fd < 0) {
            m_szPath[0] = '\0';
            return;
        }
        m_bOpen = write(fd, pData, iSize) == static_cast<ssize_t>(iSize);
        close(fd);
    }
    ~CShmFile() {
        if (m_szPath[0] != '\0') {
            unlink(m_szPath);
        }
    }
    CShmFile(const CShmFile&) = delete;
    CShmFile& operator=(const CShmFile&) = delete;

    bool IsOpen() const { return m_bOpen; }
    std::string GetPath() const { return m_szPath; }

private:
    char m_szPath[32] = "/dev/shm/mirelo-fuzz-XXXXXX";
    bool m_bOpen = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    CShmFile file(pData, iSize);
    if (!file.IsOpen()) {
        return 0;
    }
    std::string strPath = file.GetPath();

    mirelo::CEffectStream stream;
    mirelo::EEffectResult eResult = stream.OpenEffectSource(strPath);
    if (eResult != mirelo::EEffectResult::Ok) {
        if (eResult != mirelo::EEffectResult::ReadFailed &&
            eResult != mirelo::EEffectResult::NotWave) {
            __builtin_trap();
        }
        return 0;
    }
    int nBits = stream.GetBits();
    int nChannels = stream.GetChannels();
    if ((nBits != 8 && nBits != 16) || (nChannels != 1 && nChannels != 2)) {
        __builtin_trap();
    }
    volatile int nSum = 0;
    for (std::int64_t n = -2; n < 64; ++n) {
        mirelo::CStereoFrame f = stream.ReadSourceFrame(n);
        mirelo::CStereoFrame g = stream.ReadSourceFrameAt(static_cast<double>(n) + 0.25);
        nSum = nSum + f.nLeft + g.nRight;
    }
    nSum = nSum + stream.ReadSourceFrame(stream.GetTotalFrames() + 1000000).nLeft;
    stream.CloseEffectSource();

    constexpr std::int64_t kFrames = 64;
    std::uint8_t aBlock[kFrames * 4] = {};
    for (const mirelo::CEffectRow& effect : mirelo::g_aEffects) {
        effect.pfnApply(strPath, aBlock, effect.defaults, 0, kFrames);
    }
    return 0;
}
