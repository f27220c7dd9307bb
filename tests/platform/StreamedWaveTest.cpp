#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ByteOrder.h"
#include "platform/PrivateFolder.h"
#include "platform/StreamedWave.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;
using test::Chunk;
using test::FmtBody;
using test::RiffWave;

unsigned Mode(const std::string& strPath) {
    struct stat st {};
    return lstat(strPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// A streamed file as a writer leaves it: the chunks, then a data chunk header declaring
// dwDeclared bytes, then the bytes actually present (with RIFF size dwRiff as written).
Bytes StreamedFile(const Bytes& fmtBody, std::uint32_t dwRiff, std::uint32_t dwDeclared,
                   const Bytes& present, const std::vector<Bytes>& aBefore = {}) {
    Bytes out;
    test::PutId(out, "RIFF");
    test::PutLe32(out, dwRiff);
    test::PutId(out, "WAVE");
    Bytes fmt = Chunk("fmt ", fmtBody);
    out.insert(out.end(), fmt.begin(), fmt.end());
    for (const Bytes& chunk : aBefore) {
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    test::PutId(out, "data");
    test::PutLe32(out, dwDeclared);
    out.insert(out.end(), present.begin(), present.end());
    return out;
}

TEST(StreamedWave, RepairMakesTheSizesNameTheWholeFramesPresent) {
    const Bytes mono16 = FmtBody(1, 1, 8000, 16);
    const Bytes stereo16 = FmtBody(1, 2, 8000, 16);
    const Bytes mono8 = FmtBody(1, 1, 8000, 8);
    const Bytes list = Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}, true); // 5 bytes + pad
    const Bytes extensible =
        test::FmtExtensibleBody(2, 8000, 16, 16, 3, test::SubFormat(1)); // 40 bytes
    struct CCase {
        const char* pszName;
        Bytes file;
        bool bChanged;
        // Expected, worked out by hand: the data chunk's start, its size, the RIFF size and
        // the file's length.
        std::uint64_t ullDataStart;
        std::uint32_t dwData;
        std::uint32_t dwRiff;
        std::uint64_t ullLength;
    };
    const CCase aCases[] = {
        // 44-byte header + 8 bytes: RIFF 4 + 24 + 8 + 8 = 44.
        {"intact", StreamedFile(mono16, 44, 8, test::PatternBytes(8, 1)), false, 44, 8, 44, 52},
        // Killed before the first sizes were written.
        {"sizes still zero", StreamedFile(mono16, 36, 0, test::PatternBytes(10, 2)), true, 44, 10,
         46, 54},
        // Stereo frames are 4 bytes: 11 present, 8 whole; the 3 of a half-written frame go.
        {"half-written frame", StreamedFile(stereo16, 36, 0, test::PatternBytes(11, 3)), true, 44,
         8, 44, 52},
        // Appended but not yet announced: 4 announced, 12 present.
        {"data ahead of the sizes", StreamedFile(stereo16, 40, 4, test::PatternBytes(12, 4)), true,
         44, 12, 48, 56},
        // Sizes that name more than the disk kept: 100 declared, 6 present.
        {"data short of the sizes", StreamedFile(mono16, 136, 100, test::PatternBytes(6, 5)), true,
         44, 6, 42, 50},
        // 8-bit mono, 5 bytes: odd data gets its pad byte; RIFF 36 + 5 + 1.
        {"odd data gains a pad byte", StreamedFile(mono8, 40, 4, test::PatternBytes(5, 6)), true,
         44, 5, 42, 50},
        // 3 declared and a pad byte behind them: the pad is no frame.
        {"odd data with its pad", StreamedFile(mono8, 40, 3, Bytes{1, 2, 3, 0}), false, 44, 3, 40,
         48},
        // A chunk of odd size (and its pad) before the data: 12 + 24 + 14 + 8 = 58.
        {"odd chunk before the data", StreamedFile(mono16, 50, 0, test::PatternBytes(4, 7), {list}),
         true, 58, 4, 54, 62},
        // A 40-byte format chunk: 12 + 48 + 8 = 68; 4-byte frames, 9 bytes present.
        {"extensible format", StreamedFile(extensible, 60, 0, test::PatternBytes(9, 8)), true, 68,
         8, 68, 76},
        // Nothing recorded yet.
        {"empty data", StreamedFile(mono16, 36, 0, {}), false, 44, 0, 36, 44},
        {"empty data after a partial frame", StreamedFile(stereo16, 36, 0, Bytes{1, 2, 3}), true,
         44, 0, 36, 44},
    };
    test::CTempDir dir;
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = dir.File("take.wav");
        test::WriteFile(strPath, c.file);
        int fd = open(strPath.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(RepairStreamedWave(fd));
        close(fd);
        const Bytes after = test::ReadFile(strPath);
        ASSERT_EQ(after.size(), c.ullLength);
        if (!c.bChanged) {
            EXPECT_EQ(after, c.file);
        }
        EXPECT_EQ(ReadLe32(after.data() + 4), c.dwRiff);
        EXPECT_EQ(ReadLe32(after.data() + c.ullDataStart - 4), c.dwData);
        // Nothing else of the header changes, the frames kept are the ones written, and a pad
        // byte is zero.
        const auto nDataStart = static_cast<std::ptrdiff_t>(c.ullDataStart);
        EXPECT_TRUE(
            std::equal(after.begin() + 8, after.begin() + nDataStart - 4, c.file.begin() + 8));
        const auto nKept = static_cast<std::ptrdiff_t>(
            std::min<std::size_t>(c.ullDataStart + c.dwData, c.file.size()));
        EXPECT_TRUE(std::equal(after.begin() + nDataStart, after.begin() + nKept,
                               c.file.begin() + nDataStart));
        if ((c.dwData & 1u) != 0 && c.bChanged) {
            EXPECT_EQ(after.back(), 0);
        }
    }
}

TEST(StreamedWave, RepairRefusesWhatIsNoStreamedWaveAndLeavesItAlone) {
    const Bytes mono16 = FmtBody(1, 1, 8000, 16);
    Bytes wrongForm = StreamedFile(mono16, 36, 0, test::PatternBytes(4, 1));
    wrongForm[8] = 'A';
    Bytes riffx = StreamedFile(mono16, 36, 0, test::PatternBytes(4, 1));
    riffx[3] = 'X';
    Bytes noFmt;
    test::PutId(noFmt, "RIFF");
    test::PutLe32(noFmt, 16);
    test::PutId(noFmt, "WAVE");
    test::PutId(noFmt, "data");
    test::PutLe32(noFmt, 4);
    noFmt.insert(noFmt.end(), 4, 7);
    Bytes fmtAfterData = RiffWave({Chunk("data", test::PatternBytes(4, 2)), Chunk("fmt ", mono16)});
    Bytes zeroAlign = StreamedFile(FmtBody(1, 1, 8000, 16), 36, 0, test::PatternBytes(4, 3));
    zeroAlign[32] = 0; // block alignment
    zeroAlign[33] = 0;
    Bytes shortFmt = StreamedFile(Bytes(14, 1), 34, 0, test::PatternBytes(4, 3));
    Bytes cutInHeader = StreamedFile(mono16, 36, 0, {});
    cutInHeader.resize(40);
    // A chunk before the data whose size runs past the end of the file.
    Bytes longChunk = StreamedFile(mono16, 36, 0, {}, {Chunk("LIST", Bytes(4, 1), false, 1000)});
    const std::pair<const char*, Bytes> aCases[] = {
        {"empty", {}},
        {"not WAVE", wrongForm},
        {"RIFX", riffx},
        {"no format chunk", noFmt},
        {"format after the data", fmtAfterData},
        {"block alignment zero", zeroAlign},
        {"format chunk too short", shortFmt},
        {"cut inside the header", cutInHeader},
        {"chunk past the end", longChunk},
    };
    test::CTempDir dir;
    for (const auto& [pszName, file] : aCases) {
        SCOPED_TRACE(pszName);
        test::WriteFile(dir.File("x.wav"), file);
        int fd = open(dir.File("x.wav").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(RepairStreamedWave(fd));
        close(fd);
        EXPECT_EQ(test::ReadFile(dir.File("x.wav")), file);
    }
}

TEST(StreamedWave, RepairRefusesDataTheSizesCannotHold) {
    test::CTempDir dir;
    const std::string strPath = dir.File("huge.wav");
    const Bytes header = StreamedFile(FmtBody(1, 1, 8000, 16), 36, 0, {});
    test::WriteFile(strPath, header);
    int fd = open(strPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A sparse file: 4 GiB of data behind the 44-byte header is past the RIFF size's reach.
    const off_t nLength = static_cast<off_t>(44 + 0x100000000LL);
    if (ftruncate(fd, nLength) != 0) {
        close(fd);
        GTEST_SKIP() << "the temporary folder cannot hold a sparse file of 4 GiB";
    }
    EXPECT_FALSE(RepairStreamedWave(fd));
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, nLength);
    Bytes start(header.size());
    ASSERT_EQ(pread(fd, start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
    close(fd);
    EXPECT_EQ(start, header);
}

// Holds an exclusive flock on a file from a child process, as a recording process does, until
// destroyed.
class CLockHolder {
public:
    explicit CLockHolder(const std::string& strPath) {
        int aReady[2];
        int aRelease[2];
        if (pipe(aReady) != 0 || pipe(aRelease) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(aReady[0]);
            close(aRelease[1]);
            int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
            char c = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            if (write(aReady[1], &c, 1) != 1) {
                _exit(1);
            }
            while (read(aRelease[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(aReady[1]);
        close(aRelease[0]);
        m_fdRelease = aRelease[1];
        char c = 'n';
        m_bHeld = read(aReady[0], &c, 1) == 1 && c == 'y';
        close(aReady[0]);
    }
    ~CLockHolder() {
        if (m_fdRelease >= 0) {
            close(m_fdRelease);
        }
        if (m_pid > 0) {
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool IsHeld() const { return m_bHeld; }

private:
    pid_t m_pid = -1;
    int m_fdRelease = -1;
    bool m_bHeld = false;
};

void SetModified(const std::string& strPath, std::time_t t) {
    struct timespec aTimes[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, strPath.c_str(), aTimes, AT_SYMLINK_NOFOLLOW), 0) << strPath;
}

std::vector<std::string> Paths(const std::vector<COrphanTake>& aTakes) {
    std::vector<std::string> aPaths;
    for (const COrphanTake& take : aTakes) {
        aPaths.push_back(take.m_strPath);
    }
    return aPaths;
}

TEST(StreamedWave, FindOrphanTakesListsTheTakesOfDeadProcessesNewestFirst) {
    namespace fs = std::filesystem;
    test::CTempDir dir;
    const std::string strRoot = dir.File("mirelo");
    ASSERT_EQ(mkdir(strRoot.c_str(), 0700), 0);
    const std::string strTakes = strRoot + "/recordings";
    ASSERT_EQ(mkdir(strTakes.c_str(), 0700), 0);
    const Bytes wave = StreamedFile(FmtBody(1, 1, 8000, 16), 36, 0, {});
    const std::string strOld = "take-100-0123456789abcdef.wav";
    const std::string strNew = "take-101-00000000deadbeef.wav";
    const std::string strLive = "take-102-1111111111111111.wav";
    test::WriteFile(strTakes + "/" + strOld, wave);
    test::WriteFile(strTakes + "/" + strNew, wave);
    test::WriteFile(strTakes + "/" + strLive, wave);
    // A take that could not be saved to OUT is no take in progress.
    test::WriteFile(strTakes + "/recording-20260101-120000.wav", wave);
    // Links: to a file elsewhere, and a second name of a file.
    test::WriteFile(dir.File("elsewhere.wav"), wave);
    ASSERT_EQ(symlink(dir.File("elsewhere.wav").c_str(),
                      (strTakes + "/take-103-2222222222222222.wav").c_str()),
              0);
    ASSERT_EQ(link(dir.File("elsewhere.wav").c_str(),
                   (strTakes + "/take-104-3333333333333333.wav").c_str()),
              0);
    // A FIFO must not hold the search.
    ASSERT_EQ(mkfifo((strTakes + "/take-105-4444444444444444.wav").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((strTakes + "/take-106-5555555555555555.wav").c_str(), 0700), 0);

    // The editor's folders: a dead one with its take, a live one, a dead one without a take,
    // one whose take is a link.
    auto makeFolder = [&](const std::string& strName, bool bTake) {
        const std::string strFolder = strRoot + "/" + strName;
        EXPECT_EQ(mkdir(strFolder.c_str(), 0700), 0);
        test::WriteFile(strFolder + "/lock", {});
        if (bTake) {
            test::WriteFile(strFolder + "/recording.wav", wave);
        }
        return strFolder;
    };
    const std::string strDead = makeFolder("snapshot-200-aaaaaaaaaaaaaaaa", true);
    const std::string strRunning = makeFolder("snapshot-201-bbbbbbbbbbbbbbbb", true);
    makeFolder("snapshot-202-cccccccccccccccc", false);
    const std::string strLinked = makeFolder("snapshot-203-dddddddddddddddd", false);
    ASSERT_EQ(symlink(dir.File("elsewhere.wav").c_str(), (strLinked + "/recording.wav").c_str()),
              0);
    // A folder of the right name that holds its lock in no file: a claim under way.
    const std::string strClaiming = strRoot + "/snapshot-204-eeeeeeeeeeeeeeee";
    ASSERT_EQ(mkdir(strClaiming.c_str(), 0700), 0);
    test::WriteFile(strClaiming + "/recording.wav", wave);

    SetModified(strTakes + "/" + strOld, 1000);
    SetModified(strTakes + "/" + strNew, 3000);
    SetModified(strTakes + "/" + strLive, 4000);
    SetModified(strDead + "/recording.wav", 2000);
    SetModified(strRunning + "/recording.wav", 5000);

    CLockHolder liveTake(strTakes + "/" + strLive);
    CLockHolder liveEditor(strRunning + "/lock");
    ASSERT_TRUE(liveTake.IsHeld());
    ASSERT_TRUE(liveEditor.IsHeld());

    int fdRoot = OpenPrivateFolder(strRoot, false);
    ASSERT_GE(fdRoot, 0);
    const std::vector<COrphanTake> aTakes = FindOrphanTakes(fdRoot);
    close(fdRoot);
    const std::vector<std::string> aExpected = {
        "recordings/" + strNew,
        "snapshot-200-aaaaaaaaaaaaaaaa/recording.wav",
        "recordings/" + strOld,
    };
    EXPECT_EQ(Paths(aTakes), aExpected);
    ASSERT_EQ(aTakes.size(), 3u);
    EXPECT_EQ(aTakes[0].m_tsModified.tv_sec, 3000);
    EXPECT_EQ(aTakes[2].m_tsModified.tv_sec, 1000);
    // Looking takes no lock for good: the takes are still free, the live ones still held.
    int fd = open((strTakes + "/" + strOld).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
    fd = open((strTakes + "/" + strLive).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(flock(fd, LOCK_SH | LOCK_NB), 0);
    close(fd);
}

TEST(StreamedWave, FindOrphanTakesNeverReadsAnotherUsersFiles) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to plant files of another user";
    }
    constexpr uid_t kOtherUid = 65534;
    test::CTempDir dir;
    const std::string strRoot = dir.File("mirelo");
    ASSERT_EQ(mkdir(strRoot.c_str(), 0700), 0);
    const Bytes wave = StreamedFile(FmtBody(1, 1, 8000, 16), 36, 0, {});
    // Their take in our recordings folder, their claimed folder with a take in it.
    const std::string strTakes = strRoot + "/recordings";
    ASSERT_EQ(mkdir(strTakes.c_str(), 0700), 0);
    const std::string strTheirTake = strTakes + "/take-100-0123456789abcdef.wav";
    test::WriteFile(strTheirTake, wave);
    ASSERT_EQ(chown(strTheirTake.c_str(), kOtherUid, kOtherUid), 0);
    const std::string strTheirs = strRoot + "/snapshot-200-aaaaaaaaaaaaaaaa";
    ASSERT_EQ(mkdir(strTheirs.c_str(), 0700), 0);
    test::WriteFile(strTheirs + "/lock", {});
    test::WriteFile(strTheirs + "/recording.wav", wave);
    ASSERT_EQ(chown(strTheirs.c_str(), kOtherUid, kOtherUid), 0);
    // Their folder holding our own file is still theirs: not read.
    const std::string strTheirFolder = strRoot + "/snapshot-201-bbbbbbbbbbbbbbbb";
    ASSERT_EQ(mkdir(strTheirFolder.c_str(), 0700), 0);
    test::WriteFile(strTheirFolder + "/lock", {});
    test::WriteFile(strTheirFolder + "/recording.wav", wave);
    ASSERT_EQ(chown(strTheirFolder.c_str(), kOtherUid, kOtherUid), 0);
    // A recordings folder of theirs.
    test::CTempDir other;
    const std::string strOtherRoot = other.File("mirelo");
    ASSERT_EQ(mkdir(strOtherRoot.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((strOtherRoot + "/recordings").c_str(), 0700), 0);
    test::WriteFile(strOtherRoot + "/recordings/take-1-0123456789abcdef.wav", wave);
    ASSERT_EQ(chown((strOtherRoot + "/recordings").c_str(), kOtherUid, kOtherUid), 0);

    for (const std::string& strPath : {strRoot, strOtherRoot}) {
        SCOPED_TRACE(strPath);
        int fdRoot = OpenPrivateFolder(strPath, false);
        ASSERT_GE(fdRoot, 0);
        EXPECT_TRUE(FindOrphanTakes(fdRoot).empty());
        close(fdRoot);
    }
    // A state folder of theirs is refused before anything is looked at.
    ASSERT_EQ(chown(strOtherRoot.c_str(), kOtherUid, kOtherUid), 0);
    int fd = open(strOtherRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(FindOrphanTakes(fd).empty());
    close(fd);
}

TEST(StreamedWave, FindOrphanTakesFollowsNoLinkedFolder) {
    test::CTempDir dir;
    const std::string strRoot = dir.File("mirelo");
    ASSERT_EQ(mkdir(strRoot.c_str(), 0700), 0);
    const Bytes wave = StreamedFile(FmtBody(1, 1, 8000, 16), 36, 0, {});
    // Real folders elsewhere, reached from the state folder only through links.
    const std::string strAway = dir.File("away");
    ASSERT_EQ(mkdir(strAway.c_str(), 0700), 0);
    test::WriteFile(strAway + "/take-1-0123456789abcdef.wav", wave);
    test::WriteFile(strAway + "/lock", {});
    test::WriteFile(strAway + "/recording.wav", wave);
    ASSERT_EQ(symlink(strAway.c_str(), (strRoot + "/recordings").c_str()), 0);
    ASSERT_EQ(symlink(strAway.c_str(), (strRoot + "/snapshot-1-0123456789abcdef").c_str()), 0);
    int fdRoot = OpenPrivateFolder(strRoot, false);
    ASSERT_GE(fdRoot, 0);
    EXPECT_TRUE(FindOrphanTakes(fdRoot).empty());
    close(fdRoot);
}

PCMWAVEFORMAT Format(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits) {
    const Bytes body = FmtBody(1, nChannels, dwRate, wBits);
    return PCMWAVEFORMAT::FromBytes(body.data());
}

TEST(StreamedWave, WriterKeepsTheHeaderNamingWhatIsWritten) {
    struct CStep {
        std::size_t iAppend;
        // By hand: data size, RIFF size (with the pad byte of odd data) and file length.
        std::uint32_t dwData;
        std::uint32_t dwRiff;
        std::size_t iLength;
    };
    struct CCase {
        const char* pszName;
        PCMWAVEFORMAT format;
        std::vector<CStep> aSteps;
    };
    const CCase aCases[] = {
        {"16-bit stereo", Format(2, 44100, 16), {{0, 0, 36, 44}, {8, 8, 44, 52}, {4, 12, 48, 56}}},
        // Odd sizes carry a pad byte, which the next append writes over.
        {"8-bit mono", Format(1, 8000, 8), {{3, 3, 40, 48}, {2, 5, 42, 50}, {1, 6, 42, 50}}},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        test::CTempDir dir;
        int fdDir = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fdDir, 0);
        auto pWriter = CStreamedWaveWriter::Create(fdDir, "take.wav", c.format, false, false);
        ASSERT_NE(pWriter, nullptr);
        EXPECT_EQ(Mode(dir.File("take.wav")), 0600u);
        Bytes written;
        std::uint32_t dwSeed = 1;
        for (const CStep& step : c.aSteps) {
            const Bytes part = test::PatternBytes(step.iAppend, dwSeed++);
            ASSERT_TRUE(pWriter->Append(part.data(), part.size()));
            written.insert(written.end(), part.begin(), part.end());
            const Bytes file = test::ReadFile(dir.File("take.wav"));
            ASSERT_EQ(file.size(), step.iLength);
            // The file is the one a writer of whole files makes (with the pad byte).
            Bytes padded = written;
            if (padded.size() % 2 != 0) {
                padded.push_back(0);
            }
            const Bytes expected = test::RiffWave(
                {Chunk("fmt ", FmtBody(1, c.format.nChannels, c.format.nSamplesPerSec,
                                       c.format.wBitsPerSample)),
                 Chunk("data", padded, false, static_cast<std::int64_t>(written.size()))});
            EXPECT_EQ(file, expected);
            EXPECT_EQ(ReadLe32(file.data() + 4), step.dwRiff);
            EXPECT_EQ(ReadLe32(file.data() + 40), step.dwData);
            EXPECT_EQ(pWriter->GetDataSize(), step.dwData);
        }
        EXPECT_TRUE(pWriter->Sync());
        pWriter.reset();
        close(fdDir);
    }
}

TEST(StreamedWave, WriterNamesItsFileOnlyWhenAskedToReplaceAndNeverThroughALink) {
    test::CTempDir dir;
    int fdDir = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdDir, 0);
    const PCMWAVEFORMAT format = Format(1, 8000, 16);
    test::WriteFile(dir.File("target"), Bytes{1, 2, 3});
    ASSERT_EQ(symlink(dir.File("target").c_str(), dir.File("take.wav").c_str()), 0);
    // Kept: the link stays, nothing is made.
    errno = 0;
    EXPECT_EQ(CStreamedWaveWriter::Create(fdDir, "take.wav", format, false, false), nullptr);
    EXPECT_EQ(errno, EEXIST);
    struct stat st {};
    ASSERT_EQ(lstat(dir.File("take.wav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Replaced: the link goes, its target is untouched.
    auto pWriter = CStreamedWaveWriter::Create(fdDir, "take.wav", format, false, true);
    ASSERT_NE(pWriter, nullptr);
    ASSERT_EQ(lstat(dir.File("take.wav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(test::ReadFile(dir.File("target")), (Bytes{1, 2, 3}));
    EXPECT_EQ(test::ReadFile(dir.File("take.wav")).size(), 44u);
    // Nothing else was left in the folder.
    std::size_t iEntries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++iEntries;
    }
    EXPECT_EQ(iEntries, 2u);
    close(fdDir);
}

TEST(StreamedWave, WriterHoldsTheLockOfATakeInProgress) {
    test::CTempDir dir;
    const std::string strRoot = dir.File("mirelo");
    ASSERT_EQ(mkdir(strRoot.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((strRoot + "/recordings").c_str(), 0700), 0);
    int fdRoot = OpenPrivateFolder(strRoot, false);
    ASSERT_GE(fdRoot, 0);
    int fdTakes = openat(fdRoot, "recordings", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdTakes, 0);
    const std::string strName = "take-7-0123456789abcdef.wav";
    auto pWriter = CStreamedWaveWriter::Create(fdTakes, strName, Format(1, 8000, 16), true, false);
    ASSERT_NE(pWriter, nullptr);
    EXPECT_TRUE(FindOrphanTakes(fdRoot).empty());
    pWriter.reset();
    const std::vector<COrphanTake> aTakes = FindOrphanTakes(fdRoot);
    ASSERT_EQ(aTakes.size(), 1u);
    EXPECT_EQ(aTakes[0].m_strPath, "recordings/" + strName);
    close(fdTakes);
    close(fdRoot);
}

} // namespace
} // namespace mirelo
