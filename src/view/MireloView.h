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

#include "document/WaveSummary.h"
#include "platform/CommandTable.h"
#include "platform/Document.h"
#include "platform/DrawContext.h"
#include "platform/PrintContext.h"
#include "platform/ViewEvents.h"
#include "platform/ViewWindow.h"
#include "platform/WaveDevice.h"

namespace mirelo {

class CClipboard;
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
    // The keys the view answers itself (the selection's keys, Esc) and the wheel turned with
    // Ctrl (zoom); the others scroll as the scroll bar does.
    bool OnKeyDown(int nKey, unsigned uFlags) override;
    bool OnMouseWheel(unsigned uFlags, int nDelta, int x, int y) override;
    // Space: plays the selection, or from the cursor to the end when nothing is selected; while
    // a device runs it stops it. False for any other key.
    bool OnPlayKey(int nKey, unsigned uFlags);
    // The name and the value a screen reader speaks: the selection's start and length, or the
    // cursor's time, with the zoom level.
    CViewAccessText GetAccessText() override;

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
    virtual bool IsStrictlyInside(int x, int y, int nLeft, int nTop, int nRight, int nBottom);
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
    // The zoom commands of the view menu: in, out, back to level 0, the selection whole.
    void RegisterZoomCommands(CCommandTable& table);
    void OnViewZoomIn();
    void OnViewZoomOut();
    void OnViewZoomReset();
    void OnViewZoomSelection();
    // The effects that ask for their parameters in a dialog, one command per row.
    void RegisterEffectDialogCommands(CCommandTable& table);

    // Cut, copy and paste through the system's clipboard (MireloViewClipboard.cpp), with their
    // enabling rules: cut and copy need a selection; paste a sound on the clipboard and no
    // device at work. Paste puts the clipboard's sound in place of the selection or, with none,
    // at the cursor (frame 0 before the first click). Without a clipboard attached they are
    // disabled.
    void AttachClipboard(CClipboard* pClipboard) { m_pClipboard = pClipboard; }
    void OnEditCut();
    bool CanEditCut();
    void OnEditCopy();
    bool CanEditCopy();
    void OnEditPaste();
    bool CanEditPaste();
    void RegisterClipboardCommands(CCommandTable& table);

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
    // settings, both attached before the first job. The dialog's range buttons decide what a
    // job prints: its selection button chosen, the selection; otherwise the whole sound. A page
    // labels its margins where they have room: the document's name and the page number above
    // the rows, the time of each row's first frame (and the lanes' L and R) left of it.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(CPrintDC& dc, CPrintInfo& info) override;
    void OnPrint(CPrintDC& dc, CPrintInfo& info) override;
    void OnEndPrinting(CPrintDC& dc, CPrintInfo& info) override;
    virtual void PrintWaveMono8(CDC& dc, int nReso, int nLeft, int nTop, int nRight, int nBottom,
                                unsigned uPage);
    virtual void PrintWaveMono16(CDC& dc, int nReso, int nLeft, int nTop, int nRight, int nBottom,
                                 unsigned uPage);
    virtual void PrintWaveStereo8(CDC& dc, int nReso, int nLeft, int nTop, int nRight, int nBottom,
                                  unsigned uPage);
    virtual void PrintWaveStereo16(CDC& dc, int nReso, int nLeft, int nTop, int nRight, int nBottom,
                                   unsigned uPage);
    virtual unsigned CountPrintPages(int nReso, int nLeft, int nTop, int nRight, int nBottom);
    void AttachPrinting(CPrintFramework* pFramework, CProfile* pLayoutProfile);
    // The frames a printout covers: the selection's, or the whole sound; a range chosen here
    // (the command line's) takes their place.
    void GetPrintedRange(std::uint64_t& ullFirst, std::uint64_t& ullCount);
    void SetPrintedRange(std::uint64_t ullFirst, std::uint64_t ullCount);

    // A load ended (the document's listener): the sound is whole, or the one before is back
    // with the place the view had on it.
    void OnLoadEnd(bool bComplete);

    CMireloDoc& GetDocument() { return m_doc; }

    // The layout of a client area of the given size and sizing-frame width.
    void ComputeLayout(int nWidth, int nHeight, int nCxFrame);
    // F, the frame count of the document's sound in the current format, and V, the frames the
    // detail pane shows.
    std::uint32_t GetFrameCount();
    std::int64_t GetVisibleFrames();

