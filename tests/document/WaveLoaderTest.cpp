// The summary the reading threads build piece by piece: for every format and for lengths
// around the pieces' boundaries (and a last frame cut short), the extremes of any range are
// those of a summary built from the whole sound at once, and those of the frames themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "document/WaveLoader.h"
#include "document/WaveSummary.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// The loader's pieces.
constexpr std::uint64_t kPiece = 8 * kMiB;

// Small values with rare spikes, so that the extremes of a block sit at particular frames.
Bytes SpikyBytes(std::size_t nBytes, unsigned nBits, std::uint32_t nSeed) {
    Bytes out(nBytes);
    std::uint32_t nState = nSeed;
    auto next = [&nState] {
        nState = nState * 1103515245u + 12345u;
        return nState >> 8;
    };
    for (std::size_t i = 0; i + nBits / 8 <= nBytes; i += nBits / 8) {
        const bool bSpike = next() % 4099 == 0;
        if (nBits == 8) {
            out[i] = static_cast<std::uint8_t>(bSpike ? next() % 256 : 120 + next() % 17);
        } else {
            const int v = bSpike ? static_cast<int>(next() % 65536) - 32768
                                 : static_cast<int>(next() % 201) - 100;
            out[i] = static_cast<std::uint8_t>(v & 0xFF);
            out[i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        }
    }
    return out;
}

// The extremes of frames [nFirst, nEnd) by looking at each.
void PlainExtremes(const Bytes& data, unsigned nBits, unsigned nChannels, std::uint32_t nFirst,
                   std::uint32_t nEnd, int (&aMin)[2], int (&aMax)[2]) {
    const unsigned nSample = nBits / 8;
    const std::uint8_t* p = data.data() + static_cast<std::size_t>(nFirst) * nChannels * nSample;
    for (std::uint32_t f = nFirst; f < nEnd; ++f) {
        for (unsigned c = 0; c < nChannels; ++c, p += nSample) {
            const int v = nBits == 8 ? p[0] - 128 : static_cast<std::int16_t>(p[0] | (p[1] << 8));
            aMin[c] = v < aMin[c] ? v : aMin[c];
            aMax[c] = v > aMax[c] ? v : aMax[c];
        }
    }
}

TEST(WaveLoader, TheSummaryOfThePiecesIsThatOfTheWholeSound) {
    struct CCase {
        unsigned nBits, nChannels;
        std::uint64_t nFirst, nBytes;
    } cases[] = {
        // Less than the first piece, and the first piece to the byte.
        {16, 2, 256 * 1024, 300 * 1024 + 8},
        {8, 1, 0, kPiece},
        // One frame past a piece's end, and one frame short of it.
        {16, 1, 256 * 1024, kPiece + 2},
        {8, 2, 256 * 1024, 2 * kPiece - 2},
        // Several pieces, the last of them short, with a last frame cut short.
        {16, 2, 256 * 1024, 2 * kPiece + 65536 * 4 + 6},
        {8, 1, 0, 2 * kPiece + 777},
        {16, 2, 0, 2 * kPiece + 1000 * 4 + 3},
    };
    test::CTempDir dir;
    for (const CCase& c : cases) {
        const std::string strLabel =
            std::to_string(c.nBits) + "-bit " + std::to_string(c.nChannels) + " ch, " +
            std::to_string(c.nBytes) + " bytes from " + std::to_string(c.nFirst);
        const Bytes data = SpikyBytes(static_cast<std::size_t>(c.nBytes), c.nBits,
                                      static_cast<std::uint32_t>(c.nBytes));
        test::WriteFile(dir.File("data"), data);
        Bytes block(data.size());
        // What an open reads itself before the threads take over.
        std::copy_n(data.begin(), c.nFirst, block.begin());
        const int fd = open(dir.File("data").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        CWaveLoader loader;
        loader.Start(fd, 0, block.data(), c.nFirst, c.nBytes, c.nBits, c.nChannels);
        loader.Wait();
        ASSERT_EQ(loader.GetState(), CWaveLoader::EState::Complete) << strLabel;
        ASSERT_TRUE(block == data) << strLabel;
        const CWaveSummary& pieces = loader.GetSummary();
        CWaveSummary whole;
        whole.Update(block.data(), static_cast<std::uint32_t>(c.nBytes), c.nBits, c.nChannels);

        const std::uint32_t nFrames =
            static_cast<std::uint32_t>(c.nBytes / (c.nBits / 8 * c.nChannels));
        // Ranges that start and end at block and piece boundaries and between them, and
        // the whole sound.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges = {{0, nFrames}};
        std::uint32_t nState = 7;
        // Most of them short, so that the frame by frame scan stays quick.
        for (int i = 0; i < 200; ++i) {
            nState = nState * 1103515245u + 12345u;
            const std::uint32_t a = (nState >> 4) % nFrames;
            nState = nState * 1103515245u + 12345u;
            const std::uint32_t nLongest =
                i % 70 == 0 ? nFrames - a : std::min(nFrames - a, 140000u);
            const std::uint32_t nLength = (nState >> 4) % nLongest + 1;
            ranges.push_back({a, a + nLength});
        }
        for (std::uint32_t nEdge : {256u, 512u, 65536u, nFrames - 1}) {
            ranges.push_back({0, std::min(nEdge, nFrames)});
            ranges.push_back({std::min(nEdge, nFrames) - 1, nFrames});
        }
        for (const auto& [nFirst, nEnd] : ranges) {
            int aMinP[2] = {32767, 32767}, aMaxP[2] = {-32768, -32768};
            int aMinW[2] = {32767, 32767}, aMaxW[2] = {-32768, -32768};
            int aMinS[2] = {32767, 32767}, aMaxS[2] = {-32768, -32768};
            pieces.Extend(nFirst, nEnd, aMinP, aMaxP);
            whole.Extend(nFirst, nEnd, aMinW, aMaxW);
            PlainExtremes(data, c.nBits, c.nChannels, nFirst, nEnd, aMinS, aMaxS);
            for (unsigned ch = 0; ch < c.nChannels; ++ch) {
                ASSERT_EQ(aMinP[ch], aMinW[ch]) << strLabel << " [" << nFirst << ", " << nEnd;
                ASSERT_EQ(aMaxP[ch], aMaxW[ch]) << strLabel << " [" << nFirst << ", " << nEnd;
                ASSERT_EQ(aMinP[ch], aMinS[ch]) << strLabel << " [" << nFirst << ", " << nEnd;
                ASSERT_EQ(aMaxP[ch], aMaxS[ch]) << strLabel << " [" << nFirst << ", " << nEnd;
            }
        }
    }
}

} // namespace
} // namespace mirelo
