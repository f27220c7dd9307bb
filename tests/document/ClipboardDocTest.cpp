// The document's side of cut, copy and paste: sequences of them with delete, undo and redo
// against a model of the expected sound and clipboard; the WAV file a copy offers (checked
// field by field and read by sox); the payloads a paste refuses and the message each gets; the
// size limit of a WAV file; the markers a paste moves; and the sound a killed editor's
// recovery rebuilds after a paste.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "document/RecoveryManifest.h"
#include "platform/SnapshotDir.h"
#include "support/DocFixture.h"
#include "support/Subprocess.h"

namespace mirelo {
namespace {

using test::Bytes;

Bytes Slice(const Bytes& b, std::size_t iFirst, std::size_t iBytes) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(iFirst),
                 b.begin() + static_cast<std::ptrdiff_t>(iFirst + iBytes));
}

Bytes Spliced(const Bytes& b, std::size_t iFirst, std::size_t iReplaced, const Bytes& in) {
    Bytes r = Slice(b, 0, iFirst);
    r.insert(r.end(), in.begin(), in.end());
    r.insert(r.end(), b.begin() + static_cast<std::ptrdiff_t>(iFirst + iReplaced), b.end());
    return r;
}

// The history and the clipboard as a user expects them: a change drops what could be redone,
// a copy changes nothing but the clipboard.
class CModel {
public:
    explicit CModel(Bytes initial) : m_aStates{std::move(initial)} {}
    const Bytes& Current() const { return m_aStates[m_iCurrent]; }
    void Change(Bytes b) {
        m_aStates.resize(m_iCurrent + 1);
        m_aStates.push_back(std::move(b));
        ++m_iCurrent;
    }
    void Undo() { m_iCurrent -= m_iCurrent > 0 ? 1 : 0; }
    void Redo() { m_iCurrent += m_iCurrent + 1 < m_aStates.size() ? 1 : 0; }
    std::size_t Undos() const { return m_iCurrent; }
    std::size_t Redos() const { return m_aStates.size() - 1 - m_iCurrent; }
    Bytes m_clip;

private:
    std::vector<Bytes> m_aStates;
    std::size_t m_iCurrent = 0;
};

// One step, ranges in frames: c = copy [a, a+n), x = cut [a, a+n) (a copy, then the delete
// the view runs), v = paste the clipboard at a in place of n frames, o = paste another
// program's sound (kOther) likewise, d = delete, u = undo, y = redo.
struct CStep {
    char c;
    std::uint32_t a = 0;
    std::uint32_t n = 0;
};

struct CFormat {
    std::uint16_t nChannels;
    std::uint16_t wBits;
    unsigned FrameBytes() const { return nChannels * wBits / 8u; }
};

