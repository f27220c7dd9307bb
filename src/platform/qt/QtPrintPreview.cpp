/*
 * Shows a print job's pages on screen and draws them anew at each paint. Paging changes the first
 * page and repaints the page widget; a new zoom step, page choice or window size goes through
 * Relayout, which recomputes the sheet size. Both ways end in UpdateBar, which brings buttons and
 * status into line. Painting calls back into DrawPage, which sets up a CQtPrintDC scaled to the
 * sheet and hands it to the view. The page count taken in the constructor limits both paging and
 * painting.
 */
#include "platform/qt/QtPrintPreview.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "platform/qt/QtMeasureDC.h"

namespace mirelo {

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kPreviewPagesKey = "PreviewPages";
constexpr int kMargin = 12;
// The pages' size at each zoom step, as a multiple of the size that fits the window.
constexpr int kZoomFactors[] = {1, 2, 4};

} // namespace

// The pages on screen: a grey desk with one or two white sheets.
class CPreviewPages : public QWidget {
public:
    // It has no parent here because the scroll area takes ownership of it in setWidget.
    explicit CPreviewPages(CQtPrintPreview& preview) : QWidget(nullptr), m_preview(preview) {
        setObjectName("previewPages");
    }
    void SetLayout(const QSize& page, int nPages) {
        m_page = page;
        m_nPages = nPages;
        // A margin stands before, between and after the sheets: two sheets 300 wide need 12 + 2 *
        // 312 = 636.
        setFixedSize(kMargin + nPages * (page.width() + kMargin), page.height() + 2 * kMargin);
        update();
    }
    int PaintedPages() const { return m_nPainted; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        m_nPainted = 0;
        for (int i = 0; i < m_nPages; ++i) {
            const unsigned uPage = m_preview.GetFirstPage() + static_cast<unsigned>(i);
            // Past the job's end the second place stays grey, though the widget keeps its width
            // for two.
            if (i > 0 && m_preview.EndsJob(uPage - 1)) {
                break;
            }
            const QRect rc(kMargin + i * (m_page.width() + kMargin), kMargin, m_page.width(),
                           m_page.height());
            m_preview.DrawPage(painter, rc, uPage);
            ++m_nPainted;
        }
    }

private:
    CQtPrintPreview& m_preview;
    QSize m_page;
    int m_nPages = 1;
    int m_nPainted = 0;
};

CQtPrintPreview::CQtPrintPreview(QWidget* pParent, CView& view, const CPrinterGeometry& geometry,
                                 CProfile* pSettings)
    : QDialog(pParent), m_view(view), m_geometry(geometry), m_pSettings(pSettings) {
    setObjectName("printPreview");
    if (m_pSettings != nullptr) {
        // A stored value other than 2 counts as one page.
        m_nPagesShown = m_pSettings->GetProfileInt(kSettings, kPreviewPagesKey, 1) == 2 ? 2 : 1;
    }
    auto* pLayout = new QVBoxLayout(this);
    auto* pBar = new QHBoxLayout();
    auto button = [this, pBar](const char* pszName, const char* pszText) {
        auto* pButton = new QPushButton(QString::fromUtf8(pszText), this);
        pButton->setObjectName(pszName);
        // Push buttons in a QDialog are auto-default, and without this Enter would press one of
        // them.
        pButton->setAutoDefault(false);
        pBar->addWidget(pButton);
        return pButton;
    };
    const CPrintTexts& texts = AfxGetResourceModule().GetPrintTexts();
    QPushButton* pPrint = button("print", texts.pszPreviewPrint);
    m_pNext = button("next", texts.pszPreviewNext);
    m_pPrev = button("prev", texts.pszPreviewPrev);
    m_pNumPages = button("numPages", texts.pszPreviewTwoPages);
    m_pZoomIn = button("zoomIn", texts.pszPreviewZoomIn);
    m_pZoomOut = button("zoomOut", texts.pszPreviewZoomOut);
    QPushButton* pClose = button("close", texts.pszPreviewClose);
    pBar->addStretch();
    pLayout->addLayout(pBar);
    connect(pPrint, &QPushButton::clicked, this, [this] {
        m_bPrint = true;
        accept();
    });
    connect(m_pNext, &QPushButton::clicked, this, &CQtPrintPreview::NextPage);
    connect(m_pPrev, &QPushButton::clicked, this, &CQtPrintPreview::PrevPage);
    connect(m_pNumPages, &QPushButton::clicked, this, &CQtPrintPreview::TogglePages);
    connect(m_pZoomIn, &QPushButton::clicked, this, &CQtPrintPreview::ZoomIn);
    connect(m_pZoomOut, &QPushButton::clicked, this, &CQtPrintPreview::ZoomOut);
    connect(pClose, &QPushButton::clicked, this, &QDialog::reject);

    m_pScroll = new QScrollArea(this);
    m_pScroll->setAlignment(Qt::AlignCenter);
    m_pScroll->setBackgroundRole(QPalette::Dark);
    m_pPages = new CPreviewPages(*this);
    m_pScroll->setWidget(m_pPages);
    pLayout->addWidget(m_pScroll, 1);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName("status");
    pLayout->addWidget(m_pStatus);
    resize(900, 860);

    // Counted before the first Relayout, whose UpdateBar compares pages with this number. It is at
    // least 1, so that page 1 exists even if the count is 0.
    m_uPageCount = std::max(CountJobPages(m_view, m_geometry), 1u);

    Relayout();
}

