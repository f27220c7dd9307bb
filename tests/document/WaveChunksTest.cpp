// The chunks kept with the document's sound: undo, New, hostile layouts, many cue points and the
// size limit.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/SaveFailure.h"
#include "platform/RiffFile.h"
#include "support/DocFixture.h"

namespace mirelo {
namespace {

using test::Bytes;
using test::Chunk;
using test::CMarks;
using test::FmtBody;

const CMarks kMarks = {{2, 8, 15}, 6, 5, 12, 19};

Bytes Counting(int nFrames) {
    Bytes b;
    for (int i = 0; i < nFrames; ++i) {
        b.push_back(static_cast<std::uint8_t>(i));
    }
    return b;
}

// Undo of a delete brings back the sound and the positions the delete moved.
TEST(WaveChunks, UndoOfADeleteRestoresThePositions) {
    test::CDocFixture fx;
    Bytes marked = test::MarkedWave(1, 8000, 8, Counting(19), kMarks);
    ASSERT_TRUE(fx.OpenBytes(marked));
    fx.doc.DeleteRange(7, 4);
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("deleted.wav")));
    Bytes kept = Counting(7);
    for (int i = 11; i < 19; ++i) {
        kept.push_back(static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(test::ReadFile(fx.dir.File("deleted.wav")),
              test::MarkedWave(1, 8000, 8, kept, {{2, 7, 11}, 3, 5, 8, 15}));
    ASSERT_TRUE(fx.doc.CanUndo());
    fx.doc.OnEditUndo();
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("undone.wav")));
    EXPECT_EQ(test::ReadFile(fx.dir.File("undone.wav")), marked);
}

// New makes an untitled document of the sound: the file's chunks are not its any more.
TEST(WaveChunks, NewKeepsTheSoundWithoutTheChunks) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::MarkedWave(1, 8000, 8, Counting(19), kMarks)));
    ASSERT_TRUE(fx.doc.OnNewDocument());
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("new.wav")));
    EXPECT_EQ(test::ReadFile(fx.dir.File("new.wav")), test::SavedWave(1, 8000, 8, Counting(19)));
}

// Hostile and damaged layouts: what the file holds in full is kept, nothing past its end.
TEST(WaveChunks, OnlyChunksTheFileHoldsAreKept) {
    Bytes data = Counting(4);
    Bytes fmt = Chunk("fmt ", FmtBody(1, 1, 8000, 8));
    Bytes lost = Chunk("lost", Bytes(4, 1), false, 1000);
    Bytes noPad = test::RiffWave({fmt, Chunk("data", data), Chunk("odd ", Bytes{1, 2, 3})});
    Bytes nonzeroPad =
        test::RiffWave({fmt, Chunk("odd ", Bytes{1, 2, 3}), Bytes{0xEE}, Chunk("data", data)});
    struct CCase {
        const char* pszName;
        Bytes file;
        Bytes expected;
    } aCases[] = {
        // A chunk behind the data claims 1000 bytes and the file ends 4 bytes into it.
        {"cut short", test::RiffWave({fmt, Chunk("data", data), Chunk("tail", Bytes(2, 3)), lost}),
         test::RiffWave({fmt, Chunk("data", data), Chunk("tail", Bytes(2, 3))})},
        // The last chunk is odd and the file ends before its pad byte: a 0 is written.
        {"no pad at the end", noPad,
         test::RiffWave({fmt, Chunk("data", data), Chunk("odd ", Bytes{1, 2, 3}, true)})},
        // A pad byte that is not 0 is a byte of the file: it is kept as it was.
        {"pad byte kept", nonzeroPad, nonzeroPad},
        // Stray fmt and data chunks are not kept: the first fmt and the data behind it are
        // the sound, which is written once.
        {"second fmt and data",
         test::RiffWave({Chunk("data", Bytes(2, 9)), fmt, Chunk("fmt ", FmtBody(1, 2, 44100, 16)),
                         Chunk("data", data), Chunk("data", Bytes(2, 9))}),
         test::PcmWave(1, 8000, 8, data)},
    };
    for (const CCase& c : aCases) {
        test::CDocFixture fx;
        ASSERT_TRUE(fx.OpenBytes(c.file)) << c.pszName;
        EXPECT_EQ(fx.Data(), data) << c.pszName;
        ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("out.wav"))) << c.pszName;
        EXPECT_EQ(test::ReadFile(fx.dir.File("out.wav")), c.expected) << c.pszName;
    }
}