TEST(ClipboardDoc, SequencesAgainstAModelWithUndoAndRedo) {
    const std::vector<std::vector<CStep>> aSequences = {
        {{'c', 2, 5}, {'v', 0, 0}, {'v', 30, 0}, {'u'}, {'u'}, {'y'}, {'y'}},
        {{'x', 10, 8}, {'v', 0, 0}, {'u'}, {'u'}, {'y'}, {'u'}, {'v', 3, 2}, {'y'}},
        {{'c', 0, 40}, {'v', 40, 0}, {'c', 5, 70}, {'v', 0, 80}, {'u'}, {'u'}, {'y'}, {'y'}},
        {{'o', 7, 0}, {'o', 0, 3}, {'d', 1, 4}, {'u'}, {'u'}, {'u'}, {'y'}, {'y'}, {'y'}},
        {{'x', 0, 40}, {'u'}, {'x', 39, 1}, {'v', 39, 0}, {'v', 0, 39}, {'u'}, {'u'}, {'u'}},
        // Everything cut, then pasted into the empty sound.
        {{'x', 0, 40}, {'v', 0, 0}, {'v', 40, 0}, {'u'}, {'u'}, {'u'}, {'y'}, {'y'}, {'y'}},
    };
    for (const CFormat& format : {CFormat{1, 8}, CFormat{2, 16}, CFormat{1, 16}}) {
        const unsigned uFrame = format.FrameBytes();
        const Bytes kOther = test::PatternBytes(3 * uFrame, 99);
        for (std::size_t s = 0; s < aSequences.size(); ++s) {
            SCOPED_TRACE("format " + std::to_string(format.nChannels) + "ch " +
                         std::to_string(format.wBits) + " bit, sequence " + std::to_string(s));
            test::CDocFixture f;
            const Bytes initial =
                test::PatternBytes(40 * uFrame, static_cast<std::uint32_t>(5 + s));
            ASSERT_TRUE(f.OpenBytes(test::PcmWave(format.nChannels, 11025, format.wBits, initial)));
            CModel model(initial);
            Bytes lastCopy;
            for (std::size_t i = 0; i < aSequences[s].size(); ++i) {
                const CStep& step = aSequences[s][i];
                SCOPED_TRACE("step " + std::to_string(i) + " '" + step.c + "'");
                const std::uint32_t a = step.a * uFrame;
                const std::uint32_t n = step.n * uFrame;
                Bytes wave;
                switch (step.c) {
                case 'c':
                case 'x':
                    ASSERT_TRUE(f.doc.CopyAsWave(a, n, wave));
                    model.m_clip = Slice(model.Current(), a, n);
                    // The file a save of the clipboard's sound alone would write.
                    EXPECT_EQ(wave,
                              test::SavedWave(format.nChannels, 11025, format.wBits, model.m_clip));
                    lastCopy = wave;
                    if (step.c == 'x') {
                        f.doc.DeleteRange(a, n);
                        model.Change(Spliced(model.Current(), a, n, {}));
                    }
                    break;
                case 'v':
                    ASSERT_TRUE(f.doc.PasteWave(lastCopy, a, n));
                    model.Change(Spliced(model.Current(), a, n, model.m_clip));
                    break;
                case 'o':
                    ASSERT_TRUE(f.doc.PasteWave(
                        test::PcmWave(format.nChannels, 11025, format.wBits, kOther), a, n));
                    model.Change(Spliced(model.Current(), a, n, kOther));
                    break;
                case 'd':
                    f.doc.DeleteRange(a, n);
                    model.Change(Spliced(model.Current(), a, n, {}));
                    break;
                case 'u':
                    f.doc.OnEditUndo();
                    model.Undo();
                    break;
                case 'y':
                    f.doc.OnEditRedo();
                    model.Redo();
                    break;
                }
                EXPECT_EQ(f.Data(), model.Current());
                EXPECT_EQ(f.doc.GetUndoCount(), model.Undos());
                EXPECT_EQ(f.doc.GetRedoCount(), model.Redos());
                EXPECT_EQ(f.doc.IsModified(), model.Undos() != 0);
                if (step.c == 'v' || step.c == 'o' || step.c == 'u' || step.c == 'y') {
                    EXPECT_EQ(f.display.m_fields[IDC_DATA_BYTES], std::to_string(f.Data().size()));
                }
                EXPECT_TRUE(f.box.m_aShown.empty());
            }
        }
    }
}

