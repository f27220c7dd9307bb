// The document base: the document's path, title and modified flag, the views that show it, and
// the framework's steps around opening, saving and starting anew.
//
// OpenDocumentFile and SaveDocumentFile are what the File commands, the command line and the
// tools call: they run the document's own OnOpenDocument / OnSaveDocument and keep the path,
// title and modified flag as a desktop program does (a failed open or save leaves them as they
// were). The framework's own open step, CheckOpenable, reports a file that cannot be opened.
#pragma once

#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/PrintContext.h"

namespace mirelo {

class CView {
public:
    virtual ~CView() = default;
    // The document's content changed; the view repaints.
    virtual void OnUpdate() = 0;
    // Printing and its preview: prepare (the dialog; false ends the job), then each page from 1
    // until a page clears m_bContinuePrinting. A view that does not print refuses to prepare.
    virtual bool OnPreparePrinting(CPrintInfo& info) { return (void)info, false; }
    virtual void OnBeginPrinting(CPrintDC& dc, CPrintInfo& info) { (void)dc, (void)info; }
    virtual void OnPrint(CPrintDC& dc, CPrintInfo& info) { (void)dc, (void)info; }
    virtual void OnEndPrinting(CPrintDC& dc, CPrintInfo& info) { (void)dc, (void)info; }
};

class CDocument {
public:
    explicit CDocument(CMessageBox& messageBox) : m_messageBox(messageBox) {}
    virtual ~CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool bModified) { m_bModified = bModified; }

    // The framework's new-document step: no path, the untitled name, unmodified.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& strPath);
    virtual bool OnSaveDocument(const std::string& strPath) = 0;

    bool OpenDocumentFile(const std::string& strPath);
    bool SaveDocumentFile(const std::string& strPath);

    const std::string& GetPathName() const { return m_strPathName; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetPathName(const std::string& strPath);
    // The title shown for a document without a path.
    void SetTitle(const std::string& strTitle) { m_strTitle = strTitle; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    void UpdateAllViews(CView* pSender);

protected:
    CMessageBox& GetMessageBox() { return m_messageBox; }

private:
    CMessageBox& m_messageBox;
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<CView*> m_aViews;
};

} // namespace mirelo
