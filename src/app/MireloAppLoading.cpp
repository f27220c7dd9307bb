// The application while the document reads a sound in the background.

#include <utility>

#include "app/MireloApp.h"
#include "res/CommandIds.h"

namespace mirelo {

void CMireloApp::AddToRecentFilesOnceRead(const std::string& strPath, bool bFromList) {
    if (!m_doc.IsLoading()) {
        // An open read whole at once also ends the wait of one that was still reading.
        m_strRecentOnceRead.clear();
        m_bRecentFromList = false;
        AddToRecentFiles(strPath);
        return;
    }
    m_strRecentOnceRead = strPath;
    m_bRecentFromList = bFromList;
}

void CMireloApp::OnLoadEnd(bool bComplete) {
    m_view.OnLoadEnd(bComplete);
    const std::string strPath = std::exchange(m_strRecentOnceRead, {});
    if (bComplete && !strPath.empty()) {
        AddToRecentFiles(strPath);
    } else if (!bComplete && m_bRecentFromList) {
        // As a recent file that no longer opens, it leaves the list.
        for (int i = 0; i < m_recentFiles.GetSize(); ++i) {
            if (m_recentFiles[i] == strPath) {
                m_recentFiles.Remove(i);
                m_recentFiles.WriteList();
                UpdateRecentMenu();
                break;
            }
        }
    }
    m_bRecentFromList = false;
    UpdateCaption();
}

bool CMireloApp::IsServedWhileLoading(int nID) {
    if (nID >= ID_FILE_MRU_FILE1 && nID < ID_FILE_MRU_FILE1 + kMaxRecentFiles) {
        return true;
    }
    switch (nID) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_PRINT_SETUP:
    case ID_FILE_PAGE_LAYOUT:
    case ID_APP_ABOUT:
    case ID_APP_EXIT:
    case ID_HELP_INDEX:
    case ID_HELP_FINDER:
    case ID_CONTEXT_HELP:
    case ID_HELP:
    case ID_DEFAULT_HELP:
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
    case ID_PCM_DEVICE:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
        return true;
    default:
        return false;
    }
}

} // namespace mirelo