void CQtPrintPreview::DrawPage(QPainter& painter, const QRect& rcPage, unsigned uPage) {
    painter.save();
    painter.fillRect(rcPage, Qt::white);
    painter.setPen(Qt::black);
    // One less in width and height, since the outline drawRect makes goes one pixel beyond the
    // rectangle's size and would leave the sheet.
    painter.drawRect(rcPage.adjusted(0, 0, -1, -1));
    const double dScale =
        m_geometry.page.nCx > 0 ? static_cast<double>(rcPage.width()) / m_geometry.page.nCx : 1.0;
    painter.setClipRect(rcPage);
    // Points are scaled first and then moved, so the offset has to be scaled by hand: a sheet of
    // 4800 dots shown 480 wide has a scale of 0.1, and an offset of 100 dots becomes 10 pixels.
    QTransform base;
    base.translate(rcPage.left() + m_geometry.offset.x * dScale,
                   rcPage.top() + m_geometry.offset.y * dScale);
    base.scale(dScale, dScale);
    {
        // The context must go out of scope before the painter is restored: its destructor draws
        // the waiting lines, which still need this clip and transform.
        CQtPrintDC dc(painter, m_geometry, base);
        CPrintInfo info;
        info.m_bPreview = true;
        info.m_uCurPage = uPage;
        m_view.OnPrint(dc, info);
        if (!info.m_bContinuePrinting && m_uLastPage == 0) {
            m_uLastPage = info.GetMaxPage();
        }
    }
    painter.restore();
}

// More than a query: on reaching the end it also records the last page for GetLastPage. Pages
// beyond the count end the job too.
bool CQtPrintPreview::EndsJob(unsigned uPage) {
    if (uPage < m_uPageCount) {
        return false;
    }
    m_uLastPage = m_uPageCount;
    return true;
}

