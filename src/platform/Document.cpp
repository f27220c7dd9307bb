/*
 * Keeps a document's path, title and modified flag in step with its file, and passes changes on to
 * its views. Opening and saving first run the virtual step and take over the new path only when it
 * succeeds. Views are held as plain pointers that the document does not own, so a view must be
 * removed before it is destroyed.
 */
#include "platform/Document.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Format.h"
#include "platform/FrameworkIds.h"
#include "platform/ResourceModule.h"

namespace mirelo {

bool CDocument::OnNewDocument() {
    m_strPathName.clear();
    m_strTitle = AfxGetResourceModule().LoadString(AFX_IDS_UNTITLED);
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string& strPath) {
    // Only checks that the file can be opened for reading; the document reads it. Without
    // blocking, so that a FIFO does not hold the open until someone writes into it.
    int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        unsigned uID = (errno == ENOENT) ? AFX_IDP_FILE_NOT_FOUND : AFX_IDP_FAILED_TO_OPEN_DOC;
        m_messageBox.Show(FormatMessage(AfxGetResourceModule().LoadString(uID), {strPath}),
                          CMessageBox::EIcon::Exclamation);
        return false;
    }
    close(fd);
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OpenDocumentFile(const std::string& strPath) {
    // Remembered because OnOpenDocument may clear the flag and still fail, as when an override
    // calls the base step first and then cannot read the content.
    bool bWasModified = IsModified();
    if (!OnOpenDocument(strPath)) {
        SetModifiedFlag(bWasModified);
        return false;
    }
    SetPathName(strPath);
    SetModifiedFlag(false);
    return true;
}

bool CDocument::SaveDocumentFile(const std::string& strPath) {
    if (!OnSaveDocument(strPath)) {
        return false;
    }
    SetPathName(strPath);
    SetModifiedFlag(false);
    return true;
}

void CDocument::SetPathName(const std::string& strPath) {
    m_strPathName = strPath;
    std::size_t iSlash = strPath.find_last_of('/');
    // "/tmp/a.wav" gives the title "a.wav"; a path without a slash is the title as a whole.
    m_strTitle = (iSlash == std::string::npos) ? strPath : strPath.substr(iSlash + 1);
}

void CDocument::AddView(CView* pView) {
    m_aViews.push_back(pView);
}

void CDocument::RemoveView(CView* pView) {
    m_aViews.erase(std::remove(m_aViews.begin(), m_aViews.end(), pView), m_aViews.end());
}

void CDocument::UpdateAllViews(CView* pSender) {
    // OnUpdate must not add or remove views, which would invalidate this loop. A null sender
    // updates every view.
    for (CView* pView : m_aViews) {
        if (pView != pSender) {
            pView->OnUpdate();
        }
    }
}

} // namespace mirelo