// A million empty chunks cost their 8 bytes each, and a delete walks them once.
TEST(WaveChunks, AMillionTinyChunksCostTheirBytes) {
    Bytes tiny;
    for (int i = 0; i < 1000000; ++i) {
        test::PutId(tiny, "tiny");
        test::PutLe32(tiny, 0);
    }
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(
        test::RiffWave({Chunk("fmt ", FmtBody(1, 1, 8000, 8)), Chunk("data", Counting(8)), tiny})));
    EXPECT_EQ(fx.doc.GetWave().GetChunks().GetByteCount(), 8000000u);
    fx.doc.DeleteRange(0, 2);
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("out.wav")));
    EXPECT_EQ(std::filesystem::file_size(fx.dir.File("out.wav")), 12u + 24u + 8u + 6u + 8000000u);
}

// 10,000 cue points, each moved by a delete of frames [1000, 3000) as the rule says: those
// before stay, those inside move to 1000, those behind move back by 2000.
TEST(WaveChunks, TenThousandCuePointsMove) {
    constexpr std::uint32_t kPoints = 10000;
    Bytes cue;
    test::PutLe32(cue, kPoints);
    auto CueAt = [](std::uint32_t i) { return i * 3; };
    for (std::uint32_t i = 0; i < kPoints; ++i) {
        for (std::uint32_t v : {i, CueAt(i), MakeFourCC('d', 'a', 't', 'a'), 0u, 0u, CueAt(i)}) {
            test::PutLe32(cue, v);
        }
    }
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::RiffWave({Chunk("fmt ", FmtBody(1, 1, 8000, 8)),
                                             Chunk("cue ", cue), Chunk("data", Bytes(30000, 1))})));
    std::vector<CWaveChunks::CCuePoint> aPoints = fx.doc.GetWave().GetChunks().GetCuePoints();
    ASSERT_EQ(aPoints.size(), kPoints);
    fx.doc.DeleteRange(1000, 2000);
    aPoints = fx.doc.GetWave().GetChunks().GetCuePoints();
    ASSERT_EQ(aPoints.size(), kPoints);
    for (std::uint32_t i = 0; i < kPoints; ++i) {
        std::uint32_t p = CueAt(i);
        std::uint32_t dwExpected = p < 1000 ? p : p < 3000 ? 1000 : p - 2000;
        ASSERT_EQ(aPoints[i].dwName, i);
        ASSERT_EQ(aPoints[i].dwFrame, dwExpected) << i;
    }
}

// The 4 GiB limit counts the chunks: a sound that fits alone is refused with them.
TEST(WaveChunks, TheSizeLimitCountsTheChunks) {
    class CClaimingDoc : public CMireloDoc {
    public:
        using CMireloDoc::CMireloDoc;
        void ClaimDataSize(std::uint32_t dwSize) { m_wave.SetDataSize(dwSize); }
    };
    test::CDocFixture fx;
    CClaimingDoc doc(fx.frame, fx.box, nullptr, fx.snapshot);
    doc.OnNewDocument();
    test::WriteFile(fx.dir.File("in.wav"), test::MarkedWave(1, 8000, 8, Counting(19), kMarks));
    ASSERT_TRUE(doc.OpenDocumentFile(fx.dir.File("in.wav")));
    std::uint64_t ullChunks = doc.GetWave().GetChunks().GetByteCount();
    ASSERT_TRUE(FitsWaveFile(4294967258u, 0));
    doc.ClaimDataSize(static_cast<std::uint32_t>(4294967258u - ullChunks + 2));
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.SaveDocumentFile(fx.dir.File("big.wav")));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_NE(fx.box.m_aShown[0].strText.find("4294967258"), std::string::npos);
    doc.ClaimDataSize(19);
}

} // namespace
} // namespace mirelo
