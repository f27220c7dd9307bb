// Feeds outside bytes to the document's WAV reader, as a file, the way the editor opens one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "app/MainFrame.h"
#include "document/MireloDoc.h"
#include "platform/SnapshotDir.h"
#include "support/FakeFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    int fd = memfd_create("wav", 0);
    if (fd < 0) {
        return 0;
    }
    if (write(fd, pData, nSize) != static_cast<ssize_t>(nSize)) {
        close(fd);
        return 0;
    }
    std::string strPath = "/proc/self/fd/" + std::to_string(fd);

    mirelo::test::CFakeFrameDisplay display;
    mirelo::CMainFrame frame(display);
    mirelo::test::CRecordingMessageBox box;
    mirelo::CSnapshotDir snapshot("/nonexistent/mirelo-fuzz");
    mirelo::CMireloDoc doc(frame, box, nullptr, snapshot);
    if (doc.ReadWave(strPath)) {
        // A sound that was accepted is whole: every byte of it can be read.
        const std::uint8_t* p = doc.LockData();
        volatile std::uint8_t sum = 0;
        for (std::uint32_t i = 0; i < doc.GetDataSize(); ++i) {
            sum = static_cast<std::uint8_t>(sum + p[i]);
        }
        doc.UnlockData();
        if (doc.GetWave().GetFrameCount() == 0 && doc.GetDataSize() >= 4) {
            __builtin_trap();
        }
    }
    close(fd);
    return 0;
}
