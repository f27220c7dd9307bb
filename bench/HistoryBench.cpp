// The cost of the history and the recovery state on a 10- and a 60-minute sound (44,100 Hz,
// 16-bit stereo), side by side with `cp` and `sync` of the same WAV file in the same run:
//   - the window's time of a change (a reverse of one frame, so that the change itself costs
//     nothing): the state before it written as a file;
//   - the recovery thread's time from the change's end until its recovery state is on disk;
//   - the longest the window's thread waits while that recovery write runs (a loop that posts
//     the recovery state again and asks the history what it can do, as the update handlers do).
// Usage: history_bench [FOLDER]  (default: $TMPDIR or /tmp). Needs twice the sound free there.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchDocument.h"
#include "app/MainFrame.h"
#include "platform/SnapshotDir.h"

namespace {

using namespace mirelo;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void WriteWave(const std::string& strPath, std::uint32_t dwBytes) {
    std::ofstream out(strPath, std::ios::binary);
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>(v >> (8 * i)));
        }
    };
    out.write("RIFF", 4);
    le32(dwBytes + 36);
    out.write("WAVEfmt ", 8);
    le32(16);
    const unsigned char aFmt[16] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0};
    out.write(reinterpret_cast<const char*>(aFmt), 16);
    out.write("data", 4);
    le32(dwBytes);
    std::vector<char> aChunk(1 << 20);
    for (std::size_t i = 0; i < aChunk.size(); ++i) {
        aChunk[i] = static_cast<char>((i * 7919u) >> 3);
    }
    for (std::uint32_t dwDone = 0; dwDone < dwBytes;) {
        std::uint32_t n =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(aChunk.size()), dwBytes - dwDone);
        out.write(aChunk.data(), n);
        dwDone += n;
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* pszTmp = std::getenv("TMPDIR");
    const std::string strBase = argc > 1 ? argv[1] : (pszTmp != nullptr ? pszTmp : "/tmp");
    const std::string strDir = strBase + "/mirelo-history-bench";
    std::filesystem::remove_all(strDir);
    std::filesystem::create_directories(strDir);
    std::printf("| sound | cp + sync | change (window) | ratio | recovery durable (thread) | "
                "ratio | longest window wait during it |\n|---|---|---|---|---|---|---|\n");
    for (int nMinutes : {10, 60}) {
        const std::uint32_t dwBytes = static_cast<std::uint32_t>(nMinutes) * 60u * 44100u * 4u;
        const std::string strWav = strDir + "/sound.wav";
        WriteWave(strWav, dwBytes);
        std::system("sync");

        Clock::time_point t0 = Clock::now();
        std::system(("cp " + strWav + " " + strDir + "/copy.wav && sync").c_str());
        const double dCopy = Seconds(t0, Clock::now());
        std::filesystem::remove(strDir + "/copy.wav");

        bench::CNullDisplay display;
        CMainFrame frame(display);
        bench::CNullBox box;
        CSnapshotDir snap(strDir + "/state");
        CMireloDoc doc(frame, box, nullptr, snap);
        if (!doc.OpenDocumentFile(strWav)) {
            std::fprintf(stderr, "cannot open %s\n", strWav.c_str());
            return 1;
        }
        std::system("sync");
        t0 = Clock::now();
        doc.DoReverse(0, 8);
        Clock::time_point t1 = Clock::now();
        doc.WaitForRecovery();
        Clock::time_point t2 = Clock::now();
        // A second change, and the window goes on while its recovery state is written: each
        // step as short as the update handlers', with the recovery state posted anew now and
        // then as a change posts it.
        doc.DoReverse(8, 8);
        std::atomic<bool> bDone{false};
        std::thread waiter([&] {
            doc.WaitForRecovery();
            bDone = true;
        });
        double dLongest = 0;
        for (int i = 0; !bDone; ++i) {
            Clock::time_point a = Clock::now();
            if (i % 100 == 0) {
                doc.SetModifiedFlag(true);
            }
            (void)doc.CanUndo();
            (void)doc.CanRedo();
            dLongest = std::max(dLongest, Seconds(a, Clock::now()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waiter.join();
        const double dChange = Seconds(t0, t1);
        const double dDurable = Seconds(t1, t2);
        std::printf("| %d min (%u bytes) | %.3f s | %.3f s | %.2f | %.3f s | %.2f | %.3f ms |\n",
                    nMinutes, dwBytes, dCopy, dChange, dChange / dCopy, dDurable, dDurable / dCopy,
                    dLongest * 1000);
    }
    std::filesystem::remove_all(strDir);
    return 0;
}
