// The document's history: the states Undo and Redo move between, their files and budget, and
// the recovery state that describes the current sound for the next start after a crash.

#include <algorithm>
#include <cstring>

#include "document/MireloDoc.h"
#include "document/RecoveryWriter.h"
#include "document/SaveFailure.h"
#include "effects/EffectTable.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "platform/Profile.h"
#include "platform/SnapshotDir.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;
// The setting's range: a budget below 1 MiB keeps nothing useful, one above 16 TiB is a typo.
constexpr int kMaxBudgetMiB = 16 * 1024 * 1024;

} // namespace

std::string CMireloDoc::NewStateName() {
    return "state-" + std::to_string(m_ullNextState++) + ".wav";
}

bool CMireloDoc::WriteSnapshot(bool bQuiet) {
    if (!WaitForSound()) {
        return false;
    }
    CHistoryState& state = m_aStates[m_iCurrent];
    if (!state.strFile.empty()) {
        return true;
    }
    const std::string strName = "state-" + std::to_string(m_ullNextState) + ".wav";
    const std::string strPath = m_snapshotDir.GetSnapshotPath(strName);
    // The state is written by its path, which must lead into the folder held and to no link;
    // it need not wait for the disk here: the recovery thread makes it durable.
    m_nLastWriteError = 0;
    if (m_snapshotDir.PrepareWrite(strName) && WriteWaveFile(strPath, false) &&
        m_snapshotDir.SealFile(strName)) {
        ++m_ullNextState;
        state.strFile = strName;
        state.dwBytes = m_wave.GetDataSize();
        return true;
    }
    if (!bQuiet) {
        // The reason, as a save tells it: a sound too large for any WAV file above all.
        const std::string strReason =
            !FitsWaveFile(m_wave.GetDataSize(), m_wave.GetChunks().GetByteCount())
                ? LoadString(IDS_SAVE_REASON_TOO_LARGE)
                : DescribeSaveError(m_nLastWriteError);
        const std::string strFailed = FormatMessage(LoadString(IDS_UNDO_WRITE_FAILED), {strPath});
        GetMessageBox().Show(strReason.empty() ? strFailed : strFailed + "\n" + strReason,
                             CMessageBox::EIcon::Exclamation);
    }
    return false;
}

bool CMireloDoc::ApplyChange(const CChange& change, const std::string& strSource) {
    const unsigned uFrameBytes = (m_wave.GetBitsPerSample() / 8) * m_wave.GetChannels();
    const std::uint32_t dwSize = m_wave.GetDataSize();
    // A change read back from disk is checked as the commands check their ranges.
    const std::uint64_t ullEnd =
        change.dwFirst + static_cast<std::uint64_t>(change.dwCount) *
                             (change.eKind == EChange::Delete ? 1 : uFrameBytes);
    if (uFrameBytes == 0 || ullEnd > dwSize) {
        return false;
    }
    std::uint8_t* p = m_wave.Lock();
    bool bApplied = true;
    switch (change.eKind) {
    case EChange::Delete:
        std::memmove(p + change.dwFirst, p + change.dwFirst + change.dwCount,
                     dwSize - change.dwFirst - change.dwCount);
        m_wave.SetDataSize(dwSize - change.dwCount);
        // What names a frame of the file follows the sound.
        m_wave.GetChunks().DeleteFrames(change.dwFirst / uFrameBytes, change.dwCount / uFrameBytes,
                                        m_wave.GetFrameCount());
        break;
    case EChange::Reverse:
        ReverseFrames(p + change.dwFirst, change.dwCount);
        break;
    case EChange::Effect:
        bApplied = g_aEffects[change.nEffect].pfnApply(CEffectSource(strSource), p, change.params,
                                                       change.dwFirst,
                                                       change.dwCount) == EEffectResult::Ok;
        break;
    case EChange::Recording:
    case EChange::Paste:
    case EChange::Opaque:
        bApplied = false;
        break;
    }
    m_wave.Unlock();
    return bApplied;
}

void CMireloDoc::DropStates(std::size_t iFrom, std::size_t iTo) {
    for (std::size_t i = iFrom; i < iTo; ++i) {
        if (!m_aStates[i].strFile.empty()) {
            m_snapshotDir.RemoveFile(m_aStates[i].strFile);
        }
    }
    m_aStates.erase(m_aStates.begin() + static_cast<std::ptrdiff_t>(iFrom),
                    m_aStates.begin() + static_cast<std::ptrdiff_t>(iTo));
}

