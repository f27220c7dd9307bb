// What a screen reader hears of the view, worked out by hand from frames and rates.

#include <gtest/gtest.h>

#include "view/ViewAccessText.h"

namespace mirelo {
namespace {

TEST(ViewAccessText, TheValueTellsTheSelectionOrTheCursorAndTheZoom) {
    struct CCase {
        CViewAccessFacts facts;
        const char* pszValue;
        double dSeconds;
        double dLength;
    };
    const CCase aCases[] = {
        // No sound: no rate, or no frames.
        {{0, 8000, 0, 0, 0, 0}, "サウンドなし", 0.0, 0.0},
        {{8000, 0, 0, 0, 0, 0}, "サウンドなし", 0.0, 0.0},
        // Nothing selected: the cursor, at frame 0 before any click.
        {{8000, 8000, 0, 0, 0, 0}, "カーソル 0.000 秒、ズーム レベル 0", 0.0, 1.0},
        {{1000, 20000, 0, 0, 12345, 3}, "カーソル 12.345 秒、ズーム レベル 3", 12.345, 20.0},
        // A selection, whatever the cursor: frames 80 to 280 at 8000 Hz.
        {{8000, 16000, 80, 200, 5000, 0},
         "選択範囲 0.010 秒から 0.025 秒間、ズーム レベル 0",
         0.01,
         2.0},
        // One minute in, half a second long, in an hour of CD sound at level 12.
        {{44100, 44100ull * 3600, 44100ull * 60, 22050, 0, 12},
         "選択範囲 60.000 秒から 0.500 秒間、ズーム レベル 12",
         60.0,
         3600.0},
        // Rounded to the millisecond: 1 frame at 3 Hz.
        {{3, 30, 1, 2, 0, 1}, "選択範囲 0.333 秒から 0.667 秒間、ズーム レベル 1", 1.0 / 3, 10.0},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszValue);
        const CViewAccessText text = MakeViewAccessText(c.facts);
        EXPECT_EQ(text.strName, "波形");
        EXPECT_EQ(text.strValue, c.pszValue);
        EXPECT_DOUBLE_EQ(text.dSeconds, c.dSeconds);
        EXPECT_DOUBLE_EQ(text.dLengthSeconds, c.dLength);
    }
}

} // namespace
} // namespace mirelo