TEST(ClipboardDoc, TheCopyIsACompleteWaveFileThatSoxReads) {
    struct CCase {
        std::uint16_t nChannels, wBits;
        std::uint32_t dwRate;
        std::uint32_t dwStart, dwLength; // bytes
        std::uint32_t dwRiffSize, dwAvgBytes;
        std::uint16_t wAlign;
        std::size_t iFileBytes;
    } aCases[] = {
        // 3 frames of 16-bit stereo: 12 bytes of data, 36 + 12 in the RIFF size.
        {2, 16, 44100, 8, 12, 48, 176400, 4, 56},
        // An odd count of 8-bit frames gets the pad byte, counted by the RIFF size.
        {1, 8, 8000, 1, 3, 40, 8000, 1, 48},
        {2, 8, 22050, 0, 2, 38, 44100, 2, 46},
        {1, 16, 22050, 2, 4, 40, 44100, 2, 48},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nChannels) + "ch " + std::to_string(c.wBits) + " bit");
        test::CDocFixture f;
        const Bytes data = test::PatternBytes(24, 3);
        ASSERT_TRUE(f.OpenBytes(test::PcmWave(c.nChannels, c.dwRate, c.wBits, data)));
        Bytes wave;
        ASSERT_TRUE(f.doc.CopyAsWave(c.dwStart, c.dwLength, wave));
        ASSERT_EQ(wave.size(), c.iFileBytes);
        auto le32 = [&](std::size_t i) {
            return wave[i] | wave[i + 1] << 8 | wave[i + 2] << 16 |
                   static_cast<std::uint32_t>(wave[i + 3]) << 24;
        };
        auto le16 = [&](std::size_t i) { return wave[i] | wave[i + 1] << 8; };
        EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
        EXPECT_EQ(le32(4), c.dwRiffSize);
        EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le32(16), 16u);
        EXPECT_EQ(le16(20), 1) << "PCM";
        EXPECT_EQ(le16(22), c.nChannels);
        EXPECT_EQ(le32(24), c.dwRate);
        EXPECT_EQ(le32(28), c.dwAvgBytes);
        EXPECT_EQ(le16(32), c.wAlign);
        EXPECT_EQ(le16(34), c.wBits);
        EXPECT_EQ(std::string(wave.begin() + 36, wave.begin() + 40), "data");
        EXPECT_EQ(le32(40), c.dwLength);
        EXPECT_EQ(Slice(wave, 44, c.dwLength), Slice(data, c.dwStart, c.dwLength));
        if (c.iFileBytes > 44 + c.dwLength) {
            EXPECT_EQ(wave.back(), 0) << "the pad byte";
        }

        // Another program reads it as the same sound.
        const std::string strWave = f.dir.File("clip.wav");
        const std::string strRaw = f.dir.File("clip.raw");
        test::WriteFile(strWave, wave);
        const std::string strInfo = f.dir.File("info.txt");
        const std::string strQuoted = "'" + strWave + "'";
        ASSERT_EQ(std::system(("(soxi -r " + strQuoted + "; soxi -c " + strQuoted + "; soxi -b " +
                               strQuoted + ") > '" + strInfo + "' && sox " + strQuoted +
                               " -t raw '" + strRaw + "'")
                                  .c_str()),
                  0);
        std::ifstream info(strInfo);
        std::uint32_t dwRate = 0;
        unsigned nChannels = 0;
        unsigned uBits = 0;
        info >> dwRate >> nChannels >> uBits;
        EXPECT_EQ(dwRate, c.dwRate);
        EXPECT_EQ(nChannels, c.nChannels);
        EXPECT_EQ(uBits, c.wBits);
        EXPECT_EQ(test::ReadFile(strRaw), Slice(data, c.dwStart, c.dwLength));
    }
}