    // The detail pane's zoom. Level 0 draws 2 pixels a frame; level n >= 1 draws 2^(n-1)
    // frames a pixel, up to the first level at which the whole sound fits the pane.
    // GetFramesPerPixel is 0 at level 0. The frame at client x of the detail pane, and the
    // client x at which a frame starts there (columns to the left of the pane are negative).
    std::uint64_t GetFramesPerPixel();
    int GetMaxZoomLevel();
    std::int64_t GetDetailFrameAt(int x);
    std::int64_t GetDetailColumn(std::int64_t llFrame);
    // Goes to nLevel (kept within 0 .. GetMaxZoomLevel) keeping nFrame at client x of the
    // detail pane as far as the scroll range allows; redraws the detail pane and the strip.
    void ZoomTo(int nLevel, std::int64_t llFrame, int x);
    // The selection in frames, from its first frame: the pane code's arithmetic at the zoom
    // level, or the frames held by a keyboard selection; not limited to the sound.
    void GetSelectionFrames(std::uint64_t& ullFirst, std::uint64_t& ullCount);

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
    // The pixels a frame takes at zoom level 0; zoom level n >= 1 has its frames per pixel.
    int m_nPixelsPerFrame = 2;
    int m_nSelPane = 0;
    int m_nAnchorX = 0;
    int m_nCurrentX = 0;
    bool m_bDragging = false;
    // The cursor's frame; empty before the first click on a sound (keys then start at frame 0).
    std::optional<std::uint64_t> m_nCursorFrame;
    // The detail pane's zoom level: 0 is 2 pixels per frame, n >= 1 shows 2^(n-1) frames a pixel.
    int m_nZoomLevel = 0;

private:
    // The renderers the current format selects, as a paint and the scroll redraw choose them.
    void DrawOverview(CDC& dc);
    void DrawDetail(CDC& dc);
    // Both renderers of one kind share these: bits 8 or 16, lanes 1 or 2.
    void DrawOverviewColumns(CDC& dc, int nBits, int nLanes);
    // The summary to draw dwSize bytes from: the loading sound's, or the view's own brought
    // up to date.
    const CWaveSummary& UpdatedSummary(const std::uint8_t* pData, std::uint32_t dwSize, int nBits,
                                       int nLanes);
    void DrawDetailSegments(CDC& dc, int nBits, int nLanes);
    // The largest x a selection end may take in the pane of the given code.
    bool IsAcceptedEnd(int nPane, int x);
    int LimitAnchor(int nPane, int x);
    // The band's rectangles for the pane code; returns how many (0 to 2).
    int GetBandRects(CRect (&aRc)[2]);
    // The selection as a byte range kept inside the sound.
    void GetSelectedRange(std::uint32_t& dwStart, std::uint32_t& dwLength);
    // Runs one of the document's range operations (an effect, reverse) on the selection.
    void ApplyToSelection(
        const std::function<void(CMireloDoc&, std::uint32_t, std::uint32_t)>& operation);
    unsigned GetBytesPerFrame();

    // A selection made from the keyboard, or one made in the detail pane and kept across a
    // change of zoom, is held in frames rather than client pixels: it stays on its frames when
    // the view scrolls or zooms, and its band shows in both panes. It lasts while the pane code
    // is not 0, so everything that clears the selection (a press, an open, a delete) ends it.
    bool IsFrameSelection() const { return m_bSelectionInFrames && m_nSelPane != 0; }
    // Whether the ends differ, as the print dialog asks.
    bool HasSelection();
    void SetFrameSelection(std::uint64_t ullAnchor, std::uint64_t ullEnd);
    void ClearSelection();
    // Holds a selection made in the detail pane in frames, before the zoom level or the scroll
    // position changes under it; false when there was none to hold.
    bool HoldDetailSelectionInFrames();
    // The frames of the selection's anchor and moving end; without a selection, the cursor's
    // (frame 0 without one) for both.
    void GetSelectionEnds(std::uint64_t& ullAnchor, std::uint64_t& ullEnd);
    // The keys' selection from ullAnchor to nEnd (both kept within the sound), with its readouts;
    // the cursor becomes its anchor and the moving end is scrolled into sight.
    void ExtendSelection(std::uint64_t ullAnchor, std::int64_t llEnd);
    void SelectAll();
    // Esc: false when there is nothing to clear.
    bool CancelSelection();
    // The readouts of a selection of ullFrames, as a drag shows them.
    void ShowSelectionSpan(std::uint64_t ullFrames);
    // Inverts the band of a frame selection in the panes asked for.
    void InvertFrameBand(CDC& dc, bool bOverview, bool bDetail);
    // The selection's band and the cursor as a paint draws them; inverting twice removes them.
    void InvertMarks(CDC& dc, bool bOverview, bool bDetail);
    // The cursor's line, drawn while the selection is empty; and the line alone, for a drag
    // that empties the selection or fills it.
    void InvertCursor(CDC& dc, bool bOverview, bool bDetail);
    void InvertCursorLine(CDC& dc, bool bOverview, bool bDetail);
    bool IsCursorShown();
    void SetCursor(std::optional<std::uint64_t> nFrame);
    // The cursor's time in the status bar's first pane, or the idle prompt without a cursor.
    void ShowCursorReadout();
    // A press and release at one place set the cursor at the frame under it.
    void OnClickWithoutDrag();
    // A delete of ullCount frames from nFirst: a cursor inside them goes to where they were, one
    // after them moves with its frame.
    void MoveCursorOverRemoval(std::uint64_t ullFirst, std::uint64_t ullCount);
    // The frame the zoom keys keep in place, and its column: the cursor's, else the middle's.
    void GetZoomPivot(std::int64_t& llFrame, int& x);
    // Scrolls the detail pane so that nFrame shows, if it does not.
    void RevealFrame(std::int64_t llFrame);
    // The scroll position kept within 0 .. F - V.
    std::int64_t ClampFirstFrame(std::int64_t llFirst);
    // Puts the detail pane's left edge at nFirst (kept within the scroll range), sets the thumb
    // and redraws the detail pane and the strip at once, as the scroll model does.
    // The first frame of the detail pane, kept inside the sound, with the scroll bar's thumb;
    // draws nothing.
    void SetFirstFrame(std::int64_t llFirst);
    void ScrollDetailTo(std::int64_t llFirst);
    // The detail pane at a zoom level n >= 1: one min/max column per pixel from the summary.
    void DrawDetailColumns(CDC& dc, int nBits, int nLanes);
    // The level, after a change of size or of the sound, is kept within the levels there are.
    void KeepZoomLevel();
    // The four printed renderers share this: bits 8 or 16, lanes 1 or 2.
    void PrintWaveRows(CDC& dc, int nBits, int nLanes, int nLeft, int nTop, int nRight, int nBottom,
                       unsigned uPage);
    // Whether a drawing rectangle holds at least one row of one frame step.
    bool HoldsPrintedRow(int nLeft, int nTop, int nRight, int nBottom);
    // The labels of a page whose area (0, 0, W, H) has margins L wide and T high before it.
    void PrintMarginLabels(CPrintDC& dc, int L, int T, int W, int H, unsigned uPage,
                           unsigned uPages);

