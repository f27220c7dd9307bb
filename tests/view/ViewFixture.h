// A view on a real document that has opened a generated WAV file, in a fake window of
// 640 x 480 pixels with a sizing-frame width of 4, and a paint into a recording context.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "document/MireloDoc.h"
#include "platform/SnapshotDir.h"
#include "support/WavGen.h"
#include "view/MireloView.h"
#include "view/ViewFakes.h"

namespace mirelo::test {

class CSilentMessageBox : public CMessageBox {
public:
    void Show(const std::string& strText, EIcon) override { m_aShown.push_back(strText); }
    EAnswer AskYesNoCancel(const std::string&) override { return EAnswer::No; }
    std::vector<std::string> m_aShown;
};

// Counts the renderer calls, so that tests can tell which parts a redraw touched.
class CCountingView : public CMireloView {
public:
    using CMireloView::CMireloView;
    void DrawOverviewMono8(CDC& dc) override { ++m_nOverview, CMireloView::DrawOverviewMono8(dc); }
    void DrawOverviewMono16(CDC& dc) override {
        ++m_nOverview, CMireloView::DrawOverviewMono16(dc);
    }
    void DrawOverviewStereo8(CDC& dc) override {
        ++m_nOverview, ++m_nStereo8, CMireloView::DrawOverviewStereo8(dc);
    }
    void DrawOverviewStereo16(CDC& dc) override {
        ++m_nOverview, CMireloView::DrawOverviewStereo16(dc);
    }
    void DrawDetailMono8(CDC& dc) override { ++m_nDetail, CMireloView::DrawDetailMono8(dc); }
    void DrawDetailMono16(CDC& dc) override {
        ++m_nDetail, ++m_nMono16, CMireloView::DrawDetailMono16(dc);
    }
    void DrawDetailStereo8(CDC& dc) override {
        ++m_nDetail, ++m_nStereo8, CMireloView::DrawDetailStereo8(dc);
    }
    void DrawDetailStereo16(CDC& dc) override { ++m_nDetail, CMireloView::DrawDetailStereo16(dc); }
    int m_nOverview = 0;
    int m_nDetail = 0;
    int m_nStereo8 = 0;
    int m_nMono16 = 0;
};

class CViewFixture {
public:
    CViewFixture()
        : m_snapshots(m_dir.File("state")), m_doc(m_frame, m_box, nullptr, m_snapshots),
          m_view(m_doc, m_frame) {
        m_view.Create(&m_window);
    }

    // Opens a sound of the given format and bytes and does what the framework does after an
    // open: the initial update and a first paint.
    void Load(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits,
              const Bytes& data) {
        std::string strPath = m_dir.File("sound" + std::to_string(++m_nFiles) + ".wav");
        WriteFile(strPath, PcmWave(nChannels, dwRate, wBits, data));
        bool bOpened = m_doc.OpenDocumentFile(strPath);
        if (!bOpened) {
            throw std::runtime_error("fixture sound did not open");
        }
        m_view.OnInitialUpdate();
        Paint();
    }

    std::vector<CDrawCall>& Paint() {
        m_aPaint.clear();
        CRecordingDC dc(m_aPaint);
        m_view.OnDraw(dc);
        return m_aPaint;
    }

    CTempDir m_dir;
    CSnapshotDir m_snapshots;
    CSilentMessageBox m_box;
    CFakeFrame m_frame;
    CMireloDoc m_doc;
    CFakeViewWindow m_window;
    CCountingView m_view;
    std::vector<CDrawCall> m_aPaint;
    int m_nFiles = 0;
};

// The vertical or one-pixel lines drawn with the black pen inside a rectangle.
inline std::vector<CRect> BlackLinesIn(const std::vector<CDrawCall>& aLog, const CRect& rc) {
    std::vector<CRect> aLines;
    for (const CDrawCall& c : aLog) {
        if (c.eKind == CDrawCall::EKind::Line && c.pen.crColor == RGB(0, 0, 0) &&
            c.rc.nLeft >= rc.nLeft && c.rc.nLeft < rc.nRight && c.rc.nTop >= rc.nTop &&
            c.rc.nTop < rc.nBottom) {
            aLines.push_back(c.rc);
        }
    }
    return aLines;
}

} // namespace mirelo::test
