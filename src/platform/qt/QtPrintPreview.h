// The print preview window: the bar with Print, Next and Previous page, one or two pages, zoom
// in and out and Close (Page Down, Page Up and Esc as keys), above the page or pages it shows,
// and below them the pages shown of the job's pages ("ﾍﾟｰｼﾞ 2 / 9", "ﾍﾟｰｼﾞ 2-3 / 9"). Each
// page is drawn when it is painted, through the view's OnPrint on the printer's geometry scaled
// to the screen, so no page is kept and a sound of hundreds of pages opens at once. The job's
// pages are counted once, as the window opens; paging forward stops at the last. At the first
// zoom step the pages shown fit the window, one or two; each step in doubles them. The one- or
// two-page choice is kept in the settings ("Settings", "PreviewPages").
#pragma once

#include <QDialog>

#include "platform/Document.h"
#include "platform/qt/QtPrintDC.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace mirelo {

class CProfile;
class CPreviewPages;

class CQtPrintPreview : public QDialog {
public:
    CQtPrintPreview(QWidget* pParent, CView& view, const CPrinterGeometry& geometry,
                    CProfile* pSettings);

    unsigned GetFirstPage() const { return m_uFirstPage; }
    int GetPagesShown() const { return m_nPagesShown; }
    // The last page once a page has said so; 0 while unknown.
    unsigned GetLastPage() const { return m_uLastPage; }
    // Whether the page ends the job.
    bool EndsJob(unsigned uPage);
    unsigned GetPageCount() const { return m_uPageCount; }
    // The user chose Print: the caller prints once the window is closed.
    bool WantsPrint() const { return m_bPrint; }

    void NextPage();
    void PrevPage();
    void TogglePages();
    void ZoomIn();
    void ZoomOut();

    // Draws one page into the painter's rectangle; used by the page widget.
    void DrawPage(QPainter& painter, const QRect& rcPage, unsigned uPage);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void UpdateBar();
    void Relayout();
    unsigned ShownLast();

    CView& m_view;
    CPrinterGeometry m_geometry;
    CProfile* m_pSettings;
    unsigned m_uFirstPage = 1;
    unsigned m_uLastPage = 0;
    unsigned m_uPageCount = 1;
    int m_nPagesShown = 1;
    int m_nZoom = 0;
    bool m_bPrint = false;
    QScrollArea* m_pScroll = nullptr;
    CPreviewPages* m_pPages = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pPrev = nullptr;
    QPushButton* m_pNumPages = nullptr;
    QPushButton* m_pZoomIn = nullptr;
    QPushButton* m_pZoomOut = nullptr;
    QLabel* m_pStatus = nullptr;
};

} // namespace mirelo
