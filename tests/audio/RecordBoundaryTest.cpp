// The longest recordings the record panel accepts, against the fake devices: every block here
// is close to 4 GiB and is never written, so it costs address space only.

#include <gtest/gtest.h>

#include "platform/WaveMessageQueue.h"
#include "support/DocFixture.h"
#include "support/FakeWaveSystem.h"
#include "support/MemoryProfile.h"

// The address sanitizer would poison and unpoison half a gigabyte of shadow memory for each
// of these blocks (seconds apiece); nothing here reads or writes them.
extern "C" const char* __asan_default_options() {
    return "poison_heap=0";
}

namespace mirelo {
namespace {

// Every format of the record panel at the edge of what one recording can hold: the largest
// length whose size fits 32 bits records into a block of exactly that size and hands the
// device that same length; one second more is refused before any device is touched.
TEST(RecordBoundary, TheLongestRecordingOfEveryFormatFitsItsBlockAndOneSecondMoreIsRefused) {
    test::CMemoryProfile profile;
    CWaveMessageQueue window;
    for (int nRate = 0; nRate < 6; ++nRate) {
        for (int nChannels = 0; nChannels < 2; ++nChannels) {
            for (int nBits = 0; nBits < 2; ++nBits) {
                std::uint64_t ullBytesPerSec = static_cast<std::uint64_t>(kRecordRates[nRate]) *
                                               kRecordChannels[nChannels] * kRecordBits[nBits] / 8;
                std::uint64_t ullLongest = 0xffffffffull / ullBytesPerSec;
                std::uint64_t ullBytes = ullLongest * ullBytesPerSec;
                SCOPED_TRACE(std::to_string(kRecordRates[nRate]) + " Hz, " +
                             std::to_string(kRecordChannels[nChannels]) + " channel(s), " +
                             std::to_string(kRecordBits[nBits]) + " bits, " +
                             std::to_string(ullLongest) + " s");
                ASSERT_GT(ullBytes + ullBytesPerSec, 0xffffffffull);
                test::CFakeWaveSystem devices;
                test::CDocFixture fx;
                fx.doc.AttachDevices(&devices, &profile);
                fx.display.m_fields[IDC_RECORD_SECONDS] = std::to_string(ullLongest);
                fx.display.m_lists[IDC_RECORD_RATE] = nRate;
                fx.display.m_lists[IDC_RECORD_CHANNELS] = nChannels;
                fx.display.m_lists[IDC_RECORD_BITS] = nBits;
                ASSERT_EQ(fx.doc.StartRecord(&window), 0);
                const CMemoryBlock& block = fx.doc.GetWave().GetBlock();
                EXPECT_EQ(block.GetSize(), ullBytes);
                EXPECT_EQ(devices.m_lastQueued.dwBufferLength, ullBytes);
                EXPECT_EQ(fx.doc.GetWave().GetWaveHdr().dwBufferLength, ullBytes);
                ASSERT_EQ(fx.doc.StopRecord(), 0);
                fx.doc.CloseRecord();

                devices.m_aLog.clear();
                fx.display.m_fields[IDC_RECORD_SECONDS] = std::to_string(ullLongest + 1);
                EXPECT_NE(fx.doc.StartRecord(&window), 0);
                fx.doc.CloseRecord();
                ASSERT_EQ(fx.display.m_messageBox.m_aShown.size(), 1u);
                EXPECT_EQ(fx.display.m_messageBox.m_aShown[0].strText, "録音時間が長すぎます。");
                EXPECT_TRUE(devices.m_aLog.empty());
            }
        }
    }
}

} // namespace
} // namespace mirelo
