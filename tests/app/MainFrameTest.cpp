/*
 * Checks how the main frame turns numbers into the texts of its panel and status bar, and how it
 * reads the record settings back, with a fake display in place of a window. The frame writes into
 * the display's maps, keyed by control ID, and the tests look the texts up there. The format last
 * given to ShowFormat stays in the frame, and ShowDataSize works out the duration from it, so the
 * order of these calls matters. GetRecordSettings goes the other way, from the display's fields
 * and list positions into the frame, and a refused entry leaves the frame as it was.
 */
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "support/FakeFrame.h"

namespace mirelo {
namespace {

// The display is declared before the frame because members are built in order and the frame is
// constructed with it. googletest makes a new fixture for each test, so no format carries over.
struct MainFrameTest : ::testing::Test {
    test::CFakeFrameDisplay display;
    CMainFrame frame{display};
};

TEST_F(MainFrameTest, StartsAt22050MonoSixteenBitsSixtySeconds) {
    EXPECT_EQ(frame.GetSamplesPerSec(), 22050u);
    EXPECT_EQ(frame.GetChannels(), 1u);
    EXPECT_EQ(frame.GetBitsPerSample(), 16u);
    EXPECT_EQ(frame.GetRecordSeconds(), 60);
}

TEST_F(MainFrameTest, ShowDataSizeInBytesAndMilliseconds) {
    // No format was shown yet, so the starting one counts: 22050 Hz mono at 2 bytes is 44100 bytes
    // a second, hence 1000 ms.
    frame.ShowDataSize(44100);
    EXPECT_EQ(display.m_fields[IDC_DATA_BYTES], "44100");
    EXPECT_EQ(display.m_fields[IDC_DATA_MILLISECONDS], "1000");
    frame.ShowFormat(44100, 2, 16);
    // 44100 Hz times 4 bytes a frame is 176400 bytes a second, and 10584000 / 176400 is 60
    // seconds.
    frame.ShowDataSize(10584000);
    EXPECT_EQ(display.m_fields[IDC_DATA_BYTES], "10584000");
    EXPECT_EQ(display.m_fields[IDC_DATA_MILLISECONDS], "60000");
    // 4294967295 bytes at 8000 Hz 8-bit mono: the product needs 64 bits.
    frame.ShowFormat(8000, 1, 8);
    frame.ShowDataSize(4294967295u);
    EXPECT_EQ(display.m_fields[IDC_DATA_BYTES], "4294967295");
    // The exact result is 536870911.875; the fraction is dropped, not rounded.
    EXPECT_EQ(display.m_fields[IDC_DATA_MILLISECONDS], "536870911");
}

TEST_F(MainFrameTest, ShowFormatKeepsRatesAbove16Bits) {
    // 96000 is the case that matters: it exceeds 65535, so a 16-bit variable on the way would turn
    // it into 30464.
    struct CCase {
        std::uint32_t dwRate;
        unsigned nChannels, uBits;
        const char *pszChannels, *pszBits, *pszRate;
    } aCases[] = {
        {11025, 1, 8, "Mono", "8 Bits", "11025 Hz"},
        {44100, 2, 16, "Stereo", "16 Bits", "44100 Hz"},
        {96000, 2, 16, "Stereo", "16 Bits", "96000 Hz"},
    };
    for (const CCase& c : aCases) {
        EXPECT_TRUE(frame.ShowFormat(c.dwRate, c.nChannels, c.uBits));
        EXPECT_EQ(display.m_fields[IDC_FORMAT_CHANNELS], c.pszChannels);
        EXPECT_EQ(display.m_fields[IDC_FORMAT_BITS], c.pszBits);
        EXPECT_EQ(display.m_fields[IDC_FORMAT_RATE], c.pszRate);
        EXPECT_EQ(frame.GetSamplesPerSec(), c.dwRate);
        EXPECT_EQ(frame.GetChannels(), c.nChannels);
        EXPECT_EQ(frame.GetBitsPerSample(), c.uBits);
    }
}

TEST_F(MainFrameTest, ShowTimeAndFrequency) {
    // The time's unit follows the value before rounding: 999.9996 is below 1000 and stays in mS,
    // though it prints as 1000.000. Frequencies have three decimals in the smaller cases and one
    // at 1000 Hz. A time of zero empties both panes, even with a frequency of 5.
    struct CCase {
        double dMs, dHz;
        const char *pszTime, *pszFrequency;
    } aCases[] = {
        {12.5, 80.0, "12.500mS", "80.000Hz"},
        {2500.0, 0.4, "2.500S", "0.400Hz"},
        {1.0, 1000.0, "1.000mS", "1000.0Hz"},
        {999.9996, 99.9996, "1000.000mS", "100.000Hz"},
        {0.0, 5.0, "", ""},
    };
    for (const CCase& c : aCases) {
        // Old text is put in first, since an untouched map entry would be empty and the last case
        // would pass without anything being cleared.
        display.m_panes[ID_INDICATOR_TIME] = "old";
        display.m_panes[ID_INDICATOR_FREQUENCY] = "old";
        frame.ShowTimeAndFrequency(c.dMs, c.dHz);
        EXPECT_EQ(display.m_panes[ID_INDICATOR_TIME], c.pszTime) << c.dMs;
        EXPECT_EQ(display.m_panes[ID_INDICATOR_FREQUENCY], c.pszFrequency) << c.dHz;
    }
}

TEST_F(MainFrameTest, RecordSettings) {
    struct CCase {
        const char* pszSeconds;
        int nRate, nChannels, nBits; // list positions
        const char* pszMessage;      // nullptr: accepted
    } aCases[] = {
        {"", 0, 0, 0, "録音時間を数値で入力してください。"},
        {"abc", 0, 0, 0, "録音時間を数値で入力してください。"},
        {"0", 0, 0, 0, "０は無効です。"},
        {"-5", 0, 0, 0, "録音時間が長すぎます。"},
        // 44100 Hz stereo 16 bits: 176400 bytes a second; 24347 s is 4294810800 bytes, one more
        // second no longer fits in 32 bits.
        {"24348", 5, 1, 1, "録音時間が長すぎます。"},
        {"24347", 5, 1, 1, nullptr},
        {"5", 0, 1, 0, nullptr},
    };
    for (const CCase& c : aCases) {
        // Each case gets its own display and frame, so the checks for a refused entry can compare
        // with the starting values.
        test::CFakeFrameDisplay d;
        CMainFrame f(d);
        d.m_fields[IDC_RECORD_SECONDS] = c.pszSeconds;
        d.m_lists[IDC_RECORD_RATE] = c.nRate;
        d.m_lists[IDC_RECORD_CHANNELS] = c.nChannels;
        d.m_lists[IDC_RECORD_BITS] = c.nBits;
        bool bOk = f.GetRecordSettings();
        if (c.pszMessage != nullptr) {
            EXPECT_FALSE(bOk) << c.pszSeconds;
            ASSERT_EQ(d.m_messageBox.m_aShown.size(), 1u);
            EXPECT_EQ(d.m_messageBox.m_aShown[0].strText, c.pszMessage);
            EXPECT_EQ(f.GetRecordSeconds(), 60) << "nothing changes";
            EXPECT_EQ(f.GetSamplesPerSec(), 22050u);
            EXPECT_EQ(f.GetChannels(), 1u);
            EXPECT_EQ(f.GetBitsPerSample(), 16u);
        } else {
            EXPECT_TRUE(bOk) << c.pszSeconds;
            EXPECT_TRUE(d.m_messageBox.m_aShown.empty());
        }
    }
    // The loop checks only that good entries are accepted; here the values taken over are checked.
    // Position 0 of the rates is 8000 Hz, position 1 of the channels is stereo and position 0 of
    // the bits is 8.
    test::CFakeFrameDisplay d;
    CMainFrame f(d);
    d.m_fields[IDC_RECORD_SECONDS] = "5";
    d.m_lists[IDC_RECORD_RATE] = 0;
    d.m_lists[IDC_RECORD_CHANNELS] = 1;
    d.m_lists[IDC_RECORD_BITS] = 0;
    ASSERT_TRUE(f.GetRecordSettings());
    EXPECT_EQ(f.GetRecordSeconds(), 5);
    EXPECT_EQ(f.GetSamplesPerSec(), 8000u);
    EXPECT_EQ(f.GetChannels(), 2u);
    EXPECT_EQ(f.GetBitsPerSample(), 8u);
}

} // namespace
} // namespace mirelo