TEST(ClipboardDoc, APasteOfAPeersFileAndOfPartialFrames) {
    test::CDocFixture f;
    const Bytes data = test::PatternBytes(40, 8);
    ASSERT_TRUE(f.OpenBytes(test::PcmWave(2, 8000, 16, data)));
    // 8 frames of a tone as sox writes them, and their samples as sox reads them.
    const std::string strPeer = f.dir.File("peer.wav");
    const std::string strRaw = f.dir.File("peer.raw");
    ASSERT_EQ(
        std::system(("sox -n -r 8000 -c 2 -b 16 '" + strPeer + "' synth 0.001 sine 440 && sox '" +
                     strPeer + "' -t raw '" + strRaw + "'")
                        .c_str()),
        0);
    const Bytes tone = test::ReadFile(strRaw);
    ASSERT_EQ(tone.size(), 32u);
    ASSERT_TRUE(f.doc.PasteWave(test::ReadFile(strPeer), 4, 0));
    EXPECT_EQ(f.Data(), Spliced(data, 4, 0, tone));
    // A data chunk that ends in part of a frame: the whole frames go in.
    const Bytes odd = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(f.doc.PasteWave(test::RiffWave({test::Chunk("fmt ", test::FmtBody(1, 2, 8000, 16)),
                                                test::Chunk("data", odd, true)}),
                                0, 8));
    EXPECT_EQ(f.Data(), Spliced(Spliced(data, 4, 0, tone), 0, 8, Slice(odd, 0, 4)));
    // An extensible record of PCM samples is the same sound.
    const Bytes ext = {9, 9, 9, 9};
    ASSERT_TRUE(f.doc.PasteWave(
        test::RiffWave(
            {test::Chunk("fmt ", test::FmtExtensibleBody(2, 8000, 16, 16, 3, test::SubFormat(1))),
             test::Chunk("data", ext)}),
        f.doc.GetDataSize(), 0));
    EXPECT_EQ(Slice(f.Data(), f.doc.GetDataSize() - 4, 4), ext);
    EXPECT_TRUE(f.box.m_aShown.empty());
}

TEST(ClipboardDoc, APayloadThatIsNotASoundIsRefusedWithItsMessage) {
    const std::string kUnreadable =
        "クリップボードの内容は読み込めない形式です。8 ビットまたは 16 ビット、モノラルまたはステ"
        "レオの PCM WAV のサウンドだけを貼り付けられます。";
    const Bytes fmt = test::Chunk("fmt ", test::FmtBody(1, 1, 8000, 8));
    Bytes truncated = test::PcmWave(1, 8000, 8, Bytes(100, 7));
    truncated.resize(truncated.size() - 10);
    struct CCase {
        const char* pszName;
        Bytes payload;
        std::string strMessage;
    } aCases[] = {
        {"nothing", {}, kUnreadable},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, kUnreadable},
        {"RIFF of another form", test::Chunk("RIFF", Bytes{'A', 'V', 'I', ' '}), kUnreadable},
        {"no data chunk", test::RiffWave({fmt}), kUnreadable},
        {"no fmt chunk", test::RiffWave({test::Chunk("data", Bytes(4, 1))}), kUnreadable},
        {"a short fmt chunk",
         test::RiffWave({test::Chunk("fmt ", Bytes(12, 1)), test::Chunk("data", Bytes(4, 1))}),
         kUnreadable},
        {"floating point",
         test::RiffWave({test::Chunk("fmt ", test::FmtBody(3, 1, 8000, 32)),
                         test::Chunk("data", Bytes(8, 0))}),
         kUnreadable},
        {"24 bits", test::PcmWave(1, 8000, 24, Bytes(6, 0)), kUnreadable},
        {"three channels", test::PcmWave(3, 8000, 8, Bytes(6, 0)), kUnreadable},
        {"a rate of 0", test::PcmWave(1, 0, 8, Bytes(6, 0)), kUnreadable},
        {"data past the end", truncated,
         "クリップボードのサウンドは途中で切れています (データが宣言より短い)。貼り付けを中止しま"
         "した。"},
        {"an empty data chunk", test::RiffWave({fmt, test::Chunk("data", {})}),
         "クリップボードのサウンドにはデータがありません。"},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        test::CDocFixture f;
        const Bytes data = test::PatternBytes(50, 1);
        ASSERT_TRUE(f.OpenBytes(test::PcmWave(1, 8000, 8, data)));
        EXPECT_FALSE(f.doc.PasteWave(c.payload, 10, 5));
        ASSERT_EQ(f.box.m_aShown.size(), 1u);
        EXPECT_EQ(f.box.m_aShown[0].strText, c.strMessage);
        EXPECT_EQ(f.box.m_aShown[0].eIcon, CMessageBox::EIcon::Exclamation);
        EXPECT_EQ(f.Data(), data);
        EXPECT_FALSE(f.doc.IsModified());
        EXPECT_FALSE(f.doc.CanUndo());
    }
}

