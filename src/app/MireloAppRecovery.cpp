// CMireloApp's start-up offer of what editors that were killed left unsaved.
#include "app/MireloApp.h"
#include "document/RecoveryManifest.h"
#include "platform/Format.h"
#include "platform/SnapshotDir.h"
#include "res/Strings.h"

namespace mirelo {

CMireloApp::~CMireloApp() {
    // The document closes first: its recovery thread ends before the folder goes.
    m_doc.SetOnTitleChange({});
}

void CMireloApp::OfferRecovery() {
    for (CLeftState& left : m_snapshotDir.TakeLeftStates()) {
        CRecoveryManifest manifest;
        if (!CRecoveryManifest::FromText(left.strManifest, manifest)) {
            // Half a manifest is never written; one this program cannot read is kept as it is.
            CSnapshotDir::ReleaseLeftState(left);
            continue;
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
                break;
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
    }
}

} // namespace mirelo
