// Feeds outside bytes to the record settings' checks: the record panel's length text and its
// three list choices, as the user types and picks them (or mirelo-cli passes them on), and
// the recording size they lead to. The first three bytes choose the list positions (any
// number, also outside the lists); the rest is the length text. Then eight bytes of seconds,
// four of rate and one each of channels and bits go to the size computation directly.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/MainFrame.h"
#include "audio/RecordSize.h"
#include "res/ResourceModule.h"
#include "support/FakeFrame.h"

namespace {

constexpr unsigned __int128 kLimit = 0xffffffffu;

// The size of a recording as plain arithmetic wide enough for any input.
unsigned __int128 ExactBytes(std::int64_t llSeconds, std::uint32_t dwRate, unsigned nChannels,
                             unsigned uBits) {
    return static_cast<unsigned __int128>(llSeconds) * dwRate * nChannels * uBits / 8;
}

void Check(bool bHolds) {
    if (!bHolds) {
        __builtin_trap();
    }
}

void FuzzPanel(const std::uint8_t* pData, std::size_t iSize) {
    if (iSize < 3) {
        return;
    }
    mirelo::test::CFakeFrameDisplay display;
    mirelo::CMainFrame frame(display);
    display.m_lists[mirelo::IDC_RECORD_RATE] = static_cast<std::int8_t>(pData[0]);
    display.m_lists[mirelo::IDC_RECORD_CHANNELS] = static_cast<std::int8_t>(pData[1]);
    display.m_lists[mirelo::IDC_RECORD_BITS] = static_cast<std::int8_t>(pData[2]);
    display.m_fields[mirelo::IDC_RECORD_SECONDS] =
        std::string(reinterpret_cast<const char*>(pData + 3), iSize - 3);
    const bool bAccepted = frame.GetRecordSettings();
    const auto& shown = display.m_messageBox.m_aShown;
    if (!bAccepted) {
        // Refused with one message, and nothing changed.
        Check(shown.size() == 1);
        Check(frame.GetRecordSeconds() == 60 && frame.GetSamplesPerSec() == 22050 &&
              frame.GetChannels() == 1 && frame.GetBitsPerSample() == 16);
        return;
    }
    // Accepted: a format of the panel's lists and a length whose recording fits one block.
    Check(shown.empty());
    const int nSeconds = frame.GetRecordSeconds();
    const std::uint32_t dwRate = frame.GetSamplesPerSec();
    const unsigned nChannels = frame.GetChannels();
    const unsigned uBits = frame.GetBitsPerSample();
    Check(nSeconds > 0);
    Check(dwRate >= 8000 && dwRate <= 44100 && (nChannels == 1 || nChannels == 2) &&
          (uBits == 8 || uBits == 16));
    const unsigned __int128 nExact = ExactBytes(nSeconds, dwRate, nChannels, uBits);
    const auto dwBytes = mirelo::RecordBytes(nSeconds, dwRate, nChannels, uBits);
    Check(nExact <= kLimit && dwBytes && *dwBytes == nExact);
}

void FuzzSize(const std::uint8_t* pData, std::size_t iSize) {
    if (iSize < 14) {
        return;
    }
    std::int64_t llSeconds = 0;
    std::uint32_t dwRate = 0;
    std::memcpy(&llSeconds, pData, sizeof(llSeconds));
    std::memcpy(&dwRate, pData + 8, sizeof(dwRate));
    const unsigned nChannels = pData[12];
    const unsigned uBits = pData[13];
    const auto dwBytes = mirelo::RecordBytes(llSeconds, dwRate, nChannels, uBits);
    if (llSeconds <= 0) {
        Check(!dwBytes);
        return;
    }
    const unsigned __int128 nExact = ExactBytes(llSeconds, dwRate, nChannels, uBits);
    const bool bFits = dwRate != 0 && nChannels != 0 && uBits != 0 && nExact <= kLimit;
    Check(bFits == dwBytes.has_value());
    Check(!dwBytes || *dwBytes == nExact);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    FuzzPanel(pData, iSize);
    FuzzSize(pData, iSize);
    return 0;
}