TEST(ClipboardDoc, ASoundOfAnotherFormatIsRefusedNamingBoth) {
    struct CCase {
        std::uint16_t nChannels, wBits;
        std::uint32_t dwRate;
        const char* pszClip;
    } aCases[] = {
        {1, 16, 44100, "44100 Hz、16 ビット、モノラル"},
        {2, 16, 22050, "22050 Hz、16 ビット、ステレオ"},
        {1, 8, 22050, "22050 Hz、8 ビット、モノラル"},
        {2, 8, 8000, "8000 Hz、8 ビット、ステレオ"},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszClip);
        test::CDocFixture f;
        const Bytes data = test::PatternBytes(40, 2);
        ASSERT_TRUE(f.OpenBytes(test::PcmWave(1, 22050, 16, data)));
        EXPECT_FALSE(
            f.doc.PasteWave(test::PcmWave(c.nChannels, c.dwRate, c.wBits, Bytes(16, 3)), 0, 0));
        ASSERT_EQ(f.box.m_aShown.size(), 1u);
        EXPECT_EQ(f.box.m_aShown[0].strText,
                  std::string("クリップボードのサウンド (") + c.pszClip +
                      ") はこのサウンド (22050 Hz、16 ビット、モノラル) と形式が違うため、貼り付"
                      "けられません。同じ形式に変換してから貼り付けてください。");
        EXPECT_EQ(f.Data(), data) << "nothing converted, nothing changed";
        EXPECT_FALSE(f.doc.CanUndo());
    }
}

// A sound as large as a WAV file holds, on a sparse file read header only (as mirelo-cli
// reads), so that the limits are met without filling gigabytes.
TEST(ClipboardDoc, TheSizeLimitOfAWaveFileIsKept) {
    struct CCase {
        const char* pszName;
        std::uint32_t dwData; // 8-bit mono
        bool bPaste;          // a paste of one frame; otherwise a copy of the whole sound
    } aCases[] = {
        // 36 + data + pad byte must fit 32 bits: 4294967258 bytes is the most; one more frame
        // is too many.
        {"a paste past the largest file", 4294967258u, true},
        {"a copy of a sound larger than any file", 4294967295u, false},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        test::CDocFixture f;
        f.doc.WorkWithoutUndo();
        f.doc.ReadOnlyWhatIsEdited();
        const std::string strPath = f.dir.File("huge.wav");
        Bytes header = test::PcmWave(1, 8000, 8, {});
        header[40] = static_cast<std::uint8_t>(c.dwData);
        header[41] = static_cast<std::uint8_t>(c.dwData >> 8);
        header[42] = static_cast<std::uint8_t>(c.dwData >> 16);
        header[43] = static_cast<std::uint8_t>(c.dwData >> 24);
        test::WriteFile(strPath, header);
        ASSERT_EQ(truncate(strPath.c_str(), static_cast<off_t>(44 + std::uint64_t{c.dwData})), 0);
        ASSERT_TRUE(f.doc.OpenDocumentFile(strPath));
        ASSERT_EQ(f.doc.GetDataSize(), c.dwData);
        Bytes wave;
        if (c.bPaste) {
            EXPECT_FALSE(f.doc.PasteWave(test::PcmWave(1, 8000, 8, Bytes(2, 5)), 0, 0));
            ASSERT_EQ(f.box.m_aShown.size(), 1u);
            EXPECT_EQ(f.box.m_aShown[0].strText,
                      "貼り付けると WAV ファイルに収まらない大きさになるため、中止しました。\nサウ"
                      "ンドが大きすぎて WAV ファイルに収まりません (データはほかのチャンクと合わせ"
                      "て 4294967258 バイトまで)。");
        } else {
            EXPECT_FALSE(f.doc.CopyAsWave(0, c.dwData, wave));
            ASSERT_EQ(f.box.m_aShown.size(), 1u);
            EXPECT_EQ(
                f.box.m_aShown[0].strText,
                "指定した範囲が大きすぎて WAV ファイルに収まらないため、コピーできません (デー"
                "タは 4294967258 バイトまで)。");
            EXPECT_TRUE(wave.empty());
        }
        EXPECT_EQ(f.doc.GetDataSize(), c.dwData);
        EXPECT_FALSE(f.doc.IsModified());
    }
}

