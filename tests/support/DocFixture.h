// A document with everything it talks to: a main frame on a fake display, a recording message
// box, and a snapshot folder of its own in a temporary folder.
#pragma once

#include <memory>

#include "app/MainFrame.h"
#include "document/MireloDoc.h"
#include "platform/SnapshotDir.h"
#include "support/FakeFrame.h"
#include "support/WavGen.h"

namespace mirelo::test {

class CCountingView : public CView {
public:
    void OnUpdate() override { ++m_nUpdates; }
    int m_nUpdates = 0;
};

struct CDocFixture {
    explicit CDocFixture(CDialogHost* pHost = nullptr)
        : snapshot(dir.Path() + "/state"), doc(frame, box, pHost, snapshot) {
        doc.AddView(&view);
        doc.OnNewDocument();
    }

    // Writes a WAV file into the temporary folder and opens it; the messages are cleared.
    bool OpenBytes(const Bytes& bytes, const std::string& strName = "in.wav") {
        WriteFile(dir.File(strName), bytes);
        bool bOk = doc.OpenDocumentFile(dir.File(strName));
        return bOk;
    }

    Bytes Data() {
        std::uint8_t* p = doc.LockData();
        Bytes b(p, p + doc.GetDataSize());
        doc.UnlockData();
        return b;
    }

    std::string UndoPath() {
        std::string s;
        doc.GetUndoPath(s);
        return s;
    }

    CTempDir dir;
    CFakeFrameDisplay display;
    CMainFrame frame{display};
    CRecordingMessageBox box;
    CSnapshotDir snapshot;
    CMireloDoc doc;
    CCountingView view;
};

} // namespace mirelo::test