// A sheet is as high as the room allows, or as its share of the width allows. With a room of 860
// by 700 and a shape of 0.7, one page has 836 by 676 to itself and becomes 676 high and 473 wide;
// two pages have a width of 412 each and become 588 high. The lower bound of 16 keeps the size
// positive in a tiny window.
void CQtPrintPreview::Relayout() {
    // The shape of a sheet, width over height.
    const double dShape = m_geometry.page.nCx > 0 && m_geometry.page.nCy > 0
                              ? static_cast<double>(m_geometry.page.nCx) / m_geometry.page.nCy
                              : 1.0;
    // The largest sheets that fit side by side in the window without scroll bars.
    const QSize room = m_pScroll->maximumViewportSize();
    const int nRoomWidth = (room.width() - kMargin) / m_nPagesShown - kMargin;
    const int nRoomHeight = room.height() - 2 * kMargin;
    const int nFit =
        std::max(std::min(nRoomHeight, static_cast<int>(std::max(nRoomWidth, 0) / dShape)), 16);
    const int nHeight = nFit * kZoomFactors[m_nZoom];
    const int nWidth = static_cast<int>(nHeight * dShape);
    m_pPages->SetLayout(QSize(nWidth, nHeight), m_nPagesShown);
    UpdateBar();
}

void CQtPrintPreview::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    Relayout();
}

void CQtPrintPreview::UpdateBar() {
    m_pNext->setEnabled(!EndsJob(ShownLast()));
    m_pPrev->setEnabled(m_uFirstPage > 1);
    // The button is labelled with the number of pages a click would switch to.
    m_pNumPages->setText(QString::fromUtf8(
        m_nPagesShown == 1 ? AfxGetResourceModule().GetPrintTexts().pszPreviewTwoPages
                           : AfxGetResourceModule().GetPrintTexts().pszPreviewOnePage));
    m_pZoomIn->setEnabled(m_nZoom + 1 < static_cast<int>(std::size(kZoomFactors)));
    m_pZoomOut->setEnabled(m_nZoom > 0);
    const CPrintTexts& texts = AfxGetResourceModule().GetPrintTexts();
    const unsigned uLast = ShownLast();
    const QString strCount = QString::number(m_uPageCount);
    m_pStatus->setText(
        uLast == m_uFirstPage
            ? QString::fromUtf8(texts.pszPageOf).arg(QString::number(m_uFirstPage), strCount)
            : QString::fromUtf8(texts.pszPagesOf)
                  .arg(QString::number(m_uFirstPage), QString::number(uLast), strCount));
}

unsigned CQtPrintPreview::ShownLast() {
    // The second of two pages is shown only when the first does not end the job.
    if (m_nPagesShown == 2 && !EndsJob(m_uFirstPage)) {
        return m_uFirstPage + 1;
    }
    return m_uFirstPage;
}

// Moves on by one page even with two shown: 2-3 becomes 3-4, and a job of 9 pages stops at 8-9.
void CQtPrintPreview::NextPage() {
    if (EndsJob(ShownLast())) {
        return;
    }
    ++m_uFirstPage;
    m_pPages->update();
    UpdateBar();
}

void CQtPrintPreview::PrevPage() {
    if (m_uFirstPage > 1) {
        --m_uFirstPage;
        m_pPages->update();
    }
    UpdateBar();
}

// The first page stays where it is; if it is the job's last, the choice of two still shows just
// that one.
void CQtPrintPreview::TogglePages() {
    m_nPagesShown = m_nPagesShown == 1 ? 2 : 1;
    if (m_pSettings != nullptr) {
        m_pSettings->WriteProfileInt(kSettings, kPreviewPagesKey, m_nPagesShown);
    }
    Relayout();
}

void CQtPrintPreview::ZoomIn() {
    if (m_nZoom + 1 < static_cast<int>(std::size(kZoomFactors))) {
        ++m_nZoom;
        Relayout();
    }
}

void CQtPrintPreview::ZoomOut() {
    if (m_nZoom > 0) {
        --m_nZoom;
        Relayout();
    }
}

void CQtPrintPreview::keyPressEvent(QKeyEvent* pEvent) {
    switch (pEvent->key()) {
    case Qt::Key_PageDown:
        NextPage();
        return;
    case Qt::Key_PageUp:
        PrevPage();
        return;
    default:
        // Esc arrives here, and QDialog rejects the window for it, as the Close button does.
        QDialog::keyPressEvent(pEvent);
    }
}

} // namespace mirelo
