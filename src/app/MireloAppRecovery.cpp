// CMireloApp's start-up offer of what editors that were killed left unsaved.
#include "app/MireloApp.h"
#include "document/RecoveryManifest.h"
#include "platform/Format.h"
#include "platform/SnapshotDir.h"
#include "platform/StreamedWave.h"
#include "res/Strings.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace mirelo {

CMireloApp::~CMireloApp() {
    // The document closes first: its recovery thread ends before the folder goes.
    m_doc.SetOnTitleChange({});
}

namespace {

// One thing to offer: a left state, or a take a killed recording left.
struct COffer {
    std::time_t tWhen = 0;
    CLeftState* pLeft = nullptr;
    std::string strTake; // relative to the state folder
};

} // namespace

bool CMireloApp::OfferLeftState(CLeftState& left) {
    CRecoveryManifest manifest;
    if (!CRecoveryManifest::FromText(left.strManifest, manifest)) {
        // Half a manifest is never written; one this program cannot read is kept as it is.
        CSnapshotDir::ReleaseLeftState(left);
        return true;
    }
    std::string strName =
        manifest.strPath.empty() ? LoadString(AFX_IDS_UNTITLED) : manifest.strPath;
    std::string strText = FormatMessage(LoadString(IDS_RECOVER_ASK), {strName});
    if (!manifest.strPath.empty() && !manifest.IsFileUnchanged()) {
        strText += "\n" + FormatMessage(LoadString(IDS_RECOVER_FILE_CHANGED), {strName});
    }
    switch (m_messageBox.AskYesNoCancel(strText)) {
    case CMessageBox::EAnswer::Yes:
        if (!SaveModified()) {
            CSnapshotDir::ReleaseLeftState(left);
            return false;
        }
        if (m_doc.RestoreLeftState(left, manifest)) {
            m_view.OnInitialUpdate();
        }
        m_snapshotDir.RemoveLeftState(left);
        UpdateCaption();
        break;
    case CMessageBox::EAnswer::No:
        m_snapshotDir.RemoveLeftState(left);
        break;
    case CMessageBox::EAnswer::Cancel:
        CSnapshotDir::ReleaseLeftState(left);
        break;
    }
    return true;
}

bool CMireloApp::OfferTake(int fdRoot, const std::string& strTake) {
    const std::string strPath = m_snapshotDir.GetStateRoot() + "/" + strTake;
    switch (m_messageBox.AskYesNoCancel(FormatMessage(LoadString(IDS_RECOVER_ASK), {strPath}))) {
    case CMessageBox::EAnswer::Yes: {
        if (!SaveModified()) {
            return false;
        }
        // A take cut short has sizes behind its data until it is repaired.
        int fd = openat(fdRoot, strTake.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            RepairStreamedWave(fd);
            close(fd);
        }
        if (m_doc.OpenDocumentFile(strPath)) {
            m_doc.TakeAsUntitled();
            m_view.OnInitialUpdate();
            unlinkat(fdRoot, strTake.c_str(), 0);
        }
        UpdateCaption();
        break;
    }
    case CMessageBox::EAnswer::No:
        unlinkat(fdRoot, strTake.c_str(), 0);
        break;
    case CMessageBox::EAnswer::Cancel:
        break;
    }
    return true;
}

void CMireloApp::OfferRecovery() {
    // The takes are looked for first: taking the left states locks their folders, and a take
    // in a locked folder counts as one still being recorded.
    std::vector<COffer> aOffers;
    int fdRoot = m_snapshotDir.OpenStateRoot();
    if (fdRoot >= 0) {
        for (const COrphanTake& take : FindOrphanTakes(fdRoot)) {
            aOffers.push_back({take.m_tsModified.tv_sec, nullptr, take.m_strPath});
        }
    }
    std::vector<CLeftState> aLeft = m_snapshotDir.TakeLeftStates();
    for (CLeftState& state : aLeft) {
        aOffers.push_back({state.tWritten, &state, {}});
    }
    std::stable_sort(aOffers.begin(), aOffers.end(),
                     [](const COffer& a, const COffer& b) { return a.tWhen > b.tWhen; });
    bool bGoOn = true;
    for (COffer& offer : aOffers) {
        if (offer.pLeft != nullptr) {
            if (bGoOn) {
                bGoOn = OfferLeftState(*offer.pLeft);
            } else {
                CSnapshotDir::ReleaseLeftState(*offer.pLeft);
            }
        } else if (bGoOn) {
            bGoOn = OfferTake(fdRoot, offer.strTake);
        }
    }
    if (fdRoot >= 0) {
        close(fdRoot);
    }
    // A killed editor's folder whose take was answered holds only that editor's history now,
    // which nothing will ask for: it goes now, not at some later start.
    if (!aOffers.empty()) {
        m_snapshotDir.RemoveStale();
    }
}

} // namespace mirelo