void CMireloDoc::EndChange(const CChange& change, const std::string& strPathBefore) {
    if (m_bWithoutUndo) {
        // No history: the next edit writes its snapshot again.
        if (!m_aStates[m_iCurrent].strFile.empty()) {
            m_snapshotDir.RemoveFile(m_aStates[m_iCurrent].strFile);
            m_aStates[m_iCurrent].strFile.clear();
        }
        return;
    }
    DropStates(m_iCurrent + 1, m_aStates.size());
    if (m_nSaved > static_cast<std::ptrdiff_t>(m_iCurrent)) {
        m_nSaved = -1;
    }
    CHistoryState state;
    state.dwBytes = m_wave.GetDataSize();
    state.change = change;
    state.strPathBefore = strPathBefore;
    m_aStates.push_back(state);
    ++m_iCurrent;
    // What cannot be replayed from the state before is kept as a file of its own.
    if (!change.IsReplayable()) {
        WriteSnapshot(true);
    }
    EnforceBudget();
}

std::uint64_t CMireloDoc::GetBudget() {
    std::uint64_t ullBudget = std::max<std::uint64_t>(2 * kGiB, 4ull * m_wave.GetDataSize());
    if (m_pProfile != nullptr) {
        // Checked when read: a value out of range is taken as no setting.
        int nMiB = m_pProfile->GetProfileInt("History", "BudgetMiB", 0);
        if (nMiB >= 1 && nMiB <= kMaxBudgetMiB) {
            ullBudget = static_cast<std::uint64_t>(nMiB) * kMiB;
        }
    }
    // The states never fill the disk: what they hold plus what is free, less 1 GiB.
    std::uint64_t ullHeld = 0;
    for (const CHistoryState& state : m_aStates) {
        ullHeld += state.strFile.empty() ? 0 : state.dwBytes + 44ull;
    }
    std::uint64_t ullFree = 0;
    if (m_snapshotDir.GetFreeBytes(ullFree)) {
        const std::uint64_t ullRoom = ullFree + ullHeld;
        ullBudget = std::min(ullBudget, ullRoom > kGiB ? ullRoom - kGiB : 0);
    }
    return ullBudget;
}

void CMireloDoc::EnforceBudget() {
    const std::uint64_t ullBudget = GetBudget();
    auto held = [this] {
        std::uint64_t n = 0;
        for (const CHistoryState& state : m_aStates) {
            n += state.strFile.empty() ? 0 : state.dwBytes + 44ull;
        }
        return n;
    };
    // The oldest go first; the state the next Undo returns to stays, and the current one.
    while (m_iCurrent >= 2 && held() > ullBudget) {
        DropStates(0, 1);
        --m_iCurrent;
        m_nSaved = m_nSaved > 0 ? m_nSaved - 1 : -1;
    }
    // Beyond that, the states Redo would reach, the farthest first.
    while (m_aStates.size() > m_iCurrent + 1 && held() > ullBudget) {
        DropStates(m_aStates.size() - 1, m_aStates.size());
        if (m_nSaved >= static_cast<std::ptrdiff_t>(m_aStates.size())) {
            m_nSaved = -1;
        }
    }
}

void CMireloDoc::ResetHistory(bool bSaved) {
    const bool bWasSaved = m_nSaved == static_cast<std::ptrdiff_t>(m_iCurrent);
    DropStates(0, m_aStates.size());
    m_aStates.push_back(CHistoryState{});
    m_aStates[0].dwBytes = m_wave.GetDataSize();
    m_iCurrent = 0;
    m_nSaved = (bSaved || bWasSaved) ? 0 : -1;
}

void CMireloDoc::ReplaceCurrentState() {
    DropStates(m_iCurrent + 1, m_aStates.size());
    CHistoryState& state = m_aStates[m_iCurrent];
    if (!state.strFile.empty()) {
        m_snapshotDir.RemoveFile(state.strFile);
    }
    state = CHistoryState{};
    state.dwBytes = m_wave.GetDataSize();
    if (m_iCurrent > 0) {
        // Undo from here gives the sound before the last edit, not the document's own change.
        state.change.eKind = EChange::Opaque;
    }
    m_nSaved = static_cast<std::ptrdiff_t>(m_iCurrent);
}

