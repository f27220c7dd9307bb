#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/RiffFile.h"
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

} // namespace
} // namespace mirelo
