/*
 * Checks how the document opens and saves WAV files: which layouts and formats load, what exact
 * bytes a save writes, and what stays untouched when either is refused. Most tests build a file
 * image in memory from chunk helpers, place it in the fixture's folder, drive the document and
 * then compare its data, readouts, title, modified flag and recorded messages. A case that needs
 * lost permissions, a process limit or protection from a hang runs in a child process, and its
 * exit code brings the verdict back, 0 meaning success. Refusals are compared with the full
 * message text, so rewording a message means changing the tables here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "document/SaveFailure.h"
#include "support/DocFixture.h"
#include "support/Subprocess.h"

namespace mirelo {
namespace {

using test::Bytes;
using test::Chunk;
using test::FmtBody;

// The top byte is cast before its shift because it is otherwise promoted to a signed int, and a
// value of 128 or more shifted by 24 would reach the sign bit. The lower three stay below 2^24 and
// need no cast. Four bytes must exist from i on. Bytes 28 00 00 00 in hex give 40.
std::uint32_t Le32At(const Bytes& b, std::size_t i) {
    return b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<std::uint32_t>(b[i + 3]) << 24);
}

// Overwrites four existing bytes, lowest first, and never grows the buffer. The cast keeps the low
// 8 bits after each shift, so 0x1234 becomes 34 12 00 00.
void WriteLe32At(Bytes& b, std::size_t i, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
}

TEST(WaveFile, RoundTripsEveryFormatExactly) {
    // The expected milliseconds are data bytes over bytes per second, with the fraction dropped:
    // 4410 bytes at 22050 Hz, mono, 16 bits are 4410 / 44100 s = 100 ms, while 3 bytes at 8000
    // bytes per second are 0.375 ms and show as 0.
    struct CCase {
        std::uint16_t nChannels, wBits;
        std::uint32_t dwRate;
        std::size_t iBytes;
        const char *pszChannels, *pszBits, *pszRate, *pszMs;
    } aCases[] = {
        {1, 8, 8000, 8000, "Mono", "8 Bits", "8000 Hz", "1000"},
        {1, 16, 22050, 4410, "Mono", "16 Bits", "22050 Hz", "100"},
        {2, 8, 11025, 2206, "Stereo", "8 Bits", "11025 Hz", "100"},
        {2, 16, 44100, 1764, "Stereo", "16 Bits", "44100 Hz", "10"},
        {2, 16, 96000, 3840, "Stereo", "16 Bits", "96000 Hz", "10"},
        {1, 8, 8000, 3, "Mono", "8 Bits", "8000 Hz", "0"}, // odd size
    };
    for (const CCase& c : aCases) {
        test::CDocFixture fx;
        Bytes data = test::PatternBytes(c.iBytes, c.wBits + c.nChannels);
        Bytes file = test::PcmWave(c.nChannels, c.dwRate, c.wBits, data);
        // A failed ASSERT leaves the whole test, so the formats after this one are not tried; a
        // failed EXPECT lets the loop go on.
        ASSERT_TRUE(fx.OpenBytes(file)) << c.pszRate;
        EXPECT_EQ(fx.Data(), data);
        EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_CHANNELS], c.pszChannels);
        EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_BITS], c.pszBits);
        EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_RATE], c.pszRate);
        EXPECT_EQ(fx.display.m_fields[IDC_DATA_BYTES], std::to_string(c.iBytes));
        EXPECT_EQ(fx.display.m_fields[IDC_DATA_MILLISECONDS], c.pszMs);
        EXPECT_FALSE(fx.doc.IsModified());
        EXPECT_EQ(fx.doc.GetTitle(), "in.wav");
        EXPECT_EQ(fx.doc.GetPathName(), fx.dir.File("in.wav"));
        EXPECT_TRUE(fx.box.m_aShown.empty());

        // Saving under a new name must also move the title from in.wav to out.wav, which is
        // checked after the bytes.
        ASSERT_TRUE(fx.doc.SaveDocumentFile(fx.dir.File("out.wav")));
        // As written, with the pad byte behind an odd data chunk.
        EXPECT_EQ(test::ReadFile(fx.dir.File("out.wav")),
                  test::SavedWave(c.nChannels, c.dwRate, c.wBits, data));
        // States the size without the help of the wave builders: 8000 bytes of data make 8044, and
        // 3 bytes make 44 + 3 + 1 = 48.
        EXPECT_EQ(test::ReadFile(fx.dir.File("out.wav")).size(), 44 + c.iBytes + (c.iBytes & 1));
        EXPECT_EQ(fx.doc.GetTitle(), "out.wav");
    }
}

TEST(WaveFile, OddSizeIsSavedWithAPadByte) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes{1, 2, 3})));
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("odd.wav")));
    Bytes out = test::ReadFile(fx.dir.File("odd.wav"));
    // 44 + 3 bytes of data + the pad byte; the RIFF size counts the pad, the data size not.
    ASSERT_EQ(out.size(), 48u);
    // The RIFF size leaves out its own 8 header bytes: 4 for WAVE, 24 for the format chunk, 8 for
    // the data header, then 3 data bytes and the pad make 40.
    EXPECT_EQ(Le32At(out, 4), 40u);
    EXPECT_EQ(Le32At(out, 40), 3u);
    // The pad follows the three data bytes at 44 to 46 and has to be zero.
    EXPECT_EQ(out[47], 0);
}

TEST(WaveFile, BlockAlignAndByteRateAreComputedFromTheFormat) {
    // Values other writers left in the fields: none of them is written back.
    for (std::uint32_t dwWrong : {0u, 3u, 65535u, 0xFFFFFFFFu}) {
        for (auto [nChannels, nBits, nRate, nAlign] :
             {std::tuple{1, 8, 8000u, 1u}, std::tuple{2, 16, 44100u, 4u},
              std::tuple{1, 16, 22050u, 2u}, std::tuple{2, 8, 11025u, 2u}}) {
            Bytes body = FmtBody(1, static_cast<std::uint16_t>(nChannels), nRate,
                                 static_cast<std::uint16_t>(nBits));
            // The byte rate sits at offset 8 of the format body, which is offset 28 of a file
            // whose format chunk comes first. 65535 is stored here as FF FF 00 00.
            for (int i = 0; i < 4; ++i) {
                body[8 + i] = static_cast<std::uint8_t>(dwWrong >> (8 * i));
            }
            // Block align has just 16 bits, so it takes the low half of the wrong value:
            // 0xFFFFFFFF leaves 0xFFFF here, which the open has to tolerate too.
            body[12] = static_cast<std::uint8_t>(dwWrong);
            body[13] = static_cast<std::uint8_t>(dwWrong >> 8);
            test::CDocFixture fx;
            // Eight data bytes are whole frames at the block aligns used here, 1, 2 and 4, so
            // nothing but the two spoiled fields is unusual about the file.
            ASSERT_TRUE(
                fx.OpenBytes(test::RiffWave({Chunk("fmt ", body), Chunk("data", Bytes(8, 0x80))})));
            ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("out.wav")));
            Bytes out = test::ReadFile(fx.dir.File("out.wav"));
            // The right byte rate is the sample rate times the block align, for instance 44100 * 4
            // = 176400 for 16-bit stereo.
            EXPECT_EQ(Le32At(out, 28), nRate * nAlign) << dwWrong;
            EXPECT_EQ(out[32] | (out[33] << 8), static_cast<int>(nAlign)) << dwWrong;
        }
    }
}

// The writer and the reader differ on purpose in this rule: a document whose sound was deleted can
// be saved as a bare 44-byte header, but reading that file back is refused.
TEST(WaveFile, EmptySoundSavesAFileThatDoesNotLoad) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes{5, 6})));
    fx.doc.DeleteRange(0, 2);
    ASSERT_EQ(fx.doc.GetDataSize(), 0u);
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("empty.wav")));
    Bytes out = test::ReadFile(fx.dir.File("empty.wav"));
    ASSERT_EQ(out.size(), 44u);
    // With no data and no pad the RIFF size is 4 + 24 + 8 = 36.
    EXPECT_EQ(Le32At(out, 4), 36u);
    EXPECT_EQ(Le32At(out, 40), 0u);
    EXPECT_FALSE(fx.doc.ReadWave(fx.dir.File("empty.wav")));
}

// Opening must find the format and data whatever chunks surround them, and saving must write those
// other chunks back. Two things change on the way: an 18-byte format chunk shrinks to 16 bytes,
// and a chunk that stood before the format moves behind it.
TEST(WaveFile, AcceptsOtherLayoutsAndKeepsTheirChunks) {
    Bytes data = test::PatternBytes(6, 7);
    struct CCase {
        const char* pszName;
        Bytes file;
    } aCases[] = {
        {"18-byte fmt",
         test::RiffWave({Chunk("fmt ", FmtBody(1, 1, 22050, 16, 18)), Chunk("data", data)})},
        {"LIST between fmt and data",
         test::RiffWave({Chunk("fmt ", FmtBody(1, 1, 22050, 16)),
                         Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}, true),
                         Chunk("data", data)})},
        {"chunk before fmt",
         test::RiffWave({Chunk("bext", Bytes(10, 0)), Chunk("fmt ", FmtBody(1, 1, 22050, 16)),
                         Chunk("data", data)})},
        {"trailing chunk", test::RiffWave({Chunk("fmt ", FmtBody(1, 1, 22050, 16)),
                                           Chunk("data", data), Chunk("id3 ", Bytes(4, 1))})},
    };
    // The 16-byte format chunk first, the other chunks in their order and place.
    Bytes fmt = Chunk("fmt ", FmtBody(1, 1, 22050, 16));
    // Matched to aCases by index, so a new layout needs its expected file at the same position.
    // The loop below runs over the length of aCases and would read past this array if it were
    // shorter.
    const Bytes aExpected[] = {
        test::PcmWave(1, 22050, 16, data),
        test::RiffWave(
            {fmt, Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}, true), Chunk("data", data)}),
        test::RiffWave({fmt, Chunk("bext", Bytes(10, 0)), Chunk("data", data)}),
        test::RiffWave({fmt, Chunk("data", data), Chunk("id3 ", Bytes(4, 1))}),
    };
    for (std::size_t i = 0; i < std::size(aCases); ++i) {
        const CCase& c = aCases[i];
        test::CDocFixture fx;
        ASSERT_TRUE(fx.OpenBytes(c.file)) << c.pszName;
        EXPECT_EQ(fx.Data(), data) << c.pszName;
        ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("out.wav")));
        EXPECT_EQ(test::ReadFile(fx.dir.File("out.wav")), aExpected[i]) << c.pszName;
    }
}

// Pins both the message and the lack of side effects. Most faults share one general text, but
// three channels, an empty data chunk and data cut short have their own; zero channels falls under
// the general one.
TEST(WaveFile, RefusedFilesLeaveTheSoundAndReadoutsAsTheyWere) {
    Bytes data = test::PatternBytes(8, 3);
    const std::string kUnreadable =
        " は読み込めない形式です。8 ビットまたは 16 ビット、モノラルまたはステレオの PCM WAV "
        "ファイルを選んでください。";
    const std::string kTruncated =
        " のデータを最後まで読み込めません。ファイルが壊れている可能性があります。";
    Bytes shortFmt = test::RiffWave({Chunk("fmt ", Bytes(12, 1)), Chunk("data", data)});
    // The message is the path followed by strMessageTail. The two truncation cases carry 8 data
    // bytes while their headers claim 100 and 0xFFFFFFF0, so a claimed size must be held against
    // what the file really has.
    struct CCase {
        const char* pszName;
        Bytes file;
        std::string strMessageTail;
    } aCases[] = {
        {"format tag 2",
         test::RiffWave({Chunk("fmt ", FmtBody(2, 1, 8000, 8)), Chunk("data", data)}), kUnreadable},
        {"data before fmt",
         test::RiffWave({Chunk("data", data), Chunk("fmt ", FmtBody(1, 1, 8000, 8))}), kUnreadable},
        {"no data", test::RiffWave({Chunk("fmt ", FmtBody(1, 1, 8000, 8))}), kUnreadable},
        {"empty data", test::PcmWave(1, 8000, 8, Bytes{}), " にはサウンドが入っていません。"},
        {"no fmt", test::RiffWave({Chunk("data", data)}), kUnreadable},
        {"fmt shorter than 16 bytes", shortFmt, kUnreadable},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, kUnreadable},
        {"RIFF of another form", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
         kUnreadable},
        {"empty file", Bytes{}, kUnreadable},
        {"4 bits", test::PcmWave(1, 8000, 4, data), kUnreadable},
        {"3 channels", test::PcmWave(3, 8000, 16, Bytes(6, 0)),
         " は 3 チャンネルのファイルです。モノラルかステレオのファイルを選んでください。"},
        {"0 channels", test::PcmWave(0, 8000, 16, data), kUnreadable},
        {"rate 0", test::PcmWave(1, 0, 16, data), kUnreadable},
        {"data longer than the file",
         test::RiffWave({Chunk("fmt ", FmtBody(1, 1, 8000, 8)), Chunk("data", data, false, 100)}),
         kTruncated},
        {"data claims 4 GiB",
         test::RiffWave(
             {Chunk("fmt ", FmtBody(1, 1, 8000, 8)), Chunk("data", data, false, 0xFFFFFFF0)}),
         kTruncated},
    };
    Bytes before = test::PatternBytes(40, 9);
    for (const CCase& c : aCases) {
        test::CDocFixture fx;
        // This sound is stereo at 44100 Hz, unlike the files that follow, so a format taken over
        // before the refusal would show up in the frame's rate or channels.
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 44100, 16, before), "before.wav"));
        // Set to true because an open that clears the flag and does not restore it would go
        // unnoticed on an unmodified document.
        fx.doc.SetModifiedFlag(true);
        // A copy taken before the attempt, so that every readout can be compared at once
        // afterwards.
        auto fieldsBefore = fx.display.m_fields;
        std::string strPath = fx.dir.File("bad.wav");
        test::WriteFile(strPath, c.file);
        EXPECT_FALSE(fx.doc.OpenDocumentFile(strPath)) << c.pszName;
        // Exactly one message: a refusal reported at two levels would fail here. The check also
        // guards the index in the next line.
        ASSERT_EQ(fx.box.m_aShown.size(), 1u) << c.pszName;
        EXPECT_EQ(fx.box.m_aShown[0].strText, strPath + c.strMessageTail) << c.pszName;
        EXPECT_EQ(fx.Data(), before) << c.pszName;
        EXPECT_EQ(fx.display.m_fields, fieldsBefore) << c.pszName;
        EXPECT_EQ(fx.frame.GetSamplesPerSec(), 44100u);
        EXPECT_EQ(fx.frame.GetChannels(), 2u);
        EXPECT_TRUE(fx.doc.IsModified()) << "the modified flag gets its value back";
        EXPECT_EQ(fx.doc.GetTitle(), "before.wav");
    }
}

// The type comes from the path text alone; the test creates none of these files. The last name's
// ending decides, in upper or lower case, so a folder called d.wav does not count and neither does
// a.wav.txt. A name that is just "wav", without a dot, counts as a WAV file.
TEST(WaveFile, FileType) {
    struct CCase {
        const char* pszPath;
        int nType;
    } aCases[] = {
        {"a.WAV", 1},       {"a.wav", 1},       {"/x/y/a.Wav", 1}, {"a.wave", 0},
        {"a.au", 0},        {"noextension", 0}, {"wav", 1},        {"/dir/wav", 1},
        {"/d.wav/file", 0}, {"音声.wav", 1},    {"a.wav.txt", 0},
    };
    test::CDocFixture fx;
    for (const CCase& c : aCases) {
        EXPECT_EQ(fx.doc.GetFileType(c.pszPath), c.nType) << c.pszPath;
    }
}

TEST(WaveFile, OpenFailuresOfTheFileItself) {
    test::CDocFixture fx;
    std::string strMissing = fx.dir.File("missing.wav");
    EXPECT_FALSE(fx.doc.OpenDocumentFile(strMissing));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, strMissing + " が見つかりません。");

    // A file the user may not read: as root only another user meets that.
    std::string strLocked = fx.dir.File("locked.wav");
    // The bytes are written before the mode drops to 0, since an ordinary user could not write the
    // file afterwards.
    test::WriteFile(strLocked, test::PcmWave(1, 8000, 8, Bytes{1}));
    chmod(strLocked.c_str(), 0);
    // Lets another user pass through the test folder, so that the refusal comes from the mode of
    // the file and not from its folder.
    chmod(fx.dir.Path().c_str(), 0755);
    int nChild = test::RunInChild(
        [&] {
            // A new document with its own message box, because the fixture's box already holds the
            // message about the missing file and the count below has to start at zero.
            test::CFakeFrameDisplay display;
            CMainFrame frame(display);
            test::CRecordingMessageBox box;
            CSnapshotDir snap("/nonexistent/state");
            CMireloDoc doc(frame, box, nullptr, snap);
            bool bOk = doc.OpenDocumentFile(strLocked);
            // The child reports through its return value, since a gtest check that fails there
            // would not mark the parent's test as failed.
            return (!bOk && box.m_aShown.size() == 1 &&
                    box.m_aShown[0].strText == strLocked + " を開くことができません。")
                       ? 0
                       : 1;
        },
        true);
    EXPECT_EQ(nChild, 0);
}

// Separates two refusals. A path without the WAV ending keeps the sound but drops undo, while a
// path with the right ending and unusable content keeps undo as well.
TEST(WaveFile, APathThatIsNotAWavFileMakesUndoUnavailable) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes{1, 2, 3, 4})));
    fx.doc.DeleteRange(0, 1);
    ASSERT_TRUE(fx.doc.CanUndo());
    test::WriteFile(fx.dir.File("notes.txt"), Bytes{'h', 'i'});
    EXPECT_FALSE(fx.doc.OpenDocumentFile(fx.dir.File("notes.txt")));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText,
              fx.dir.File("notes.txt") + " は WAV ファイルではありません。");
    EXPECT_FALSE(fx.doc.CanUndo());
    EXPECT_EQ(fx.Data(), (Bytes{2, 3, 4}));

    // A refused WAV path leaves undo as it was.
    fx.doc.DeleteRange(0, 1);
    // The second delete has made undo available again after the first refusal took it away.
    // Without it the last check could not tell whether this refusal left undo alone.
    test::WriteFile(fx.dir.File("bad.wav"), Bytes{1, 2});
    EXPECT_FALSE(fx.doc.OpenDocumentFile(fx.dir.File("bad.wav")));
    EXPECT_TRUE(fx.doc.CanUndo());
}

// The extension is refused before the document takes the new name: the title stays in.wav, the
// modified flag stays set and nothing is found under out.mp3.
TEST(WaveFile, SavingUnderAnotherExtensionIsRefused) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes{1, 2})));
    fx.doc.SetModifiedFlag(true);
    EXPECT_FALSE(fx.doc.SaveDocumentFile(fx.dir.File("out.mp3")));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, "WAV ファイル (.wav) としてのみ保存できます。");
    EXPECT_EQ(fx.doc.GetTitle(), "in.wav");
    EXPECT_TRUE(fx.doc.IsModified());
    EXPECT_TRUE(test::ReadFile(fx.dir.File("out.mp3")).empty());
}

TEST(WaveFile, AFailedSaveKeepsThePreviousFileIntact) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes{1, 2, 3})));
    std::string strFolder = fx.dir.File("readonly");
    ASSERT_EQ(mkdir(strFolder.c_str(), 0755), 0);
    std::string strTarget = strFolder + "/old.wav";
    Bytes old = test::PcmWave(2, 44100, 16, test::PatternBytes(16, 4));
    // The old file has to be in place before the folder becomes read-only, or an ordinary user
    // could not create it.
    test::WriteFile(strTarget, old);
    // The folder now takes no new entries, while the file in it may be written by anyone. A save
    // that wrote straight into old.wav would therefore succeed, so the expected refusal shows that
    // saving depends on the right to write in the folder.
    chmod(strFolder.c_str(), 0555);
    chmod(strTarget.c_str(), 0666);
    chmod(fx.dir.Path().c_str(), 0755);
    fx.doc.SetModifiedFlag(true);
    int nChild = test::RunInChild(
        [&] {
            // Message, title and flag are judged inside the child, where the save changes them.
            // The parent can check just what lies on disk, which it does after the child has
            // ended.
            bool bSaved = fx.doc.SaveDocumentFile(strTarget);
            bool bMessage = fx.box.m_aShown.size() == 1 &&
                            fx.box.m_aShown[0].strText ==
                                strTarget + " に保存できませんでした。\n書き込む権限がありません。";
            bool bKept = fx.doc.GetTitle() == "in.wav" && fx.doc.IsModified();
            return (!bSaved && bMessage && bKept) ? 0 : 1;
        },
        true);
    EXPECT_EQ(nChild, 0);
    EXPECT_EQ(test::ReadFile(strTarget), old) << "the old file is byte-for-byte intact";
}

TEST(WaveFile, ASaveThroughASymbolicLinkReplacesItsTargetAndKeepsItsOwner) {
    test::CDocFixture fx;
    Bytes data = test::PatternBytes(6, 2);
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, data)));
    std::string strTarget = fx.dir.File("target.wav");
    test::WriteFile(strTarget, test::PcmWave(2, 44100, 16, Bytes(8, 1)));
    // 0640 is not the 0644 that a new file gets under the usual umask, so the mode check below
    // fails if the saved file does not take over the old one's mode.
    chmod(strTarget.c_str(), 0640);
    // Giving a file to another user takes root, so the owner and group are set and checked in that
    // case alone; the rest of the test runs for everyone.
    bool bRoot = geteuid() == 0;
    if (bRoot) {
        ASSERT_EQ(chown(strTarget.c_str(), 65534, 65534), 0);
    }
    // The link text is relative and counts from the folder of the link, not from the working
    // directory. The save has to resolve it the same way to reach target.wav.
    ASSERT_EQ(symlink("target.wav", fx.dir.File("link.wav").c_str()), 0);
    ASSERT_TRUE(fx.doc.SaveDocumentFile(fx.dir.File("link.wav")));
    EXPECT_EQ(test::ReadFile(strTarget), test::PcmWave(1, 8000, 8, data));
    EXPECT_TRUE(std::filesystem::is_symlink(fx.dir.File("link.wav"))) << "the link stays a link";
    EXPECT_EQ(fx.doc.GetTitle(), "link.wav") << "the document keeps the name the user chose";
    struct stat st {};
    ASSERT_EQ(stat(strTarget.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits, so a stray special bit would be noticed too.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (bRoot) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

// The save temporaries anywhere below a folder.
int Temporaries(const std::string& strFolder) {
    int n = 0;
    // The recursion finds temporaries in subfolders, wherever a save may have put them. By default
    // the iterator does not follow links to folders, so it stays below strFolder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(strFolder)) {
        n += entry.path().filename().string().starts_with(".mirelo-") ? 1 : 0;
    }
    return n;
}

// Each case prepares its own folder so that the save must fail for one known reason. The shown
// text is the path, a fixed sentence and that reason; reasons without a text of their own use
// strerror, which the expectation calls as well, so they match on systems that word it
// differently.
TEST(WaveFile, AFailedSaveSaysWhy) {
    const std::string kNoFolder = "保存先のフォルダーがありません。";
    // The long name is 252 + 4 = 256 bytes, one more than the 255 that common Linux file systems
    // allow for a name.
    struct CCase {
        const char* pszName;
        std::string strFile; // below the test's folder
        std::function<void(const std::string& strFolder)> prepare;
        rlim_t nFileLimit; // the largest file the save may write, 0 for no limit
        std::string strReason;
    } aCases[] = {
        {"missing folder", "missing/out.wav", [](const std::string&) {}, 0, kNoFolder},
        {"folder is a file", "plain/out.wav",
         [](const std::string& d) { test::WriteFile(d + "/plain", Bytes{1}); }, 0, kNoFolder},
        {"name too long", std::string(252, 'n') + ".wav", [](const std::string&) {}, 0,
         "ファイル名が長すぎます。"},
        {"target is a folder", "folder.wav",
         [](const std::string& d) { mkdir((d + "/folder.wav").c_str(), 0755); }, 0,
         "保存先が通常のファイルではありません。"},
        {"links in a circle", "one.wav",
         [](const std::string& d) {
             // Each link names the other, so resolving either never reaches a file and ends with
             // ELOOP.
             symlink("two.wav", (d + "/one.wav").c_str());
             symlink("one.wav", (d + "/two.wav").c_str());
         },
         0, std::strerror(ELOOP)},
        {"file size limit", "big.wav", [](const std::string&) {}, 100, std::strerror(EFBIG)},
    };
    for (const CCase& c : aCases) {
        test::CDocFixture fx;
        // The file would take 44 + 4000 = 4044 bytes, so the limit of 100 in the last case stops
        // the save after it has begun to write.
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, test::PatternBytes(4000, 1))));
        fx.doc.SetModifiedFlag(true);
        c.prepare(fx.dir.Path());
        std::string strPath = fx.dir.File(c.strFile);
        std::string strExpected = strPath + " に保存できませんでした。\n" + c.strReason;
        // The child keeps the signal setting and the size limit away from the other tests: a
        // lowered hard limit cannot be raised again without privilege. Its codes are 1 for a save
        // that succeeded, 2 for a wrong message and 3 for a changed title or modified flag.
        int nChild = test::RunInChild(
            [&] {
                if (c.nFileLimit != 0) {
                    // Beyond the limit a write fails with EFBIG instead of raising the signal.
                    signal(SIGXFSZ, SIG_IGN);
                    rlimit limit{c.nFileLimit, c.nFileLimit};
                    setrlimit(RLIMIT_FSIZE, &limit);
                }
                if (fx.doc.SaveDocumentFile(strPath)) {
                    return 1;
                }
                if (fx.box.m_aShown.size() != 1 || fx.box.m_aShown[0].strText != strExpected) {
                    // The parent sees nothing but the code, so the text that was really shown goes
                    // to stderr to explain a 2.
                    std::fprintf(stderr, "shown: %s\n",
                                 fx.box.m_aShown.empty() ? "" : fx.box.m_aShown[0].strText.c_str());
                    return 2;
                }
                return (fx.doc.IsModified() && fx.doc.GetTitle() == "in.wav") ? 0 : 3;
            },
            false);
        EXPECT_EQ(nChild, 0) << c.pszName;
        // Counted after the child has ended, so a temporary that the failed save did not remove is
        // still there to be found.
        EXPECT_EQ(Temporaries(fx.dir.Path()), 0) << c.pszName << ": no temporary is left";
    }
}

// The editor refuses, as mirelo-cli does, a link that another user may have planted in a
// sticky folder open to everyone: the message says why, and nothing is written.
TEST(WaveFile, ASaveThroughALinkOfAnotherUserInAStickyFolderIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, test::PatternBytes(40, 3))));
    std::string strShared = fx.dir.File("shared");
    ASSERT_EQ(mkdir(strShared.c_str(), 0755), 0);
    // The mode given to mkdir is cut by the umask, while chmod sets exactly 01777; without the
    // write bit for others or the sticky bit the folder would not be the kind this rule is about.
    ASSERT_EQ(chmod(strShared.c_str(), 01777), 0);
    std::string strTarget = fx.dir.File("precious.wav");
    const Bytes precious = test::PcmWave(1, 8000, 8, Bytes{9, 9});
    test::WriteFile(strTarget, precious);
    std::string strLink = strShared + "/out.wav";
    ASSERT_EQ(symlink(strTarget.c_str(), strLink.c_str()), 0);
    // lchown changes the owner of the link itself. chown would follow it and give away
    // precious.wav, leaving the link with its old owner.
    ASSERT_EQ(lchown(strLink.c_str(), 54321, 54321), 0);
    EXPECT_FALSE(fx.doc.SaveDocumentFile(strLink));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText,
              strLink + " に保存できませんでした。\n"
                        "保存先は、誰でも書き込めるフォルダーにある他のユーザーのシンボリックリンク"
                        "です。");
    // The document holds 40 bytes of sound and this file 2, so a save that went through the link
    // could not leave it equal.
    EXPECT_EQ(test::ReadFile(strTarget), precious);
    EXPECT_EQ(Temporaries(fx.dir.Path()), 0);
}

// Several errno values share a sentence: a full disk and an exhausted quota read the same, as do
// EACCES and EPERM, and ENOENT and ENOTDIR. Codes without a sentence of their own, here EIO and
// EFBIG, fall back to strerror, and 0 gives an empty text.
TEST(WaveFile, SaveReasonsForTheCommonCauses) {
    const std::string kNoSpace = "ディスクの空き容量が足りません。";
    const std::string kNoPermission = "書き込む権限がありません。";
    const std::string kNoFolder = "保存先のフォルダーがありません。";
    struct CCase {
        int nError;
        std::string strReason;
    } aCases[] = {
        {ENOSPC, kNoSpace},
        {EDQUOT, kNoSpace},
        {EACCES, kNoPermission},
        {EPERM, kNoPermission},
        {EROFS, "読み取り専用のファイルシステムです。"},
        {ENOENT, kNoFolder},
        {ENOTDIR, kNoFolder},
        {ENAMETOOLONG, "ファイル名が長すぎます。"},
        {EISDIR, "保存先が通常のファイルではありません。"},
        {EIO, std::strerror(EIO)},
        {EFBIG, std::strerror(EFBIG)},
        {0, ""},
    };
    for (const CCase& c : aCases) {
        EXPECT_EQ(DescribeSaveError(c.nError), c.strReason) << "errno " << c.nError;
    }
}

// A document whose data size can be set without the bytes behind it, to reach the sizes a WAV
// file cannot hold without allocating 4 GiB.
class CClaimingDoc : public CMireloDoc {
public:
    using CMireloDoc::CMireloDoc;
    // Changes the recorded size and nothing else, so until the true size is set again the document
    // must not be asked for its data.
    void ClaimDataSize(std::uint32_t dwSize) { m_wave.SetDataSize(dwSize); }
};

TEST(WaveFile, ASoundTooLargeForAWavFileIsRefusedBeforeAnythingIsWritten) {
    // 36 + data + its pad byte + the kept chunks must fit the 32-bit RIFF size of 4294967295:
    // 36 + 4294967258 = 4294967294, while the odd 4294967259 needs a pad byte and makes 2^32.
    EXPECT_TRUE(FitsWaveFile(4294967258u, 0));
    // An odd size that still fits: 36 + 4294967257 + 1 for the pad is 4294967294.
    EXPECT_TRUE(FitsWaveFile(4294967257u, 0));
    EXPECT_FALSE(FitsWaveFile(4294967259u, 0));
    EXPECT_FALSE(FitsWaveFile(4294967260u, 0));
    // In 32 bits this sum would wrap round to 36 and seem to fit, so the check has to be made in a
    // wider type.
    EXPECT_FALSE(FitsWaveFile(0xFFFFFFFFu, 0));
    // A kept chunk of 10 bytes (8 of header, 2 of body) takes 10 bytes from the data.
    EXPECT_TRUE(FitsWaveFile(4294967248u, 10));
    // Odd again, so the pad counts: 36 + 4294967249 + 1 + 10 is 2^32, one too many.
    EXPECT_FALSE(FitsWaveFile(4294967249u, 10));

    test::CDocFixture fx;
    CClaimingDoc doc(fx.frame, fx.box, nullptr, fx.snapshot);
    doc.OnNewDocument();
    test::WriteFile(fx.dir.File("in.wav"), test::PcmWave(1, 8000, 8, Bytes{1, 2, 3}));
    ASSERT_TRUE(doc.OpenDocumentFile(fx.dir.File("in.wav")));
    std::string strOld = fx.dir.File("old.wav");
    Bytes old = test::PcmWave(1, 8000, 8, Bytes{4, 5});
    test::WriteFile(strOld, old);
    doc.SetModifiedFlag(true);
    // One size is just past the limit and the other is the largest the field can hold.
    for (std::uint32_t dwSize : {4294967260u, 0xFFFFFFFFu}) {
        doc.ClaimDataSize(dwSize);
        fx.box.m_aShown.clear();
        // A new name shows that no file is created, an existing one that its content survives.
        for (const std::string& strPath : {fx.dir.File("new.wav"), strOld}) {
            EXPECT_FALSE(doc.SaveDocumentFile(strPath)) << dwSize;
            ASSERT_EQ(fx.box.m_aShown.size(), 1u);
            EXPECT_EQ(fx.box.m_aShown[0].strText,
                      strPath + " に保存できませんでした。\nサウンドが大きすぎて WAV "
                                "ファイルに収まりません (データはほかのチャンクと合わせて "
                                "4294967258 バイトまで)。");
            // Clears the box so that the next path, or the next size, again expects exactly one
            // message.
            fx.box.m_aShown.clear();
        }
        EXPECT_FALSE(doc.WriteWave(fx.dir.File("direct.wav"))) << "the writer refuses it too";
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(test::ReadFile(strOld), old);
        std::vector<std::string> aNames;
        for (const auto& entry : std::filesystem::directory_iterator(fx.dir.Path())) {
            if (entry.path().filename() != "state") {
                aNames.push_back(entry.path().filename().string());
            }
        }
        // A directory iterator gives no particular order, so the names are sorted before the
        // comparison. Leftover temporaries and direct.wav would appear in this list too.
        std::sort(aNames.begin(), aNames.end());
        EXPECT_EQ(aNames, (std::vector<std::string>{"in.wav", "old.wav"})) << "nothing was written";
    }
    // Puts back the 3 bytes that were really loaded, so that the document is destroyed with a size
    // that matches its data.
    doc.ClaimDataSize(3);
}

// Follows the path in the message of the tests below. The table of refused files above spells out
// the same text as kUnreadable, so change both together.
const char* const kUnreadableTail =
    " は読み込めない形式です。8 ビットまたは 16 ビット、モノラルまたはステレオの PCM WAV "
    "ファイルを選んでください。";

// The bytes and the read calls this process has made so far, as the kernel counts them.
struct CReadCount {
    std::uint64_t ullBytes = 0;
    std::uint64_t ullCalls = 0;
};

// Meant to be called twice and subtracted, since the kernel counts from the start of the process.
// The reads of /proc/self/io made here are counted as well, so a test's bound must leave a little
// room for them.
CReadCount ReadCountNow() {
    CReadCount count;
    std::FILE* f = std::fopen("/proc/self/io", "r");
    // Zeros stand for no count. Two of them would differ by 0 and pass any upper bound, which is
    // why the tests check access to the file first and skip themselves.
    if (f == nullptr) {
        return count;
    }
    char szLine[128];
    while (std::fgets(szLine, sizeof szLine, f) != nullptr) {
        unsigned long long n = 0;
        // sscanf returns 1 only when the label matches and a number follows, so the other lines of
        // the file fall through both branches.
        if (std::sscanf(szLine, "rchar: %llu", &n) == 1) {
            count.ullBytes = n;
        } else if (std::sscanf(szLine, "syscr: %llu", &n) == 1) {
            count.ullCalls = n;
        }
    }
    std::fclose(f);
    return count;
}

// A gigabyte of zeros (a sparse file) is no WAV file, and its first bytes say so: it is
// refused, by the open and by the header read of info, after a few kilobytes are read.
TEST(WaveFile, AFileThatDoesNotBeginWithRiffWaveIsRefusedAtOnce) {
    if (access("/proc/self/io", R_OK) != 0) {
        GTEST_SKIP() << "the kernel does not count this process's reads";
    }
    test::CDocFixture fx;
    Bytes data = test::PatternBytes(4, 9);
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, data)));
    std::string strZeros = fx.dir.File("zeros.wav");
    {
        std::FILE* f = std::fopen(strZeros.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Extending by ftruncate gives the file its length of 2^30 bytes without writing them, so
        // the test needs neither the time nor the disk space.
        ASSERT_EQ(ftruncate(fileno(f), std::int64_t{1} << 30), 0);
        std::fclose(f);
    }
    // Taken after the set-up, so that the difference covers the two refusals and not the file
    // opened before them.
    CReadCount before = ReadCountNow();
    EXPECT_FALSE(fx.doc.OpenDocumentFile(strZeros));
    PCMWAVEFORMAT format;
    std::uint32_t dwSize = 0;
    CWaveChunks chunks;
    EXPECT_FALSE(fx.doc.ReadWaveHeader(strZeros, format, dwSize, &chunks));
    CReadCount after = ReadCountNow();
    // The bound is 1 MiB for both calls together, while reading the file through even once would
    // count 1024 times as much.
    EXPECT_LT(after.ullBytes - before.ullBytes, 1u << 20);
    // Two messages, because the header read reports its refusal as the open does.
    ASSERT_EQ(fx.box.m_aShown.size(), 2u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, strZeros + kUnreadableTail);
    EXPECT_EQ(fx.Data(), data);
}

// A RIFF WAVE whose format chunk comes behind 100,000 empty chunks: the walk reads their headers
// through a buffer, not 8 bytes at a time, and opens the file.
TEST(WaveFile, TheChunkWalkReadsThroughABuffer) {
    if (access("/proc/self/io", R_OK) != 0) {
        GTEST_SKIP() << "the kernel does not count this process's reads";
    }
    Bytes data = test::PatternBytes(6, 2);
    // Each of these chunks is a bare 8-byte header, so the format chunk starts 800,000 bytes
    // further on than usual and the walk must step over every one to find it.
    std::vector<Bytes> aChunks(100000, Chunk("\0\0\0\0", {}));
    aChunks.push_back(Chunk("fmt ", FmtBody(1, 1, 8000, 16)));
    aChunks.push_back(Chunk("data", data));
    test::CDocFixture fx;
    test::WriteFile(fx.dir.File("many.wav"), test::RiffWave(aChunks));
    CReadCount before = ReadCountNow();
    PCMWAVEFORMAT format;
    std::uint32_t dwSize = 0;
    // The last argument is null here, where the test above passes a chunk list: the header can be
    // read without collecting the other chunks.
    EXPECT_TRUE(fx.doc.ReadWaveHeader(fx.dir.File("many.wav"), format, dwSize, nullptr));
    CReadCount after = ReadCountNow();
    EXPECT_EQ(dwSize, 6u);
    // 800,000 bytes of headers: a dozen reads of a buffer, where 4-kilobyte reads made 196.
    EXPECT_LT(after.ullCalls - before.ullCalls, 60u);
}

// All three names end in .wav, so the refusal must come from the kind of file and not from the
// name. Opening a FIFO to read normally waits for a writer, and /dev/zero never ends, so a
// careless open would block or read on for ever.
TEST(WaveFile, OnlyRegularFilesAreOpenedAndNothingHangs) {
    test::CDocFixture fx;
    Bytes before = test::PatternBytes(8, 2);
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, before)));
    std::string strFifo = fx.dir.File("fifo.wav");
    ASSERT_EQ(mkfifo(strFifo.c_str(), 0600), 0);
    std::string strZero = fx.dir.File("zero.wav");
    // The link itself is harmless; what counts is the device it leads to, so the kind must be
    // judged after following the link.
    ASSERT_EQ(symlink("/dev/zero", strZero.c_str()), 0);
    std::string strFolder = fx.dir.File("x.wav");
    ASSERT_EQ(mkdir(strFolder.c_str(), 0700), 0);
    for (const std::string& strPath : {strFifo, strZero, strFolder}) {
        // The time limit turns a hang into -1, so the test run goes on. Each child starts from the
        // parent's fixture with an empty message box, so messages do not add up from one path to
        // the next.
        int nResult = test::RunInChildWithin(
            [&] {
                if (fx.doc.OpenDocumentFile(strPath)) {
                    return 1;
                }
                if (fx.box.m_aShown.size() != 1 ||
                    fx.box.m_aShown[0].strText != strPath + " は WAV ファイルではありません。") {
                    return 2;
                }
                return fx.Data() == before && fx.doc.GetTitle() == "in.wav" ? 0 : 3;
            },
            20);
        EXPECT_EQ(nResult, 0) << strPath
                              << " (1: opened, 2: wrong message, 3: sound lost, -1: hung)";
    }
}

TEST(WaveFile, RatesUpTo384000HzOpen) {
    Bytes data = test::PatternBytes(8, 5);
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 384000, 16, data)));
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_RATE], "384000 Hz");
    EXPECT_EQ(fx.Data(), data);

    std::string strPath = fx.dir.File("fast.wav");
    // One hertz above the highest accepted rate. The refusal must also leave the 384000 Hz sound
    // and its rate in place.
    test::WriteFile(strPath, test::PcmWave(2, 384001, 16, data));
    EXPECT_FALSE(fx.doc.OpenDocumentFile(strPath));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, strPath + kUnreadableTail);
    EXPECT_EQ(fx.frame.GetSamplesPerSec(), 384000u);
    EXPECT_EQ(fx.Data(), data);
}

TEST(WaveFile, ExtensiblePcmOpensAsPcmAndIsSavedWithThePlainRecord) {
    struct CCase {
        // wValidBits may be smaller than wBits: 12 valid bits in a 16-bit container open and
        // display as 16 Bits, with the data bytes unchanged. The speaker mask varies, 0 included,
        // and has no influence on the result.
        std::uint16_t nChannels, wBits, wValidBits;
        std::uint32_t dwMask;
    } aCases[] = {
        {1, 8, 8, 0x4},
        {2, 8, 8, 0x3},
        {1, 16, 16, 0x4},
        {2, 16, 16, 0x3},
        {2, 16, 12, 0x3}, // samples of 12 bits in 16-bit containers are 16-bit
                          // samples
        {1, 16, 16, 0x0}, // no speaker positions given
    };
    for (const CCase& c : aCases) {
        std::string strName = std::to_string(c.nChannels) + " channels, " +
                              std::to_string(c.wValidBits) + " of " + std::to_string(c.wBits) +
                              " bits";
        // Twelve bytes are whole frames in every case, for example 3 frames of 4 bytes in 16-bit
        // stereo.
        Bytes data = test::PatternBytes(12, c.wBits);
        Bytes file = test::RiffWave(
            {Chunk("fmt ", test::FmtExtensibleBody(c.nChannels, 48000, c.wBits, c.wValidBits,
                                                   c.dwMask, test::SubFormat(1))),
             Chunk("data", data)});
        test::CDocFixture fx;
        ASSERT_TRUE(fx.OpenBytes(file)) << strName;
        EXPECT_EQ(fx.Data(), data) << strName;
        EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_CHANNELS], c.nChannels == 2 ? "Stereo" : "Mono");
        EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_BITS], std::to_string(c.wBits) + " Bits");
        EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_RATE], "48000 Hz");
        ASSERT_TRUE(fx.doc.SaveDocumentFile(fx.dir.File("out.wav")));
        // The expected file has the plain 16-byte format chunk, so the mask, the valid bit count
        // and the sub-format are not written back.
        EXPECT_EQ(test::ReadFile(fx.dir.File("out.wav")),
                  test::PcmWave(c.nChannels, 48000, c.wBits, data))
            << strName;
    }
}

TEST(WaveFile, ExtensibleRecordsOfOtherSoundsAreRefused) {
    Bytes data = test::PatternBytes(16, 1);
    Bytes pcm = test::SubFormat(1);
    // Wraps a format body with the same data chunk for each case, so the records alone decide the
    // outcome.
    auto Wave = [&](const Bytes& fmtBody) {
        return test::RiffWave({Chunk("fmt ", fmtBody, true), Chunk("data", data)});
    };
    Bytes cut = test::FmtExtensibleBody(2, 8000, 16, 16, 0x3, pcm);
    // The full extensible record has 40 bytes; one less must already be refused instead of being
    // read past its end.
    cut.resize(39);
    // Each record departs from an accepted one in the point its name gives. The last one carries
    // the extensible tag 0xFFFE in a 16-byte chunk, which has no room for the sub-format that
    // would say what the samples are.
    struct CCase {
        const char* pszName;
        Bytes file;
    } aCases[] = {
        {"IEEE float, 16 bits",
         Wave(test::FmtExtensibleBody(1, 8000, 16, 16, 0x4, test::SubFormat(3)))},
        {"A-law sub-format", Wave(test::FmtExtensibleBody(1, 8000, 8, 8, 0x4, test::SubFormat(6)))},
        {"more valid bits than the container",
         Wave(test::FmtExtensibleBody(1, 8000, 16, 24, 0x4, pcm))},
        {"no valid bits", Wave(test::FmtExtensibleBody(1, 8000, 16, 0, 0x4, pcm))},
        {"extension shorter than 22 bytes",
         Wave(test::FmtExtensibleBody(1, 8000, 16, 16, 0x4, pcm, 0))},
        {"format chunk of 39 bytes", Wave(cut)},
        {"format chunk of 16 bytes", Wave(FmtBody(0xFFFE, 1, 8000, 16))},
    };
    for (const CCase& c : aCases) {
        test::CDocFixture fx;
        Bytes before = test::PatternBytes(4, 8);
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, before)));
        std::string strPath = fx.dir.File("ext.wav");
        test::WriteFile(strPath, c.file);
        EXPECT_FALSE(fx.doc.OpenDocumentFile(strPath)) << c.pszName;
        ASSERT_EQ(fx.box.m_aShown.size(), 1u) << c.pszName;
        EXPECT_EQ(fx.box.m_aShown[0].strText, strPath + kUnreadableTail) << c.pszName;
        EXPECT_EQ(fx.Data(), before) << c.pszName;
    }
}

TEST(WaveFile, OpensTheExtensibleFileFfmpegWrites) {
    // The shell's exit status tells whether the program can be found; without it the test is
    // skipped and does not fail.
    if (system("command -v ffmpeg >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    test::CDocFixture fx;
    std::string strIn = fx.dir.File("ffmpeg.wav");
    // ffmpeg writes the extensible record for rates above 48000 Hz.
    std::string strCmd = "ffmpeg -v error -nostdin -f lavfi -i sine=f=440:r=96000:d=0.1 -ac 2 "
                         "-c:a pcm_s16le " +
                         strIn;
    ASSERT_EQ(system(strCmd.c_str()), 0);
    Bytes original = test::ReadFile(strIn);
    ASSERT_GE(original.size(), 60u);
    // The format tag is at offset 20 when the format chunk comes first. Stopping here on any other
    // tag keeps the test from passing on a plain file that would prove nothing about extensible
    // records.
    ASSERT_EQ(original[20] | (original[21] << 8), 0xFFFE) << "ffmpeg wrote a plain record";
    ASSERT_TRUE(fx.doc.OpenDocumentFile(strIn)) << fx.box.m_aShown.size();
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_RATE], "96000 Hz");
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_CHANNELS], "Stereo");
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_BITS], "16 Bits");
    // 0.1 s of 96000 frames of 4 bytes.
    ASSERT_EQ(fx.doc.GetDataSize(), 38400u);
    Bytes data = fx.Data();
    // Compares with the last 38400 bytes of the file, which holds as long as ffmpeg writes nothing
    // behind the data.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), original.end() - 38400));
    ASSERT_TRUE(fx.doc.SaveDocumentFile(fx.dir.File("out.wav")));
    // The plain record, and ffmpeg's LIST (its encoder's name) kept between it and the data.
    Bytes out = test::ReadFile(fx.dir.File("out.wav"));
    static const char kList[] = "LIST";
    auto itList = std::search(original.begin(), original.end(), kList, kList + 4);
    ASSERT_NE(itList, original.end());
    // The size field lies 4 bytes into the chunk and leaves out the 8-byte header, so that is
    // added: a body of 26 bytes means 34 to copy.
    std::size_t iList =
        8 + Le32At(original, static_cast<std::size_t>(itList - original.begin()) + 4);
    Bytes expected = test::PcmWave(2, 96000, 16, data);
    // 36 is where the data chunk starts in a plain file, after 12 bytes of RIFF header and 24 of
    // format chunk, so the LIST lands between format and data.
    expected.insert(expected.begin() + 36, itList, itList + static_cast<std::ptrdiff_t>(iList));
    // The insertion made the RIFF size stale, so it is computed again as the file length less 8:
    // with 34 bytes inserted, 44 + 38400 + 34 - 8 = 38470.
    WriteLe32At(expected, 4, static_cast<std::uint32_t>(expected.size() - 8));
    EXPECT_EQ(out, expected);
}

// The file without sound is one the document saved itself, so this covers a user who deletes
// everything, saves, and later opens the result over another sound.
TEST(WaveFile, AFileWithoutSoundSaysSoAndKeepsTheSound) {
    test::CDocFixture fx;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes{5, 6})));
    fx.doc.DeleteRange(0, 2);
    ASSERT_TRUE(fx.doc.SaveDocumentFile(fx.dir.File("empty.wav")));
    Bytes kept = test::PatternBytes(6, 1);
    // The kept sound has a rate of 22050 Hz and the empty file 8000 Hz, so the readout checked at
    // the end would show a format taken over from the refused file.
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 22050, 8, kept), "kept.wav"));
    EXPECT_FALSE(fx.doc.OpenDocumentFile(fx.dir.File("empty.wav")));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText,
              fx.dir.File("empty.wav") + " にはサウンドが入っていません。");
    EXPECT_EQ(fx.Data(), kept);
    EXPECT_EQ(fx.doc.GetTitle(), "kept.wav");
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_RATE], "22050 Hz");
}

} // namespace
} // namespace mirelo
