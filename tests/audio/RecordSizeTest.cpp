#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "audio/RecordSize.h"

namespace mirelo {
namespace {

TEST(RecordSize, SecondsTimesTheBytesOfASecondWhileItFits32Bits) {
    struct CCase {
        std::int64_t llSeconds;
        std::uint32_t dwRate;
        unsigned nChannels, uBits;
        std::optional<std::uint32_t> dwBytes;
    };
    const CCase aCases[] = {
        {2, 11025, 1, 8, 22050u},
        {2, 44100, 2, 16, 352800u},
        // 176400 bytes a second: 24347 s is 4294810800 bytes, one second more is 4294987200.
        {24347, 44100, 2, 16, 4294810800u},
        {24348, 44100, 2, 16, std::nullopt},
        // Its 32-bit bit count once wrapped to a block of 90688 bytes.
        {3044, 44100, 2, 16, 536961600u},
        // 8000 bytes a second: 536870 s is 4294960000 bytes.
        {536870, 8000, 1, 8, 4294960000u},
        {536871, 8000, 1, 8, std::nullopt},
        {0, 8000, 1, 8, std::nullopt},
        {-1, 8000, 1, 8, std::nullopt},
        {std::numeric_limits<std::int64_t>::max(), 8000, 1, 8, std::nullopt},
        {std::numeric_limits<std::int64_t>::min(), 8000, 1, 8, std::nullopt},
        {1, 0, 1, 8, std::nullopt},
        {1, 8000, 0, 8, std::nullopt},
        {1, 0xffffffffu, 0xffff, 0xffff, std::nullopt},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(std::to_string(c.llSeconds) + " s at " + std::to_string(c.dwRate) + " Hz, " +
                     std::to_string(c.nChannels) + " x " + std::to_string(c.uBits) + " bits");
        EXPECT_EQ(RecordBytes(c.llSeconds, c.dwRate, c.nChannels, c.uBits), c.dwBytes);
    }
}

} // namespace
} // namespace mirelo
