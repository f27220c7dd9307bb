#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/ByteOrder.h"

namespace mirelo {
namespace {

// The values at the edges of each encoding, where a sign or an offset goes wrong first; the
// bytes are those a WAV file holds for them.
TEST(ByteOrder, SamplesDecodeAndEncodeAtTheirEdges) {
    struct CCase16 {
        std::uint8_t lo, hi;
        int nValue;
    } cases16[] = {
        {0x00, 0x00, 0},      {0x01, 0x00, 1},      {0xFF, 0xFF, -1},      {0xFF, 0x7F, 32767},
        {0x00, 0x80, -32768}, {0x34, 0x12, 0x1234}, {0xCC, 0xED, -0x1234},
    };
    for (const CCase16& c : cases16) {
        const std::uint8_t bytes[2] = {c.lo, c.hi};
        EXPECT_EQ(DecodeSample16(bytes), c.nValue) << c.nValue;
        EXPECT_EQ(DecodeSample(bytes, 16), c.nValue) << c.nValue;
        std::uint8_t out[2] = {0x55, 0x55};
        EncodeSample16(out, c.nValue);
        EXPECT_EQ(out[0], c.lo) << c.nValue;
        EXPECT_EQ(out[1], c.hi) << c.nValue;
    }
    struct CCase8 {
        std::uint8_t by;
        int nValue;
    } cases8[] = {{0x80, 0}, {0x00, -128}, {0xFF, 127}, {0x7F, -1}, {0x81, 1}};
    for (const CCase8& c : cases8) {
        EXPECT_EQ(DecodeSample8(&c.by), c.nValue) << c.nValue;
        EXPECT_EQ(DecodeSample(&c.by, 8), c.nValue) << c.nValue;
        std::uint8_t out = 0x55;
        EncodeSample8(&out, c.nValue);
        EXPECT_EQ(out, c.by) << c.nValue;
    }
}

// Header fields sit at any offset, and a size near 4 GiB keeps its top bit unsigned.
TEST(ByteOrder, FieldsReadAndWriteAtOddOffsets) {
    const std::uint8_t bytes[] = {0xAA, 0x78, 0x56, 0x34, 0xF2, 0xFE, 0xFF, 0xBB};
    EXPECT_EQ(ReadLe32(bytes + 1), 0xF2345678u);
    EXPECT_EQ(ReadLe16(bytes + 5), 0xFFFEu);
    EXPECT_EQ(ReadLe16(bytes + 1), 0x5678u);

    std::uint8_t out[8] = {0xAA, 0, 0, 0, 0, 0, 0, 0xBB};
    WriteLe32(out + 1, 0xF2345678u);
    WriteLe16(out + 5, 0xFFFEu);
    EXPECT_TRUE(std::equal(std::begin(out) + 1, std::end(out) - 1, std::begin(bytes) + 1));
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(out[7], 0xBB);
}

} // namespace
} // namespace mirelo
