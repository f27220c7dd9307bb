// CMireloView: the window that shows the document's sound and edits it.
//
// From top to bottom: a 16-pixel position strip, an overview pane that squeezes the whole sound
// into its width (one min/max column per pixel) and a detail pane at 2 pixels per frame that
// scrolls with the horizontal scroll bar; a stereo sound gets two lanes in each pane. The user
// selects with the left mouse button in either pane; the selection is kept in client pixels
// and handed to the document as a byte range by the delete and effect commands.
//
// The view reaches the screen only through CViewWindow and CDC, and hears from its window only
// through CViewEvents, so layout, scrolling, rendering and selection run in tests without a
// display. The layout is recomputed by every
// paint; the mouse and scroll handlers use the rectangles of the last paint. The record, play
// and stop handlers live with the devices and register into the same command table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/CommandTable.h"
#include "platform/Document.h"
#include "platform/DrawContext.h"
#include "platform/PrintContext.h"
#include "platform/ViewEvents.h"
#include "platform/ViewWindow.h"
#include "platform/WaveDevice.h"
#include "view/WaveSummary.h"

namespace mirelo {

class CFrameReports;
class CMireloDoc;
struct CEffectRow;
class CProfile;

class CMireloView : public CView, public CViewEvents {
public:
    CMireloView(CMireloDoc& doc, CFrameReports& frame);
    ~CMireloView() override;
    CMireloView(const CMireloView&) = delete;
    CMireloView& operator=(const CMireloView&) = delete;

    // Attaches the window whose services the view uses and adds itself to the document.
    virtual bool Create(CViewWindow* pWindow);
    // A document was created or opened: back to the first frame, no selection.
    virtual void OnInitialUpdate();
    // The document changed: paint again.
    void OnUpdate() override;
    void OnDraw(CDC& dc) override;

    void OnHScroll(int nSBCode, int nPos) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseMove(int x, int y) override;

    virtual void DrawPaneBorders(CDC& dc);
    virtual void DrawOverviewMono8(CDC& dc);
    virtual void DrawOverviewMono16(CDC& dc);
    virtual void DrawOverviewStereo8(CDC& dc);
    virtual void DrawOverviewStereo16(CDC& dc);
    virtual void DrawDetailMono8(CDC& dc);
    virtual void DrawDetailMono16(CDC& dc);
    virtual void DrawDetailStereo8(CDC& dc);
    virtual void DrawDetailStereo16(CDC& dc);
    virtual void DrawPositionStrip(CDC& dc);
    virtual bool IsStrictlyInside(int x, int y, int left, int top, int right, int bottom);
    virtual void TrackSelection(CDC& dc, int x, int y);
    virtual void InvertSelection(CDC& dc);
    virtual std::uint32_t GetSelectionLength();
    virtual std::uint32_t GetSelectionStart();

    // The delete command, reverse, the effect commands of the effect table's rows and their
    // enabling rules.
    void OnEditDelete();
    bool CanEditDelete();
    void OnEffectReverse();
    void OnEffect(const CEffectRow& effect);
    bool CanApplyEffect();
    // Adds the view's commands (delete, the effects, record, play, stop) to the routing table.
    void RegisterCommands(CCommandTable& table);
    // The effects that ask for their parameters in a dialog, one command per row.
    void RegisterEffectDialogCommands(CCommandTable& table);

    // Record, play and stop with their enabling rules, and the two device notifications.
    // Devices report to the window's device notifier, which hands each message back to
    // OnDeviceMessage on the user-interface thread.
    void OnPcmRecord();
    void OnUpdatePcmRecord(CCmdUI& ui);
    void OnPcmPlay();
    void OnUpdatePcmPlay(CCmdUI& ui);
    void OnPcmStop();
    void OnUpdatePcmStop(CCmdUI& ui);
    void OnWimData(WAVEHDR* pHdr);
    void OnWomDone();
    void OnDeviceMessage(EWaveMessage eMessage, WAVEHDR* pHdr) override;
    void RegisterTransportCommands(CCommandTable& table);
    // While a device plays or records, the window's timer: the position line and the time.
    void OnTimer() override;

