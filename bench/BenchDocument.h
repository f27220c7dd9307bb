// What the view and print benchmarks build a document from: a main frame's display and message
// box that show nothing, and a document whose sound is a block in memory (a busy 16-bit
// waveform, so that every step draws a sloped line), so that no 635 MB file is needed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/MireloDoc.h"
#include "platform/FrameDisplay.h"
#include "platform/MessageBox.h"

namespace mirelo::bench {

class CNullBox : public CMessageBox {
public:
    void Show(const std::string&, EIcon) override {}
    EAnswer AskYesNoCancel(const std::string&) override { return EAnswer::No; }
};

// The record panel reads 60 seconds and the first entry of every list.
class CNullDisplay : public CFrameDisplay {
public:
    std::string GetFieldText(int) override { return "60"; }
    int GetListSelection(int) override { return 0; }
    void SetFieldText(int, const std::string&) override {}
    void SetPaneText(int, const std::string&) override {}
    CMessageBox& GetMessageBox() override { return m_box; }
    CNullBox m_box;
};

class CMemoryDoc : public CMireloDoc {
public:
    CMemoryDoc(CFrameReports& frame, CMessageBox& box, CSnapshotDir& dir, std::uint32_t dwBytes)
        : CMireloDoc(frame, box, nullptr, dir), m_aSamples(dwBytes) {
        for (std::uint32_t i = 0; i < dwBytes / 2; ++i) {
            std::int16_t s = static_cast<std::int16_t>((i * 7919u) % 65536u - 32768);
            std::memcpy(&m_aSamples[2 * static_cast<std::size_t>(i)], &s, 2);
        }
    }
    std::uint32_t GetDataSize() const override {
        return static_cast<std::uint32_t>(m_aSamples.size());
    }
    std::uint8_t* LockData() override { return m_aSamples.data(); }
    void UnlockData() override {}
    bool HasData() const override { return true; }

private:
    std::vector<std::uint8_t> m_aSamples;
};

} // namespace mirelo::bench
