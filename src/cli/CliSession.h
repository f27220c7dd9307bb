// One document opened from the command line, with the same main frame, snapshot and messages
// as in the editor: the frame's readouts are kept in memory and every message the document
// shows is printed on stderr.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/MainFrame.h"
#include "document/MireloDoc.h"
#include "platform/Dialog.h"
#include "platform/FrameDisplay.h"
#include "platform/SnapshotDir.h"

namespace mirelo::cli {

class CStderrMessageBox : public CMessageBox {
public:
    void Show(const std::string& strText, EIcon eIcon) override;
    EAnswer AskYesNoCancel(const std::string& strText) override;
    int GetShownCount() const { return m_nShown; }
    // While held, a message shown is kept for the caller instead of printed: a check whose
    // refusal is bad usage reports it with the option's name.
    void HoldMessages(bool bHold) { m_bHold = bHold; }
    std::string TakeHeld() { return std::exchange(m_strHeld, {}); }

private:
    int m_nShown = 0;
    bool m_bHold = false;
    std::string m_strHeld;
};

// The record panel and status bar of the command line: fields set by the options of a command,
// readouts kept for printing.
class CCliFrameDisplay : public CFrameDisplay {
public:
    std::string GetFieldText(int nID) override;
    int GetListSelection(int nID) override;
    void SetFieldText(int nID, const std::string& strText) override;
    void SetPaneText(int nPaneID, const std::string& strText) override;
    CMessageBox& GetMessageBox() override { return m_messageBox; }

    void SetListSelection(int nID, int nIndex) { m_lists[nID] = nIndex; }
    CStderrMessageBox& GetStderrBox() { return m_messageBox; }

private:
    std::map<int, std::string> m_fields;
    std::map<int, int> m_lists;
    CStderrMessageBox m_messageBox;
};

// Once called (by the parse of --convert), an open may convert a source of more than 16 bits,
// of float or of a lossy encoding to 16 bits; until then it refuses such a source, naming its
// format and the flag.
void AllowConversion();

class CCliSession {
public:
    explicit CCliSession(CDialogHost* pDialogHost = nullptr);

    // Opens a file as the editor's File Open does; false after the message was printed.
    bool Open(const std::string& strPath);
    // Saves as the editor's Save As does; false after the message was printed.
    bool Save(const std::string& strPath);

    // Turns --frames START:COUNT into the document's byte range; no text selects nothing
    // (dwLength 0: the whole sound). False, with strWhy, for a malformed text, a COUNT of 0 or
    // a range outside the sound.
    bool ByteRange(const std::optional<std::string>& frames, std::uint32_t& dwStart,
                   std::uint32_t& dwLength, std::string& strWhy) const;

    CMireloDoc& Doc() { return m_doc; }
    CMainFrame& Frame() { return m_frame; }
    CCliFrameDisplay& Display() { return m_display; }

private:
    CCliFrameDisplay m_display;
    CMainFrame m_frame;
    CSnapshotDir m_snapshotDir;
    CMireloDoc m_doc;
};

} // namespace mirelo::cli
