#include <gtest/gtest.h>

#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RiffFile.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;
using test::Chunk;

TEST(RiffFile, DescendsPastPaddedChunksAndAscends) {
    test::CTempDir dir;
    // An odd LIST-like chunk with its pad byte, then the chunk looked for.
    Bytes file = test::RiffWave(
        {Chunk("junk", Bytes{1, 2, 3}, true), Chunk("abcd", Bytes{9, 8}), Chunk("last", Bytes{7})});
    test::WriteFile(dir.File("a.riff"), file);

    CRiffFile f;
    ASSERT_TRUE(f.Open(dir.File("a.riff"), CRiffFile::EMode::Read));
    CRiffChunk riff;
    riff.fccType = MakeFourCC('W', 'A', 'V', 'E');
    ASSERT_TRUE(f.Descend(riff, nullptr, CRiffFile::EFind::Riff));
    EXPECT_EQ(riff.dwDataOffset, 12u);
    CRiffChunk ck;
    ck.ckid = MakeFourCC('a', 'b', 'c', 'd');
    ASSERT_TRUE(f.Descend(ck, &riff, CRiffFile::EFind::Chunk));
    EXPECT_EQ(ck.cksize, 2u);
    EXPECT_EQ(ck.dwDataOffset, 12u + 12u + 8u);
    std::uint8_t b[4] = {};
    EXPECT_EQ(f.Read(b, 4), 4u); // reads on past the chunk: the caller counts
    EXPECT_EQ(b[0], 9);
    ASSERT_TRUE(f.Ascend(ck));
    CRiffChunk last;
    last.ckid = MakeFourCC('l', 'a', 's', 't');
    EXPECT_TRUE(f.Descend(last, &riff, CRiffFile::EFind::Chunk));
    CRiffChunk missing;
    missing.ckid = MakeFourCC('n', 'o', 'n', 'e');
    EXPECT_FALSE(f.Descend(missing, &riff, CRiffFile::EFind::Chunk));
    EXPECT_TRUE(f.Close());
}

TEST(RiffFile, FindsTheRiffOfTheFormTypeOnly) {
    test::CTempDir dir;
    test::WriteFile(dir.File("b.riff"), test::RiffWave({}));
    CRiffFile f;
    ASSERT_TRUE(f.Open(dir.File("b.riff"), CRiffFile::EMode::Read));
    CRiffChunk riff;
    riff.fccType = MakeFourCC('A', 'V', 'I', ' ');
    EXPECT_FALSE(f.Descend(riff, nullptr, CRiffFile::EFind::Riff));
}

TEST(RiffFile, CreateReplacesOnlyOnClose) {
    test::CTempDir dir;
    std::string strPath = dir.File("c.wav");
    test::WriteFile(strPath, Bytes{1, 2, 3});
    chmod(strPath.c_str(), 0640);
    {
        CRiffFile f;
        ASSERT_TRUE(f.Open(strPath, CRiffFile::EMode::Create));
        EXPECT_EQ(f.Write("xyz!", 4), 4u);
        EXPECT_EQ(test::ReadFile(strPath), (Bytes{1, 2, 3})) << "the old file stays until Close";
        // Destroyed without Close: the write is abandoned.
    }
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{1, 2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file is left behind";

    CRiffFile g;
    ASSERT_TRUE(g.Open(strPath, CRiffFile::EMode::Create));
    EXPECT_EQ(g.Write("xyz!", 4), 4u);
    EXPECT_TRUE(g.Close());
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{'x', 'y', 'z', '!'}));
    struct stat st {};
    ASSERT_EQ(stat(strPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's mode is kept";
}

TEST(RiffFile, CannotCreateInAMissingFolder) {
    CRiffFile f;
    EXPECT_FALSE(f.Open("/nonexistent-folder/x.wav", CRiffFile::EMode::Create));
    EXPECT_EQ(f.GetError(), ENOENT);
}

TEST(RiffFile, ReadsRegularFilesOnlyAndNeverWaits) {
    test::CTempDir dir;
    std::string strFifo = dir.File("fifo.wav");
    ASSERT_EQ(mkfifo(strFifo.c_str(), 0600), 0);
    std::string strZero = dir.File("zero.wav");
    ASSERT_EQ(symlink("/dev/zero", strZero.c_str()), 0);
    std::string strFolder = dir.File("folder.wav");
    ASSERT_EQ(mkdir(strFolder.c_str(), 0700), 0);
    test::WriteFile(dir.File("real.wav"), test::RiffWave({}));
    std::string strLink = dir.File("link.wav");
    ASSERT_EQ(symlink("real.wav", strLink.c_str()), 0);
    // The fuzzers' inputs live in memory and are opened by their descriptor's path.
    Bytes riff = test::RiffWave({});
    int fdMemory = memfd_create("input", 0);
    ASSERT_GE(fdMemory, 0);
    ASSERT_EQ(write(fdMemory, riff.data(), riff.size()), static_cast<ssize_t>(riff.size()));
    std::string strMemory = "/proc/self/fd/" + std::to_string(fdMemory);
    struct Case {
        const char* pszName;
        std::string strPath;
        bool bOpens;
    } cases[] = {
        {"FIFO", strFifo, false},
        {"link to /dev/zero", strZero, false},
        {"folder", strFolder, false},
        {"link to a regular file", strLink, true},
        {"file in memory", strMemory, true},
    };
    for (const Case& c : cases) {
        int nResult = test::RunInChildWithin(
            [&] {
                CRiffFile f;
                bool bOpened = f.Open(c.strPath, CRiffFile::EMode::Read);
                if (bOpened != c.bOpens) {
                    return 1;
                }
                if (!bOpened) {
                    return f.IsNotRegularFile() ? 0 : 2;
                }
                CRiffChunk ck;
                ck.fccType = MakeFourCC('W', 'A', 'V', 'E');
                return f.Descend(ck, nullptr, CRiffFile::EFind::Riff) ? 0 : 3;
            },
            20);
        EXPECT_EQ(nResult, 0) << c.pszName << " (-1: it hung)";
    }
    close(fdMemory);
}

TEST(RiffFile, AMissingFileIsNotTakenForAnotherKindOfFile) {
    CRiffFile f;
    EXPECT_FALSE(f.Open("/nonexistent-folder/x.wav", CRiffFile::EMode::Read));
    EXPECT_EQ(f.GetError(), ENOENT);
    EXPECT_FALSE(f.IsNotRegularFile());
}

} // namespace
} // namespace mirelo