bool CMireloDoc::ReadState(std::size_t iIndex) {
    const CHistoryState& state = m_aStates[iIndex];
    if (state.strFile.empty()) {
        return false;
    }
    if (state.dwBytes == 0) {
        // An empty sound (everything deleted) has no file a load would take.
        m_wave.SetDataSize(0);
        m_frame.ShowDataSize(0);
        return true;
    }
    return ReadWave(m_snapshotDir.GetSnapshotPath(state.strFile));
}

std::size_t CMireloDoc::GetUndoCount() const {
    if (!HasData() || m_bWithoutUndo) {
        return 0;
    }
    std::size_t n = 0;
    while (n < m_iCurrent && !m_aStates[m_iCurrent - 1 - n].strFile.empty()) {
        ++n;
    }
    return n;
}

std::size_t CMireloDoc::GetRedoCount() const {
    if (!HasData() || m_bWithoutUndo) {
        return 0;
    }
    std::size_t n = 0;
    while (m_iCurrent + 1 + n < m_aStates.size() &&
           !m_aStates[m_iCurrent + 1 + n].strFile.empty()) {
        ++n;
    }
    return n;
}

bool CMireloDoc::CanUndo() const {
    return !IsLoading() && GetUndoCount() > 0;
}

bool CMireloDoc::CanRedo() const {
    return !IsLoading() && GetRedoCount() > 0;
}

void CMireloDoc::OnEditUndo() {
    if (!WaitForSound()) {
        return;
    }
    StopDevices();
    if (m_iCurrent == 0) {
        return;
    }
    // The state left is kept for Redo; when it cannot be written, there is no Redo.
    if (!WriteSnapshot(true)) {
        DropStates(m_iCurrent + 1, m_aStates.size());
    }
    const std::size_t iTarget = m_iCurrent - 1;
    if (!ReadState(iTarget)) {
        GetMessageBox().Show(LoadString(IDS_UNDO_READ_FAILED), CMessageBox::EIcon::Exclamation);
        // Nothing before the current state can be reached any more.
        DropStates(0, iTarget + 1);
        m_iCurrent = 0;
        m_nSaved = m_nSaved > static_cast<std::ptrdiff_t>(iTarget)
                       ? m_nSaved - static_cast<std::ptrdiff_t>(iTarget + 1)
                       : -1;
        ScheduleRecovery();
        UpdateAllViews(nullptr);
        return;
    }
    const CHistoryState& left = m_aStates[m_iCurrent];
    if (left.change.eKind == EChange::Recording) {
        if (left.strPathBefore.empty()) {
            SetUntitledPath();
        } else {
            SetPathName(left.strPathBefore);
        }
    }
    m_iCurrent = iTarget;
    SetModifiedFlag(m_nSaved != static_cast<std::ptrdiff_t>(m_iCurrent));
    UpdateAllViews(nullptr);
}

void CMireloDoc::OnEditRedo() {
    if (!WaitForSound()) {
        return;
    }
    StopDevices();
    if (!CanRedo()) {
        return;
    }
    const std::size_t iTarget = m_iCurrent + 1;
    if (!ReadState(iTarget)) {
        GetMessageBox().Show(LoadString(IDS_REDO_READ_FAILED), CMessageBox::EIcon::Exclamation);
        DropStates(iTarget, m_aStates.size());
        ScheduleRecovery();
        UpdateAllViews(nullptr);
        return;
    }
    m_iCurrent = iTarget;
    if (m_aStates[m_iCurrent].change.eKind == EChange::Recording) {
        SetUntitledPath();
    }
    SetModifiedFlag(m_nSaved != static_cast<std::ptrdiff_t>(m_iCurrent));
    UpdateAllViews(nullptr);
}

void CMireloDoc::SetUntitledPath() {
    SetPathName({});
    SetTitle(LoadString(AFX_IDS_UNTITLED));
    m_fileIdentity = {};
}

void CMireloDoc::TakeAsUntitled() {
    WaitForSound();
    SetUntitledPath();
    m_nSaved = -1;
    SetModifiedFlag(true);
}

void CMireloDoc::TitleChanged() {
    if (m_onTitleChange) {
        m_onTitleChange();
    }
}

