// The five effect commands with a dialog: a new dialog with the defaults every time, then, on
// OK, the shared effect flow with the routine and the confirmed values.
#include "document/MireloDoc.h"
#include "effects/ChorusDlg.h"
#include "effects/EchoDlg.h"
#include "effects/Effects.h"
#include "effects/TremoloDlg.h"
#include "effects/VibratoDlg.h"
#include "effects/VoiceChangerDlg.h"

namespace mirelo {

// The dialog runs before anything touches the sound, so Cancel returns with no snapshot written
// and no history state added.
void CMireloDoc::DoEcho(std::uint32_t dwStart, std::uint32_t dwLength) {
    CEchoDlg dlg(m_pDialogHost);
    dlg.m_nEchoCount = 5;
    dlg.m_dMixLevel = 0.8;
    if (dlg.DoModal() != IDOK) {
        return;
    }
    // The routine captures dlg by reference, which holds because RunEffect calls it before
    // returning, while dlg still exists; a call kept for later would need the values copied. No
    // change is passed, so the edit enters the history as Opaque.
    RunEffect(dwStart, dwLength,
              [&](const CEffectSource& source, std::uint8_t* pBlock, std::int64_t nStart,
                  std::int64_t nFrames) {
                  return ApplyEcho(source, pBlock, 100.0, 50.0, 1.0, dlg.m_dMixLevel, 0.6,
                                   dlg.m_nEchoCount, 0, 0, nStart, nFrames);
              });
}

void CMireloDoc::DoVibrato(std::uint32_t dwStart, std::uint32_t dwLength) {
    CVibratoDlg dlg(m_pDialogHost);
    dlg.m_nAmplitude = 50;
    dlg.m_dFrequency = 3.0;
    if (dlg.DoModal() != IDOK) {
        return;
    }
    RunEffect(dwStart, dwLength,
              [&](const CEffectSource& source, std::uint8_t* pBlock, std::int64_t nStart,
                  std::int64_t nFrames) {
                  // nStart is a byte offset into the block, while nFrames counts frames: in 16-bit
                  // stereo, a selection of 4000 bytes at byte 400 arrives as 400 and 1000.
                  return ApplyVibrato(source, pBlock, dlg.m_nAmplitude, dlg.m_dFrequency, 0, 0,
                                      nStart, nFrames);
              });
}

void CMireloDoc::DoChorus(std::uint32_t dwStart, std::uint32_t dwLength) {
    CChorusDlg dlg(m_pDialogHost);
    dlg.m_dFreqRatio = 1.1;
    dlg.m_dMixLevel = 0.5;
    if (dlg.DoModal() != IDOK) {
        return;
    }
    // A dwLength of 0 goes through as it is; RunEffect turns it into start 0 and the full frame
    // count, ignoring dwStart.
    RunEffect(dwStart, dwLength,
              [&](const CEffectSource& source, std::uint8_t* pBlock, std::int64_t nStart,
                  std::int64_t nFrames) {
                  return ApplyChorus(source, pBlock, dlg.m_dFreqRatio, 100, 100, 1.0,
                                     dlg.m_dMixLevel, 0, nStart, nFrames);
              });
}

void CMireloDoc::DoTremolo(std::uint32_t dwStart, std::uint32_t dwLength) {
    CTremoloDlg dlg(m_pDialogHost);
    dlg.m_dFrequency = 3.0;
    dlg.m_dLevel = 0.5;
    if (dlg.DoModal() != IDOK) {
        return;
    }
    RunEffect(dwStart, dwLength,
              [&](const CEffectSource& source, std::uint8_t* pBlock, std::int64_t nStart,
                  std::int64_t nFrames) {
                  // Any result but Ok makes RunEffect show the cause and return before EndChange,
                  // so the history and the modified flag stay as they were.
                  return ApplyTremolo(source, pBlock, dlg.m_dFrequency, dlg.m_dLevel, 0, nStart,
                                      nFrames);
              });
}

void CMireloDoc::DoVoiceChanger(std::uint32_t dwStart, std::uint32_t dwLength) {
    CVoiceChangerDlg dlg(m_pDialogHost);
    dlg.m_dFreqRatio = 1.1;
    if (dlg.DoModal() != IDOK) {
        return;
    }
    // For a format with 0 channels or fewer than 8 bits a sample, frames cannot be counted and
    // RunEffect returns without calling the routine.
    RunEffect(dwStart, dwLength,
              [&](const CEffectSource& source, std::uint8_t* pBlock, std::int64_t nStart,
                  std::int64_t nFrames) {
                  return ApplyVoiceChanger(source, pBlock, dlg.m_dFreqRatio, 100, 100, 0, nStart,
                                           nFrames);
              });
}

} // namespace mirelo