    // Printing, defined in MireloViewPrint*.cpp: the four hooks the print job and the preview
    // call, the renderers of one page (the rectangle in the page's logical units, pages from 1)
    // and the page count. The print dialog comes from the framework, the layout from the
    // settings, both attached before the first job.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(CPrintDC& dc, CPrintInfo& info) override;
    void OnPrint(CPrintDC& dc, CPrintInfo& info) override;
    void OnEndPrinting(CPrintDC& dc, CPrintInfo& info) override;
    virtual void PrintWaveMono8(CDC& dc, int nReso, int left, int top, int right, int bottom,
                                unsigned nPage);
    virtual void PrintWaveMono16(CDC& dc, int nReso, int left, int top, int right, int bottom,
                                 unsigned nPage);
    virtual void PrintWaveStereo8(CDC& dc, int nReso, int left, int top, int right, int bottom,
                                  unsigned nPage);
    virtual void PrintWaveStereo16(CDC& dc, int nReso, int left, int top, int right, int bottom,
                                   unsigned nPage);
    virtual unsigned CountPrintPages(int nReso, int left, int top, int right, int bottom);
    void AttachPrinting(CPrintFramework* pFramework, CProfile* pLayoutProfile);
    // The frames a printout covers: the selection's, or the whole sound; a range chosen here
    // (the command line's) takes their place.
    void GetPrintedRange(std::uint64_t& nFirst, std::uint64_t& nCount);
    void SetPrintedRange(std::uint64_t nFirst, std::uint64_t nCount);

    // A load ended (the document's listener): the sound is whole, or the one before is back
    // with the place the view had on it.
    void OnLoadEnd(bool bComplete);

    CMireloDoc& GetDocument() { return m_doc; }

    // The layout of a client area of the given size and sizing-frame width.
    void ComputeLayout(int nWidth, int nHeight, int cxFrame);
    // F, the frame count of the document's sound in the current format, and V, the frames the
    // detail pane shows.
    std::uint32_t GetFrameCount();
    int GetVisibleFrames();

    int m_nTransport = 0;
    CRect m_rcOverview;
    CRect m_rcStrip;
    CRect m_rcDetail;
    CRect m_rcOverviewUpper;
    CRect m_rcOverviewLower;
    CRect m_rcDetailUpper;
    CRect m_rcDetailLower;
    // Safe before the first paint of a sound: conversions multiply by it, the strip divides.
    std::uint32_t m_nFramesPerColumn = 1;
    int m_nFirstFrame = 0;
    int m_nPixelsPerFrame = 2;
    int m_nSelPane = 0;
    int m_nAnchorX = 0;
    int m_nCurrentX = 0;
    bool m_bDragging = false;

private:
    // The renderers the current format selects, as a paint and the scroll redraw choose them.
    void DrawOverview(CDC& dc);
    void DrawDetail(CDC& dc);
    // Both renderers of one kind share these: bits 8 or 16, lanes 1 or 2.
    void DrawOverviewColumns(CDC& dc, int nBits, int nLanes);
    void DrawDetailSegments(CDC& dc, int nBits, int nLanes);
    // The largest x a selection end may take in the pane of the given code.
    bool IsAcceptedEnd(int nPane, int x);
    int LimitAnchor(int nPane, int x);
    // The band's rectangles for the pane code; returns how many (0 to 2).
    int GetBandRects(CRect (&rc)[2]);
    // The selection as a byte range kept inside the sound.
    void GetSelectedRange(std::uint32_t& dwStart, std::uint32_t& dwLength);
    // Runs one of the document's range operations (an effect, reverse) on the selection.
    void ApplyToSelection(
        const std::function<void(CMireloDoc&, std::uint32_t, std::uint32_t)>& operation);
    unsigned GetBytesPerFrame();
    // The four printed renderers share this: bits 8 or 16, lanes 1 or 2.
    void PrintWaveRows(CDC& dc, int nBits, int nLanes, int left, int top, int right, int bottom,
                       unsigned nPage);

    CMireloDoc& m_doc;
    CFrameReports& m_frame;
    CViewWindow* m_pWindow = nullptr;
    CPrintFramework* m_pPrintFramework = nullptr;
    CProfile* m_pLayoutProfile = nullptr;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_printedRange;
    // The overview's min/max summary, and while an edit runs the bytes it leaves unchanged.
    CWaveSummary m_summary;
    std::uint32_t m_dwUnchangedBytes = 0;

    // The playback position: shown from a successful record or play until the device ends or
    // is stopped. The line is inverted, so drawing it twice at one frame removes it.
    void StartPositionTracking(std::uint32_t dwStartByte);
    void StopPositionTracking();
    // The line at nFrame in the detail pane, and with bWithOverview in the overview too.
    void InvertPositionLine(CDC& dc, std::int64_t nFrame, bool bWithOverview);
    // While the document reads in the background (MireloViewLoading.cpp): the timer repaints
    // what has come in and, on a long read, the progress.
    void BeginLoadDisplay();
    bool PollLoading();
    struct CPlace {
        int nFirstFrame = 0;
        int nAnchorX = 0;
        int nCurrentX = 0;
        int nSelPane = 0;
    };
    std::optional<CPlace> m_placeBeforeLoad;
    bool m_bLoadTimer = false;
    int m_nLoadTicks = 0;

    std::uint32_t m_dwTrackStart = 0;
    bool m_bTracking = false;
    // The frame at which the line is drawn, or -1.
    std::int64_t m_nLineFrame = -1;
};

} // namespace mirelo