void CMireloDoc::ScheduleRecovery() {
    if (m_bWithoutUndo) {
        return;
    }
    if (!IsModified()) {
        if (m_pRecovery) {
            m_pRecovery->PostRemove();
        }
        return;
    }
    CRecoveryManifest manifest;
    // A sound converted from its source comes back untitled: a save must never reach the source.
    manifest.strPath = SavesOnlyAs() ? std::string() : GetPathName();
    manifest.file = SavesOnlyAs() ? CFileIdentity{} : m_fileIdentity;
    manifest.iCurrent = m_iCurrent;
    std::vector<std::string> aFiles;
    for (const CHistoryState& state : m_aStates) {
        manifest.aStates.push_back(
            {state.strFile, state.dwBytes, state.change, state.strPathBefore});
        if (!state.strFile.empty()) {
            aFiles.push_back(state.strFile);
        }
    }
    const CRecoveryManifest::CState& current = manifest.aStates[m_iCurrent];
    if (current.strFile.empty() &&
        (m_iCurrent == 0 || manifest.aStates[m_iCurrent - 1].strFile.empty() ||
         !current.change.IsReplayable())) {
        // Nothing on disk rebuilds this sound: its own file is written now.
        if (!WriteSnapshot(true)) {
            return;
        }
        manifest.aStates[m_iCurrent].strFile = m_aStates[m_iCurrent].strFile;
        aFiles.push_back(m_aStates[m_iCurrent].strFile);
    }
    if (!m_snapshotDir.IsClaimed()) {
        return;
    }
    if (!m_pRecovery) {
        m_pRecovery = std::make_unique<CRecoveryWriter>(m_snapshotDir);
    }
    m_pRecovery->Post(manifest.ToText(), aFiles);
}

void CMireloDoc::DiscardRecovery() {
    if (m_pRecovery) {
        m_pRecovery->PostRemove();
    }
}

bool CMireloDoc::WaitForRecovery() {
    return !m_pRecovery || m_pRecovery->WaitUntilWritten();
}

bool CMireloDoc::RestoreLeftState(const CLeftState& left, const CRecoveryManifest& manifest) {
    WaitForSound();
    StopDevices();
    // The left folder's files become this run's states, under names of this run.
    std::deque<CHistoryState> aStates;
    std::size_t iCurrent = manifest.iCurrent;
    for (std::size_t i = 0; i < manifest.aStates.size(); ++i) {
        const CRecoveryManifest::CState& in = manifest.aStates[i];
        CHistoryState state;
        state.dwBytes = in.dwBytes;
        state.change = in.change;
        state.strPathBefore = in.strPathBefore;
        if (!in.strFile.empty()) {
            state.strFile = NewStateName();
            if (!m_snapshotDir.AdoptFile(left, in.strFile, state.strFile)) {
                state.strFile.clear();
            }
        }
        aStates.push_back(state);
    }
    // Only states joined to the current one by files stay reachable.
    std::size_t iFirst = iCurrent;
    while (iFirst > 0 && !aStates[iFirst - 1].strFile.empty()) {
        --iFirst;
    }
    std::size_t iEnd = iCurrent + 1;
    while (iEnd < aStates.size() && !aStates[iEnd].strFile.empty()) {
        ++iEnd;
    }
    std::deque<CHistoryState> aOld;
    aOld.swap(m_aStates);
    const std::size_t iOldCurrent = m_iCurrent;
    m_aStates = std::move(aStates);
    m_iCurrent = iCurrent;
    const bool bFromBase = m_aStates[iCurrent].strFile.empty();
    bool bOk = bFromBase ? iCurrent > 0 && ReadState(iCurrent - 1) : ReadState(iCurrent);
    if (bOk && bFromBase) {
        const std::string strBase = m_snapshotDir.GetSnapshotPath(m_aStates[iCurrent - 1].strFile);
        bOk = ApplyChange(m_aStates[iCurrent].change, strBase);
        if (bOk) {
            m_frame.ShowDataSize(m_wave.GetDataSize());
        }
    }
    if (!bOk) {
        DropStates(0, m_aStates.size());
        m_aStates.swap(aOld);
        m_iCurrent = iOldCurrent;
        GetMessageBox().Show(LoadString(IDS_RECOVER_FAILED), CMessageBox::EIcon::Exclamation);
        return false;
    }
    DropStates(iEnd, m_aStates.size());
    DropStates(0, iFirst);
    m_iCurrent -= iFirst;
    for (CHistoryState& state : aOld) {
        if (!state.strFile.empty()) {
            m_snapshotDir.RemoveFile(state.strFile);
        }
    }
    m_nSaved = -1;
    // A file changed since it was opened is not the one these edits were made to.
    if (manifest.IsFileUnchanged()) {
        SetPathName(manifest.strPath);
        m_fileIdentity = manifest.file;
    } else {
        SetUntitledPath();
    }
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
    return true;
}

} // namespace mirelo