    // The selection offered to the clipboard; false when nothing was offered.
    bool CopySelection();
    // After a delete, cut or paste changed the sound's length: the size readout, the scroll
    // position back at the start, the selection gone.
    void AfterLengthChange();

    CMireloDoc& m_doc;
    CFrameReports& m_frame;
    CViewWindow* m_pWindow = nullptr;
    CClipboard* m_pClipboard = nullptr;
    CPrintFramework* m_pPrintFramework = nullptr;
    CProfile* m_pLayoutProfile = nullptr;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_printedRange;
    // The job's dialog chose the whole sound over a selection.
    bool m_bPrintWholeSound = false;
    // The overview's min/max summary, and while an edit runs the bytes it leaves unchanged.
    CWaveSummary m_summary;
    std::uint32_t m_dwUnchangedBytes = 0;

    bool m_bSelectionInFrames = false;
    std::uint64_t m_ullSelAnchorFrame = 0;
    std::uint64_t m_ullSelEndFrame = 0;
    // Whether the pointer went elsewhere since the press: then the release sets no cursor.
    bool m_bMovedSincePress = false;
    int m_nPressX = 0;

    // The playback position: shown from a successful record or play until the device ends or
    // is stopped. The line is inverted, so drawing it twice at one frame removes it.
    void StartPositionTracking(std::uint32_t dwStartByte);
    void StopPositionTracking();
    // The line at nFrame in the detail pane, and with bWithOverview in the overview too.
    void InvertPositionLine(CDC& dc, std::int64_t llFrame, bool bWithOverview);
    // The detail pane's column that shows nFrame, or none when the pane does not show it.
    std::optional<int> DetailColumnOf(std::int64_t llFrame);
    // Plays the byte range (the whole sound for a length of 0) and tracks the position; with
    // bFollow the detail pane turns a page whenever the line leaves it. False when the device
    // holds a block or does not open (said to the user).
    bool StartPlayback(std::uint32_t dwStart, std::uint32_t dwLength, bool bFollow);
    // Scrolls the detail pane so that it starts at nFrame (or shows the sound's end) and draws
    // it, the strip and a band in it again.
    void TurnDetailPage(CDC& dc, std::int64_t llFrame);
    // While the document reads in the background (MireloViewLoading.cpp): the timer repaints
    // what has come in and, on a long read, the progress.
    void BeginLoadDisplay();
    bool PollLoading();
    struct CPlace {
        int nFirstFrame = 0;
        int nAnchorX = 0;
        int nCurrentX = 0;
        int nSelPane = 0;
        std::optional<std::uint64_t> nCursorFrame;
        int nZoomLevel = 0;
        bool bSelectionInFrames = false;
        std::uint64_t ullSelAnchorFrame = 0;
        std::uint64_t ullSelEndFrame = 0;
    };
    std::optional<CPlace> m_placeBeforeLoad;
    bool m_bLoadTimer = false;
    int m_nLoadTicks = 0;

    std::uint32_t m_dwTrackStart = 0;
    bool m_bTracking = false;
    bool m_bFollowLine = false;
    // The frame at which the line is drawn, or -1.
    std::int64_t m_llLineFrame = -1;
};

} // namespace mirelo
