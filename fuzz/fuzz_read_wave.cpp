// Feeds outside bytes to the document's WAV reader, as a file, the way the editor opens one.

#include <cstddef>
#include <cstdint>
#include <string>

#include "MemoryFile.h"

#include "app/MainFrame.h"
#include "document/MireloDoc.h"
#include "platform/RiffFile.h"
#include "platform/SnapshotDir.h"
#include "res/ResourceModule.h"
#include "support/FakeFrame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t iSize) {
    mirelo::fuzz::CMemoryFile file(pData, iSize);
    if (!file.IsOpen()) {
        return 0;
    }
    std::string strPath = file.GetPath();
    // The input is a regular file, only in memory: were it refused as a file, no input would
    // reach the chunk walk.
    {
        mirelo::CRiffFile probe;
        if (!probe.Open(strPath, mirelo::CRiffFile::EMode::Read)) {
            __builtin_trap();
        }
    }

    mirelo::test::CFakeFrameDisplay display;
    mirelo::CMainFrame frame(display);
    mirelo::test::CRecordingMessageBox box;
    mirelo::CSnapshotDir snapshot("/nonexistent/mirelo-fuzz");
    mirelo::CMireloDoc doc(frame, box, nullptr, snapshot);
    bool bRead = doc.ReadWave(strPath);
    if (bRead) {
        // A sound that was accepted is whole: every byte of it can be read.
        const std::uint8_t* p = doc.LockData();
        volatile std::uint8_t bySum = 0;
        for (std::uint32_t i = 0; i < doc.GetDataSize(); ++i) {
            bySum = static_cast<std::uint8_t>(bySum + p[i]);
        }
        doc.UnlockData();
        if (doc.GetWave().GetFrameCount() == 0 && doc.GetDataSize() >= 4) {
            __builtin_trap();
        }
        // The chunks kept, however laid out, are walked within their bytes.
        mirelo::CWaveChunks chunks = doc.GetWave().GetChunks();
        chunks.DeleteFrames(1, 2, 3);
        volatile std::size_t iPoints = chunks.GetCuePoints().size();
        (void)iPoints;
    }
    return 0;
}
