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
Bytes SpikyBytes(std::size_t iBytes, unsigned uBits, std::uint32_t dwSeed) {
    Bytes out(iBytes);
    std::uint32_t dwState = dwSeed;
    auto next = [&dwState] {
        dwState = dwState * 1103515245u + 12345u;
        return dwState >> 8;
    };
    for (std::size_t i = 0; i + uBits / 8 <= iBytes; i += uBits / 8) {
        const bool bSpike = next() % 4099 == 0;
        if (uBits == 8) {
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
void PlainExtremes(const Bytes& data, unsigned uBits, unsigned nChannels, std::uint32_t dwFirst,
                   std::uint32_t dwEnd, int (&aMin)[2], int (&aMax)[2]) {
    const unsigned uSample = uBits / 8;
    const std::uint8_t* p = data.data() + static_cast<std::size_t>(dwFirst) * nChannels * uSample;
    for (std::uint32_t f = dwFirst; f < dwEnd; ++f) {
        for (unsigned c = 0; c < nChannels; ++c, p += uSample) {
            const int v = uBits == 8 ? p[0] - 128 : static_cast<std::int16_t>(p[0] | (p[1] << 8));
            aMin[c] = v < aMin[c] ? v : aMin[c];
            aMax[c] = v > aMax[c] ? v : aMax[c];
        }
    }
}

TEST(WaveLoader, TheSummaryOfThePiecesIsThatOfTheWholeSound) {
    struct CCase {
        unsigned uBits, nChannels;
        std::uint64_t ullFirst, ullBytes;
    } aCases[] = {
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
    for (const CCase& c : aCases) {
        const std::string strLabel =
            std::to_string(c.uBits) + "-bit " + std::to_string(c.nChannels) + " ch, " +
            std::to_string(c.ullBytes) + " bytes from " + std::to_string(c.ullFirst);
        const Bytes data = SpikyBytes(static_cast<std::size_t>(c.ullBytes), c.uBits,
                                      static_cast<std::uint32_t>(c.ullBytes));
        test::WriteFile(dir.File("data"), data);
        Bytes block(data.size());
        // What an open reads itself before the threads take over.
        std::copy_n(data.begin(), c.ullFirst, block.begin());
        const int fd = open(dir.File("data").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        CWaveLoader loader;
        loader.Start(fd, 0, block.data(), c.ullFirst, c.ullBytes, c.uBits, c.nChannels);
        loader.Wait();
        ASSERT_EQ(loader.GetState(), CWaveLoader::EState::Complete) << strLabel;
        ASSERT_TRUE(block == data) << strLabel;
        const CWaveSummary& pieces = loader.GetSummary();
        CWaveSummary whole;
        whole.Update(block.data(), static_cast<std::uint32_t>(c.ullBytes), c.uBits, c.nChannels);

        const std::uint32_t dwFrames =
            static_cast<std::uint32_t>(c.ullBytes / (c.uBits / 8 * c.nChannels));
        // Ranges that start and end at block and piece boundaries and between them, and
        // the whole sound.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> aRanges = {{0, dwFrames}};
        std::uint32_t dwState = 7;
        // Most of them short, so that the frame by frame scan stays quick.
        for (int i = 0; i < 200; ++i) {
            dwState = dwState * 1103515245u + 12345u;
            const std::uint32_t a = (dwState >> 4) % dwFrames;
            dwState = dwState * 1103515245u + 12345u;
            const std::uint32_t dwLongest =
                i % 70 == 0 ? dwFrames - a : std::min(dwFrames - a, 140000u);
            const std::uint32_t dwLength = (dwState >> 4) % dwLongest + 1;
            aRanges.push_back({a, a + dwLength});
        }
        for (std::uint32_t dwEdge : {256u, 512u, 65536u, dwFrames - 1}) {
            aRanges.push_back({0, std::min(dwEdge, dwFrames)});
            aRanges.push_back({std::min(dwEdge, dwFrames) - 1, dwFrames});
        }
        for (const auto& [nFirst, nEnd] : aRanges) {
            int aMinP[2] = {32767, 32767}, aMaxP[2] = {-32768, -32768};
            int aMinW[2] = {32767, 32767}, aMaxW[2] = {-32768, -32768};
            int aMinS[2] = {32767, 32767}, aMaxS[2] = {-32768, -32768};
            pieces.Extend(nFirst, nEnd, aMinP, aMaxP);
            whole.Extend(nFirst, nEnd, aMinW, aMaxW);
            PlainExtremes(data, c.uBits, c.nChannels, nFirst, nEnd, aMinS, aMaxS);
            for (unsigned uCh = 0; uCh < c.nChannels; ++uCh) {
                ASSERT_EQ(aMinP[uCh], aMinW[uCh]) << strLabel << " [" << nFirst << ", " << nEnd;
                ASSERT_EQ(aMaxP[uCh], aMaxW[uCh]) << strLabel << " [" << nFirst << ", " << nEnd;
                ASSERT_EQ(aMinP[uCh], aMinS[uCh]) << strLabel << " [" << nFirst << ", " << nEnd;
                ASSERT_EQ(aMaxP[uCh], aMaxS[uCh]) << strLabel << " [" << nFirst << ", " << nEnd;
            }
        }
    }
}

} // namespace
} // namespace mirelo
