/*
 * Opens sound files that the document has to convert to 16 bits or refuse, and checks what the
 * user is shown and where the sound may be saved. Sources are built as bytes in code or made by
 * outside programs, then opened through a CDocFixture, whose display and message box record what
 * the document shows. The little-endian helpers build both source samples and expected ones, so
 * sounds are compared byte by byte. A converted open leaves SavesOnlyAs, a source format and a
 * note to be taken once, and later tests follow these through saves, recovery and a second open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/MainFrame.h"
#include "document/RecoveryManifest.h"
#include "platform/SnapshotDir.h"
#include "support/DocFixture.h"
#include "support/PeerSounds.h"
#include "support/Subprocess.h"

namespace mirelo {
namespace {

using test::Bytes;
using test::Chunk;

// The shared end of the open note; the path, the format name and the words joining them come
// before it.
const std::string kConvertedTail = "16 ビットに変換して開きました。元のファイルは上書きしません。";

// Packs each value into three bytes, lowest first, and drops the top byte, so values must lie in
// -0x800000..0x7FFFFF. The cast to unsigned keeps the two's complement bits: -129 is 0xFFFFFF7F
// and gives 7F FF FF.
Bytes Le24(std::initializer_list<std::int32_t> samples) {
    Bytes out;
    for (std::int32_t n : samples) {
        auto u = static_cast<std::uint32_t>(n);
        out.insert(out.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                               static_cast<std::uint8_t>(u >> 16)});
    }
    return out;
}

// Copies the bits of each float unchanged instead of converting its value: 0.5f is 0x3F000000 and
// gives 00 00 00 3F.
Bytes LeFloat(std::initializer_list<float> samples) {
    Bytes out;
    for (float f : samples) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        test::PutLe32(out, u);
    }
    return out;
}

Bytes Le16(std::initializer_list<std::int16_t> samples) {
    Bytes out;
    for (std::int16_t n : samples) {
        test::PutLe16(out, static_cast<std::uint16_t>(n));
    }
    return out;
}

// Files built in code whose 16-bit samples follow by hand: 24-bit v -> floor(v / 256 + 1/2),
// its top clipped; float f -> floor(f * 32768 + 1/2), clipped both ways.
TEST(Import, SamplesConvertByTheRule) {
    // The values sit on the edges of the rounding: 127 / 256 + 1/2 stays below 1 and gives 0, 128
    // reaches 1, and -129 falls just below 0 and gives -1. 0x7FFFFF would round to 32768 and is
    // clipped to 32767. The low byte C0 rounds 0x1234 up, 56 does not.
    Bytes s24 = Le24({0, 127, 128, -129, 0x7FFFFF, -0x800000, 0x1234C0, 0x123456});
    Bytes e24 = Le16({0, 0, 1, -1, 32767, -32768, 0x1235, 0x1234});
    // 1.0 scales to 32768, one too many, and is clipped like 1.5, while -1.0 fits exactly. The
    // last two test the floor: 0.5 + 0.5 gives 1, and -0.75 + 0.5 = -0.25 gives -1, not 0.
    Bytes f32 = LeFloat({0.0f, 0.5f, -1.0f, 1.0f, 1.5f, 0.5f / 32768, -0.75f / 32768});
    Bytes ef = Le16({0, 16384, -32768, 32767, 32767, 1, -1});
    struct CCase {
        const char* pszName;
        Bytes file;
        Bytes expected;
        const char* pszFormat;
    } aCases[] = {
        {"24-bit PCM", test::PcmWave(1, 8000, 24, s24), e24, "24 ビット PCM"},
        {"24-bit PCM, extensible",
         test::RiffWave(
             {Chunk("fmt ", test::FmtExtensibleBody(1, 8000, 24, 24, 0x4, test::SubFormat(1))),
              Chunk("data", s24)}),
         e24, "24 ビット PCM"},
        {"float",
         test::RiffWave({Chunk("fmt ", test::FmtBody(3, 1, 8000, 32)), Chunk("data", f32)}), ef,
         "32 ビット浮動小数点"},
        {"float, extensible",
         test::RiffWave(
             {Chunk("fmt ", test::FmtExtensibleBody(1, 8000, 32, 32, 0x4, test::SubFormat(3))),
              Chunk("data", f32)}),
         ef, "32 ビット浮動小数点"},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        test::CDocFixture fx;
        ASSERT_TRUE(fx.OpenBytes(c.file, "in.wav"));
        EXPECT_EQ(fx.Data(), c.expected);
        // The sound in memory is already 16-bit here; the source's own format lives on in the
        // status bar and GetSourceFormat.
        EXPECT_EQ(fx.doc.GetWave().GetFormat().wBitsPerSample, 16u);
        EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_BITS], "16 Bits") << "the panel: the sound's";
        EXPECT_EQ(fx.display.m_panes[ID_INDICATOR_SOURCE], c.pszFormat) << "the status bar";
        EXPECT_EQ(fx.doc.GetSourceFormat(), c.pszFormat);
        EXPECT_TRUE(fx.doc.SavesOnlyAs());
        // The suggested name must differ from the source's, since saving over the source is
        // refused.
        EXPECT_EQ(fx.doc.GetSaveAsName(), fx.dir.File("in-16bit.wav"));
        EXPECT_TRUE(fx.box.m_aShown.empty()) << "the note comes after the open, from the frame";
        EXPECT_EQ(fx.doc.TakeOpenNote(), fx.dir.File("in.wav") + " は " + c.pszFormat +
                                             " のファイルです。" + kConvertedTail);
        EXPECT_EQ(fx.doc.TakeOpenNote(), "") << "once";
    }
}

// Every format a peer writes opens with the samples sox -D makes of it at 16 bits; only a
// conversion leaves a note, and every such document saves as a new WAV only.
TEST(Import, EveryPeerFormatOpensAsSoxConvertsIt) {
    for (const test::CPeerSound& sound : test::PeerSounds()) {
        SCOPED_TRACE(sound.pszName);
        test::CDocFixture fx;
        std::string strWhy;
        std::string strPath = test::MakePeerSound(fx.dir, sound, strWhy);
        // A fatal check: a sound that can't be made ends the whole test, with the reason in
        // strWhy, and the sounds after it go unchecked.
        ASSERT_FALSE(strPath.empty()) << strWhy;
        ASSERT_TRUE(fx.doc.OpenDocumentFile(strPath))
            << (fx.box.m_aShown.empty() ? std::string() : fx.box.m_aShown[0].strText);
        // 8-bit sources keep their width; every other width is expected as 16 bits, and the
        // reference samples are asked for at the same width.
        unsigned uOutBits = sound.uBits == 8 ? 8u : 16u;
        EXPECT_EQ(fx.doc.GetWave().GetFormat().wBitsPerSample, uOutBits);
        EXPECT_EQ(fx.doc.GetWave().GetFormat().nChannels, sound.nChannels);
        Bytes expected = test::PeerSamples(fx.dir, strPath, uOutBits);
        if (sound.nTolerance == 0) {
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing both sample arrays, as
            // EXPECT_EQ would.
            EXPECT_TRUE(fx.Data() == expected);
        } else {
            int nDiff = test::LargestDifference(fx.Data(), expected);
            EXPECT_GE(nDiff, 0) << "the lengths differ";
            EXPECT_LE(nDiff, sound.nTolerance);
        }
        EXPECT_EQ(fx.doc.GetSourceFormat(), sound.pszFormat);
        std::string strNote = fx.doc.TakeOpenNote();
        EXPECT_EQ(strNote.empty(), !sound.bConverted) << strNote;
        EXPECT_TRUE(fx.doc.SavesOnlyAs());
        std::string strStem = strPath.substr(0, strPath.rfind('.'));
        // A WAV source needs the suffix to get a new name; for another type the new extension is
        // enough, so a.flac becomes a.wav.
        bool bWave = std::string(sound.pszFile).ends_with(".wav");
        EXPECT_EQ(fx.doc.GetSaveAsName(), strStem + (bWave ? "-16bit.wav" : ".wav"));
    }
}

TEST(Import, RefusedSourcesSayWhyAndLeaveTheSound) {
    test::CTempDir peers;
    // Runs sox without an input file (-n) and puts the output path where the arguments say OUT.
    // The status check is EXPECT because a fatal ASSERT can't be used in a function that returns a
    // value.
    auto sox = [&](const std::string& strName, std::vector<std::string> aArgs) {
        aArgs.insert(aArgs.begin(), "-n");
        for (std::string& a : aArgs) {
            if (a == "OUT") {
                a = peers.File(strName);
            }
        }
        auto r = test::RunProgram("/usr/bin/sox", aArgs);
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        return peers.File(strName);
    };
    std::string strFour =
        sox("four.wav", {"-c", "4", "-b", "16", "OUT", "synth", "0.1", "sine", "300"});
    std::string strThree =
        sox("three.flac", {"-c", "3", "-b", "24", "OUT", "synth", "0.1", "sine", "300"});
    // 24 bits alone are no ground for refusal, as the 24-bit cases above open; this file stands
    // out by its rate of 400000.
    std::string strFast =
        sox("fast.wav", {"-r", "400000", "-b", "24", "OUT", "synth", "0.01", "sine", "300"});
    std::string strCorrupt =
        sox("bad.flac", {"-r", "44100", "-b", "16", "OUT", "synth", "2", "whitenoise"});
    Bytes flac = test::ReadFile(strCorrupt);
    // Spoils 3000 bytes from a third of the way in, so that the start of the file stays intact and
    // the damage lies in the sound. The file must have at least 4500 bytes for the range to fit;
    // two seconds of noise, which hardly compresses, give far more.
    for (std::size_t i = flac.size() / 3; i < flac.size() / 3 + 3000; ++i) {
        flac[i] = 0x55;
    }
    test::WriteFile(strCorrupt, flac);
    // Plain text under a .flac name: the expected message goes by the content and calls it no WAV
    // file.
    std::string strText = peers.File("text.flac");
    test::WriteFile(strText, Bytes{'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
    struct CCase {
        std::string strPath;
        std::string strMessage;
    } aCases[] = {
        {strFour,
         strFour +
             " は 4 チャンネルのファイルです。モノラルかステレオのファイルを選んでください。"},
        {strThree,
         strThree +
             " は 3 チャンネルのファイルです。モノラルかステレオのファイルを選んでください。"},
        {strFast,
         strFast +
             " は読み込めない形式です。8 ビットまたは 16 ビット、モノラルまたはステレオの PCM WAV "
             "ファイルを選んでください。"},
        {strCorrupt,
         strCorrupt + " のデータを最後まで読み込めません。ファイルが壊れている可能性があります。"},
        {strText, strText + " は WAV ファイルではありません。"},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.strPath);
        test::CDocFixture fx;
        Bytes before = test::PatternBytes(8, 3);
        // A good sound is opened first, so that the checks after the refusal can tell a kept
        // document from an emptied or half-replaced one.
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, before)));
        EXPECT_FALSE(fx.doc.OpenDocumentFile(c.strPath));
        ASSERT_EQ(fx.box.m_aShown.size(), 1u);
        EXPECT_EQ(fx.box.m_aShown[0].strText, c.strMessage);
        EXPECT_EQ(fx.Data(), before);
        EXPECT_FALSE(fx.doc.SavesOnlyAs());
        EXPECT_EQ(fx.doc.GetTitle(), "in.wav");
    }
}

// An RF64 file whose ds64 chunk names more sound than a WAV file holds: the file is as long as
// it says (sparse), and refused before anything of it is read.
TEST(Import, AnRf64LargerThanTheEditorHoldsIsRefusedNamingItsSize) {
    test::CDocFixture fx;
    // 5 GiB is 5368709120 bytes, beyond 32 bits, hence the ull before the shift.
    const std::uint64_t ullData = 5ull << 30;
    Bytes header = {'R', 'F', '6', '4', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'};
    Bytes ds64;
    // Writes the low half first, which makes the two 32-bit words one little-endian 64-bit number.
    auto put64 = [](Bytes& out, std::uint64_t n) {
        test::PutLe32(out, static_cast<std::uint32_t>(n));
        test::PutLe32(out, static_cast<std::uint32_t>(n >> 32));
    };
    // The RIFF size leaves out the first 8 bytes of the file: 4 for WAVE, 8 + 28 for ds64, 8 + 16
    // for fmt, 8 for the data header, then the data. The headers come to 80 bytes, and 80 - 8 = 72
    // is that sum without the data.
    put64(ds64, 4 + 8 + 28 + 8 + 16 + 8 + ullData);
    put64(ds64, ullData);
    // The count of frames, at 4 bytes for 16-bit stereo.
    put64(ds64, ullData / 4);
    test::PutLe32(ds64, 0);
    Bytes file = header;
    for (const Bytes& chunk :
         {Chunk("ds64", ds64), Chunk("fmt ", test::FmtBody(1, 2, 48000, 16))}) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    // The size field is all ones, as in the RIFF header, which sends the reader to ds64 for the
    // real length.
    file.insert(file.end(), {'d', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0xFF});
    std::string strPath = fx.dir.File("long.wav");
    test::WriteFile(strPath, file);
    int fd = open(strPath.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Lengthens the file with a hole instead of written bytes. The descriptor is closed before
    // GTEST_SKIP, which returns from the test.
    if (ftruncate(fd, static_cast<off_t>(file.size() + ullData)) != 0) {
        close(fd);
        GTEST_SKIP() << "the temporary folder takes no file of 5 GiB";
    }
    close(fd);
    EXPECT_FALSE(fx.doc.OpenDocumentFile(strPath));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    // The largest sound of 4-byte frames in a RIFF file: (2^32 - 1 - 36) / 4 whole frames.
    EXPECT_EQ(fx.box.m_aShown[0].strText,
              strPath + " のサウンドは 16 ビットで 5368709120 バイトになり、開ける大きさの上限 "
                        "4294967256 バイトを超えています。");
}

// A converted source is never written over, under its name or another that leads to it; Save
// As to a new name writes the 16-bit sound, and the document is that WAV file from then on.
TEST(Import, SavesGoToANewWaveFileOnly) {
    test::CDocFixture fx;
    // Multiples of 256 convert without rounding, to 1, 2 and -1, which the saved file must hold
    // below.
    Bytes source = test::PcmWave(1, 8000, 24, Le24({256, 512, -256}));
    ASSERT_TRUE(fx.OpenBytes(source, "in.wav"));
    // The link has another path but leads to the same file, so a comparison of names alone would
    // let the save through.
    ASSERT_EQ(symlink(fx.dir.File("in.wav").c_str(), fx.dir.File("link.wav").c_str()), 0);
    for (const char* pszName : {"in.wav", "link.wav"}) {
        // The box collects messages, so it is emptied to count this name's alone.
        fx.box.m_aShown.clear();
        EXPECT_FALSE(fx.doc.SaveDocumentFile(fx.dir.File(pszName))) << pszName;
        ASSERT_EQ(fx.box.m_aShown.size(), 1u) << pszName;
        EXPECT_EQ(fx.box.m_aShown[0].strText,
                  fx.dir.File(pszName) +
                      " は変換して開いた元のファイルです。上書きせず、別の名前の "
                      "WAV ファイルとして保存してください。");
    }
    EXPECT_EQ(test::ReadFile(fx.dir.File("in.wav")), source);
    ASSERT_TRUE(fx.doc.SaveDocumentFile(fx.dir.File("in-16bit.wav")));
    EXPECT_EQ(test::ReadFile(fx.dir.File("in-16bit.wav")),
              test::SavedWave(1, 8000, 16, Le16({1, 2, -1})));
    EXPECT_FALSE(fx.doc.SavesOnlyAs());
    EXPECT_EQ(fx.doc.GetSourceFormat(), "");
    EXPECT_EQ(fx.display.m_panes[ID_INDICATOR_SOURCE], "");
    EXPECT_EQ(test::ReadFile(fx.dir.File("in.wav")), source);
}

// The recovery state of an edited converted sound names no file: restored, it is untitled, so
// that no save of it can reach the source.
TEST(Import, AnEditedConvertedSoundIsRecoveredUntitled) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 24, Le24({256, 512, -256, 0})), "in.wav"));
    fx.doc.DeleteRange(0, 2);
    // The recovery state has to be complete before its manifest is read.
    ASSERT_TRUE(fx.doc.WaitForRecovery());
    std::string strUndo = fx.UndoPath();
    // The manifest lies in the same folder as the undo file, whose path the fixture knows.
    std::string strFolder = strUndo.substr(0, strUndo.rfind('/'));
    Bytes text = test::ReadFile(strFolder + "/" + CSnapshotDir::ManifestName());
    CRecoveryManifest manifest;
    ASSERT_TRUE(CRecoveryManifest::FromText(std::string(text.begin(), text.end()), manifest));
    EXPECT_EQ(manifest.strPath, "");
    EXPECT_FALSE(manifest.IsFileUnchanged());
}

// The own reader's files are its own still: an 8/16-bit PCM WAV leaves no trace of the other
// path, even after a converted one was open.
TEST(Import, TheOwnWaveFilesStayTheOwnReaders) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 24, Le24({256})), "in24.wav"));
    // Makes sure the converted state was set, or the checks after the second open would prove
    // nothing.
    ASSERT_TRUE(fx.doc.SavesOnlyAs());
    Bytes data = test::PatternBytes(6, 5);
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 22050, 16, data), "in16.wav"));
    EXPECT_EQ(fx.Data(), data);
    EXPECT_FALSE(fx.doc.SavesOnlyAs());
    EXPECT_EQ(fx.doc.GetSourceFormat(), "");
    EXPECT_EQ(fx.display.m_panes[ID_INDICATOR_SOURCE], "");
    // The first open's note was never taken; the second open has to drop it rather than show it
    // for the wrong file.
    EXPECT_EQ(fx.doc.TakeOpenNote(), "");
}

} // namespace
} // namespace mirelo