TEST(ClipboardDoc, APasteMovesTheMarkersAfterItAndUndoPutsThemBack) {
    test::CDocFixture f;
    const test::CMarks marks{{10, 20, 30}, 8, 15, 25, 40};
    ASSERT_TRUE(f.OpenBytes(test::MarkedWave(1, 8000, 16, test::PatternBytes(80, 4), marks)));
    // 5 frames in place of frames 18 and 19: point 1 stays, point 2 (at 20, the region's start)
    // moves to 18 by the delete and then to 23 with what follows; the region [20, 28) loses
    // nothing and holds 8; the loop [15, 25) loses 2 frames and gains 5; fact counts 43.
    ASSERT_TRUE(f.doc.PasteWave(test::PcmWave(1, 8000, 16, Bytes(10, 0)), 36, 4));
    std::vector<CWaveChunks::CCuePoint> aPoints = f.doc.GetWave().GetChunks().GetCuePoints();
    ASSERT_EQ(aPoints.size(), 3u);
    EXPECT_EQ(aPoints[0].dwFrame, 10u);
    EXPECT_EQ(aPoints[1].dwFrame, 23u);
    EXPECT_EQ(aPoints[2].dwFrame, 33u);
    // Saved and read back, the loop and fact are as worked out above.
    const std::string strSaved = f.dir.File("saved.wav");
    ASSERT_TRUE(f.doc.SaveDocumentFile(strSaved));
    const Bytes saved = test::ReadFile(strSaved);
    const Bytes expected =
        test::MarkedWave(1, 8000, 16, Spliced(test::PatternBytes(80, 4), 36, 4, Bytes(10, 0)),
                         test::CMarks{{10, 23, 33}, 8, 15, 28, 43});
    EXPECT_EQ(saved, expected);
    f.doc.OnEditUndo();
    aPoints = f.doc.GetWave().GetChunks().GetCuePoints();
    ASSERT_EQ(aPoints.size(), 3u);
    EXPECT_EQ(aPoints[1].dwFrame, 20u);
    EXPECT_EQ(aPoints[2].dwFrame, 30u);
    EXPECT_TRUE(f.box.m_aShown.empty());
}

TEST(ClipboardDoc, APasteInsideARegionGrowsIt) {
    test::CDocFixture f;
    ASSERT_TRUE(f.OpenBytes(
        test::MarkedWave(1, 8000, 8, test::PatternBytes(60, 4), {{5, 20, 50}, 10, 2, 40, 60})));
    // Three frames at frame 24, inside the region [20, 30): it holds 13; the loop's end at 40
    // and point 3 move by 3.
    ASSERT_TRUE(f.doc.PasteWave(test::PcmWave(1, 8000, 8, Bytes(3, 1)), 24, 0));
    const std::string strSaved = f.dir.File("saved.wav");
    ASSERT_TRUE(f.doc.SaveDocumentFile(strSaved));
    EXPECT_EQ(test::ReadFile(strSaved),
              test::MarkedWave(1, 8000, 8, Spliced(test::PatternBytes(60, 4), 24, 0, Bytes(3, 1)),
                               {{5, 20, 53}, 13, 2, 43, 63}));
}

