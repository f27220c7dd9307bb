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
        std::uint8_t byLo, byHi;
        int nValue;
    } aCases16[] = {
        {0x00, 0x00, 0},      {0x01, 0x00, 1},      {0xFF, 0xFF, -1},      {0xFF, 0x7F, 32767},
        {0x00, 0x80, -32768}, {0x34, 0x12, 0x1234}, {0xCC, 0xED, -0x1234},
    };
    for (const CCase16& c : aCases16) {
        const std::uint8_t aBytes[2] = {c.byLo, c.byHi};
        EXPECT_EQ(DecodeSample16(aBytes), c.nValue) << c.nValue;
        EXPECT_EQ(DecodeSample(aBytes, 16), c.nValue) << c.nValue;
        std::uint8_t aOut[2] = {0x55, 0x55};
        EncodeSample16(aOut, c.nValue);
        EXPECT_EQ(aOut[0], c.byLo) << c.nValue;
        EXPECT_EQ(aOut[1], c.byHi) << c.nValue;
    }
    struct CCase8 {
        std::uint8_t by;
        int nValue;
    } aCases8[] = {{0x80, 0}, {0x00, -128}, {0xFF, 127}, {0x7F, -1}, {0x81, 1}};
    for (const CCase8& c : aCases8) {
        EXPECT_EQ(DecodeSample8(&c.by), c.nValue) << c.nValue;
        EXPECT_EQ(DecodeSample(&c.by, 8), c.nValue) << c.nValue;
        std::uint8_t byOut = 0x55;
        EncodeSample8(&byOut, c.nValue);
        EXPECT_EQ(byOut, c.by) << c.nValue;
    }
}

// Header fields sit at any offset, and a size near 4 GiB keeps its top bit unsigned.
TEST(ByteOrder, FieldsReadAndWriteAtOddOffsets) {
    const std::uint8_t aBytes[] = {0xAA, 0x78, 0x56, 0x34, 0xF2, 0xFE, 0xFF, 0xBB};
    EXPECT_EQ(ReadLe32(aBytes + 1), 0xF2345678u);
    EXPECT_EQ(ReadLe16(aBytes + 5), 0xFFFEu);
    EXPECT_EQ(ReadLe16(aBytes + 1), 0x5678u);

    std::uint8_t aOut[8] = {0xAA, 0, 0, 0, 0, 0, 0, 0xBB};
    WriteLe32(aOut + 1, 0xF2345678u);
    WriteLe16(aOut + 5, 0xFFFEu);
    EXPECT_TRUE(std::equal(std::begin(aOut) + 1, std::end(aOut) - 1, std::begin(aBytes) + 1));
    EXPECT_EQ(aOut[0], 0xAA);
    EXPECT_EQ(aOut[7], 0xBB);
}

} // namespace
} // namespace mirelo