TEST(ClipboardDoc, ARecoveryAfterAPasteRebuildsTheSoundWithItsUndoStates) {
    const Bytes initial = test::PatternBytes(4000, 11);
    const Bytes clip = test::PatternBytes(400, 12);
    struct CCase {
        const char* pszName;
        std::vector<CStep> aSteps;    // x cut, o paste of clip, d delete, u undo (bytes)
        std::vector<Bytes> aExpected; // the states from the oldest to the current one
    } aCases[] = {
        {"after a paste", {{'o', 400, 0}}, {initial, Spliced(initial, 400, 0, clip)}},
        {"after a cut and a paste over a selection",
         {{'x', 0, 100}, {'o', 8, 40}},
         {initial, Spliced(initial, 0, 100, {}),
          Spliced(Spliced(initial, 0, 100, {}), 8, 40, clip)}},
        {"after a delete over a paste",
         {{'o', 0, 0}, {'d', 4, 8}},
         {initial, Spliced(initial, 0, 0, clip), Spliced(Spliced(initial, 0, 0, clip), 4, 8, {})}},
        {"after a paste undone",
         {{'o', 0, 0}, {'d', 0, 4}, {'u'}},
         {initial, Spliced(initial, 0, 0, clip)}},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        test::CTempDir dir;
        const std::string strRoot = dir.File("state");
        const std::string strWav = dir.File("song.wav");
        test::WriteFile(strWav, test::PcmWave(2, 22050, 16, initial));
        int nChild = test::RunInChild(
            [&] {
                test::CFakeFrameDisplay display;
                CMainFrame frame(display);
                test::CRecordingMessageBox box;
                auto* pSnap = new CSnapshotDir(strRoot);
                auto* pDoc = new CMireloDoc(frame, box, nullptr, *pSnap);
                if (!pDoc->OpenDocumentFile(strWav)) {
                    return 2;
                }
                for (const CStep& step : c.aSteps) {
                    Bytes wave;
                    if (step.c == 'x') {
                        if (!pDoc->CopyAsWave(step.a, step.n, wave)) {
                            return 4;
                        }
                        pDoc->DeleteRange(step.a, step.n);
                    } else if (step.c == 'o') {
                        if (!pDoc->PasteWave(test::PcmWave(2, 22050, 16, clip), step.a, step.n)) {
                            return 5;
                        }
                    } else if (step.c == 'd') {
                        pDoc->DeleteRange(step.a, step.n);
                    } else if (step.c == 'u') {
                        pDoc->OnEditUndo();
                    }
                }
                if (!pDoc->WaitForRecovery() || !box.m_aShown.empty()) {
                    return 3;
                }
                // Ends as a killed process ends: nothing is cleaned up.
                _exit(0);
            },
            false);
        ASSERT_EQ(nChild, 0);

        test::CDocFixture f;
        CSnapshotDir snap(strRoot);
        CMireloDoc doc(f.frame, f.box, nullptr, snap);
        std::vector<CLeftState> aLeft = snap.TakeLeftStates();
        ASSERT_EQ(aLeft.size(), 1u);
        CRecoveryManifest manifest;
        ASSERT_TRUE(CRecoveryManifest::FromText(aLeft[0].strManifest, manifest));
        ASSERT_TRUE(doc.RestoreLeftState(aLeft[0], manifest));
        snap.RemoveLeftState(aLeft[0]);
        auto data = [&doc] {
            std::uint8_t* p = doc.LockData();
            Bytes b(p, p + doc.GetDataSize());
            doc.UnlockData();
            return b;
        };
        EXPECT_EQ(data(), c.aExpected.back());
        EXPECT_TRUE(doc.IsModified());
        // Undo walks back through every state to the file as it was opened, Redo forward.
        for (std::size_t i = c.aExpected.size() - 1; i > 0; --i) {
            ASSERT_TRUE(doc.CanUndo());
            doc.OnEditUndo();
            EXPECT_EQ(data(), c.aExpected[i - 1]);
        }
        EXPECT_FALSE(doc.CanUndo());
        for (std::size_t i = 1; i < c.aExpected.size(); ++i) {
            ASSERT_TRUE(doc.CanRedo());
            doc.OnEditRedo();
            EXPECT_EQ(data(), c.aExpected[i]);
        }
        EXPECT_TRUE(f.box.m_aShown.empty());
    }
}

} // namespace
} // namespace mirelo
