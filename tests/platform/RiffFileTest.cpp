/*
 * Drives CRiffFile on real files in temporary folders: walking chunks, replacing a file on Close,
 * following links, keeping owners and modes, refusing what is not a regular file, and failing
 * cleanly when a write or copy falls short. Many tests save through SaveBytes, which runs Open,
 * Write and Close, and then ask OtherEntries whether a temporary was left. The fsync defined here
 * records its calls in g_aSyncs together with the size of the path in g_strWatched, so a test
 * clears the list before its save and reads it afterwards. The umask and the file size limit
 * belong to the whole process and are put back before the results are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/RiffFile.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

// Every fsync of this program passes here on its way to the system's, so that a test can see
// what was synced and when: whether the folder was synced after the new name was in place.
namespace mirelo::test {
// One call of fsync, noted before the real one runs: the list shows the order in which syncs were
// asked for, not whether they succeeded.
struct CSyncEvent {
    bool bFolder;
    // Identifies the synced file or folder without its path; compared with the st_ino that stat
    // gives for the expected folder.
    ino_t nInode;
    off_t nWatchedSize; // the size of the watched path at that moment, -1 when it is missing
};
// Grows with every sync in the program, so a test that counts events must clear it first.
std::vector<CSyncEvent> g_aSyncs;
// While this is empty no path is watched, and events carry -1 as their size.
std::string g_strWatched;
} // namespace mirelo::test

// C linkage gives this function the name of the library's own, so the program's calls to fsync
// bind to it and the code under test needs no hook.
extern "C" int fsync(int fd) {
    using namespace mirelo::test;
    struct stat st {};
    struct stat watched {};
    // A descriptor that fstat rejects is not recorded, but the call still goes on below, so the
    // caller gets the system's own result and errno.
    if (fstat(fd, &st) == 0) {
        // Looked up anew at each call: the size changes from the old file's to the new one's at
        // the moment the save puts the new name in place.
        bool bWatched = !g_strWatched.empty() && stat(g_strWatched.c_str(), &watched) == 0;
        g_aSyncs.push_back({S_ISDIR(st.st_mode), st.st_ino, bWatched ? watched.st_size : -1});
    }
    // RTLD_NEXT finds the definition that follows this one in the search order; calling fsync by
    // name here would recurse without end. The static keeps the lookup to one.
    static auto pReal = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return pReal(fd);
}

namespace mirelo {
namespace {

using test::Bytes;
using test::Chunk;

// Steps through a file of three chunks with exact offsets, so that an error in the padding or in
// the position after a read shows up as a wrong number or a chunk not found.
TEST(RiffFile, DescendsPastPaddedChunksAndAscends) {
    test::CTempDir dir;
    // An odd LIST-like chunk with its pad byte, then the chunk looked for.
    Bytes file = test::RiffWave(
        {Chunk("junk", Bytes{1, 2, 3}, true), Chunk("abcd", Bytes{9, 8}), Chunk("last", Bytes{7})});
    test::WriteFile(dir.File("a.riff"), file);

    CRiffFile f;
    ASSERT_TRUE(f.Open(dir.File("a.riff"), CRiffFile::EMode::Read));
    CRiffChunk riff;
    riff.dwFccType = MakeFourCC('W', 'A', 'V', 'E');
    // The null parent makes this a search at the top level of the file, here for a RIFF whose form
    // type is WAVE.
    ASSERT_TRUE(f.Descend(riff, nullptr, CRiffFile::EFind::Riff));
    // The RIFF id, its size and the form type take four bytes each, so the first chunk begins at
    // 12.
    EXPECT_EQ(riff.ullDataOffset, 12u);
    CRiffChunk ck;
    ck.dwCkid = MakeFourCC('a', 'b', 'c', 'd');
    ASSERT_TRUE(f.Descend(ck, &riff, CRiffFile::EFind::Chunk));
    EXPECT_EQ(ck.dwCksize, 2u);
    // The first 12 is the RIFF header, the second the junk chunk (8 bytes of header, 3 of data, 1
    // pad byte), and 8 is the header of abcd: its data starts at 32. Without the pad byte counted,
    // the search would look for a header at 23 instead of 24.
    EXPECT_EQ(ck.ullDataOffset, 12u + 12u + 8u);
    std::uint8_t b[4] = {};
    EXPECT_EQ(f.Read(b, 4), 4u); // reads on past the chunk: the caller counts
    EXPECT_EQ(b[0], 9);
    // The read stopped at 36 but the chunk ends at 34, so Ascend has to work from the chunk's
    // offset and size. Going on from 36 would put the next search in the middle of a header.
    ASSERT_TRUE(f.Ascend(ck));
    CRiffChunk last;
    last.dwCkid = MakeFourCC('l', 'a', 's', 't');
    EXPECT_TRUE(f.Descend(last, &riff, CRiffFile::EFind::Chunk));
    CRiffChunk missing;
    missing.dwCkid = MakeFourCC('n', 'o', 'n', 'e');
    // The search ends with the parent and returns false. Close still succeeds below, so a chunk
    // that is not there does not count as a failure of the file.
    EXPECT_FALSE(f.Descend(missing, &riff, CRiffFile::EFind::Chunk));
    EXPECT_TRUE(f.Close());
}

// The file is a valid RIFF of form WAVE, so only the form type can make the search for AVI fail.
// The fourth character is a space because the code is always four bytes.
TEST(RiffFile, FindsTheRiffOfTheFormTypeOnly) {
    test::CTempDir dir;
    test::WriteFile(dir.File("b.riff"), test::RiffWave({}));
    CRiffFile f;
    ASSERT_TRUE(f.Open(dir.File("b.riff"), CRiffFile::EMode::Read));
    CRiffChunk riff;
    riff.dwFccType = MakeFourCC('A', 'V', 'I', ' ');
    EXPECT_FALSE(f.Descend(riff, nullptr, CRiffFile::EFind::Riff));
}

TEST(RiffFile, CreateReplacesOnlyOnClose) {
    test::CTempDir dir;
    std::string strPath = dir.File("c.wav");
    test::WriteFile(strPath, Bytes{1, 2, 3});
    // 0640 differs from the 0644 that a common umask of 022 would give a new file, so a mode that
    // was not carried over is noticed at the end.
    chmod(strPath.c_str(), 0640);
    {
        CRiffFile f;
        ASSERT_TRUE(f.Open(strPath, CRiffFile::EMode::Create));
        EXPECT_EQ(f.Write("xyz!", 4), 4u);
        EXPECT_EQ(test::ReadFile(strPath), (Bytes{1, 2, 3})) << "the old file stays until Close";
        // Destroyed without Close: the write is abandoned.
    }
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{1, 2, 3}));
    // The default-made iterator is the end, so the distance counts the entries of the folder,
    // hidden ones too: just c.wav itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file is left behind";

    CRiffFile g;
    // The same save again, this time closed, to show that Close is the step that puts the new
    // bytes under the name.
    ASSERT_TRUE(g.Open(strPath, CRiffFile::EMode::Create));
    EXPECT_EQ(g.Write("xyz!", 4), 4u);
    EXPECT_TRUE(g.Close());
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{'x', 'y', 'z', '!'}));
    struct stat st {};
    ASSERT_EQ(stat(strPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's mode is kept";
}

// A block of several megabytes goes out in pieces: every byte lands in its place, behind what
// was written before it, in both kinds of file.
TEST(RiffFile, LargeBlocksAreWrittenWhole) {
    test::CTempDir dir;
    // 3 MiB and an odd rest, so the last piece is not a full one whatever power of two the pieces
    // measure.
    Bytes block((std::size_t{3} << 20) + 12345);
    for (std::size_t i = 0; i < block.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, and a piece written 4096 bytes off would look
        // right. Adding i / 251 stretches the period to 251 * 256 = 64256 bytes, which is no power
        // of two, so such a shift changes the bytes.
        block[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    }
    for (CRiffFile::EMode eMode : {CRiffFile::EMode::Create, CRiffFile::EMode::CreateScratch}) {
        std::string strPath = dir.File(eMode == CRiffFile::EMode::Create ? "big.wav" : "s.wav");
        CRiffFile f;
        ASSERT_TRUE(f.Open(strPath, eMode));
        // Four bytes in front make the large block start at offset 4, so its pieces have to follow
        // the position reached and not begin at zero.
        EXPECT_EQ(f.Write("head", 4), 4u);
        EXPECT_EQ(f.Write(block.data(), block.size()), block.size());
        ASSERT_TRUE(f.Close());
        Bytes expected{'h', 'e', 'a', 'd'};
        expected.insert(expected.end(), block.begin(), block.end());
        EXPECT_TRUE(test::ReadFile(strPath) == expected);
    }
}

// A large write that the system stops part way (here the file size limit) reports the bytes
// accepted, fewer than asked, and fails the save, which leaves the previous file as it was.
TEST(RiffFile, ALargeWriteStoppedPartWayFailsTheSave) {
    test::CTempDir dir;
    std::string strPath = dir.File("old.wav");
    test::WriteFile(strPath, Bytes{1, 2, 3});
    Bytes block(std::size_t{5} << 20, 0x5A);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again without privileges.
    struct rlimit limit = old;
    limit.rlim_cur = std::size_t{2} << 20;
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with EFBIG instead, and that is the case wanted here.
    auto pOldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    CRiffFile f;
    // Results go into plain variables until the limit is restored: an assertion that left the test
    // here would keep the limit of 2 MiB for everything the program writes later.
    bool bOpened = f.Open(strPath, CRiffFile::EMode::Create);
    std::size_t iWritten = bOpened ? f.Write(block.data(), block.size()) : 0;
    bool bClosed = bOpened && f.Close();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, pOldHandler);
    ASSERT_TRUE(bOpened);
    EXPECT_LT(iWritten, block.size());
    EXPECT_FALSE(bClosed);
    // Read after Close, so the error of the write has to survive the failed Close and not be
    // replaced by a later one.
    EXPECT_EQ(f.GetError(), EFBIG);
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{1, 2, 3}));
}

TEST(RiffFile, CannotCreateInAMissingFolder) {
    CRiffFile f;
    // The missing folder is reported by Open already, before the caller has written anything that
    // would be lost.
    EXPECT_FALSE(f.Open("/nonexistent-folder/x.wav", CRiffFile::EMode::Create));
    EXPECT_EQ(f.GetError(), ENOENT);
}

// Every entry of a folder but the given ones.
std::vector<std::string> OtherEntries(const std::string& strFolder,
                                      const std::vector<std::string>& aKnown) {
    std::vector<std::string> aOthers;
    // Lists this one folder without going deeper. Names that begin with a dot are included, which
    // matters because the temporaries have such names.
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        std::string strName = entry.path().filename().string();
        if (std::find(aKnown.begin(), aKnown.end(), strName) == aKnown.end()) {
            aOthers.push_back(strName);
        }
    }
    return aOthers;
}

bool SaveBytes(const std::string& strPath, const Bytes& bytes,
               CRiffFile::EMode eMode = CRiffFile::EMode::Create) {
    CRiffFile f;
    // The first step that fails skips the rest, and a file that was opened but not closed is
    // abandoned when f is destroyed.
    return f.Open(strPath, eMode) && f.Write(bytes.data(), bytes.size()) == bytes.size() &&
           f.Close();
}

// Gives an empty string for whatever is not a link, as the error code keeps read_symlink from
// throwing. A link replaced by a file therefore fails the comparison.
std::string LinkText(const std::string& strLink) {
    std::error_code ec;
    return std::filesystem::read_symlink(strLink, ec).string();
}

TEST(RiffFile, CreateSavesThroughSymbolicLinksToTheirTarget) {
    test::CTempDir dir;
    ASSERT_EQ(mkdir(dir.File("a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("b").c_str(), 0755), 0);
    test::WriteFile(dir.File("a/real.wav"), Bytes{1, 2, 3});
    // A relative link counts from the folder it lies in: from b, "../a/real.wav" is a/real.wav.
    // Resolving it from the working folder would miss the target.
    ASSERT_EQ(symlink("../a/real.wav", dir.File("b/link.wav").c_str()), 0);
    // An absolute link to the relative one, so a save through chain.wav has two links to follow,
    // each by its own rule.
    ASSERT_EQ(symlink(dir.File("b/link.wav").c_str(), dir.File("chain.wav").c_str()), 0);
    // Its target does not exist yet but the folder a does, so a save can create the file there.
    ASSERT_EQ(symlink("a/new.wav", dir.File("dangling.wav").c_str()), 0);

    ASSERT_TRUE(SaveBytes(dir.File("chain.wav"), Bytes{7, 8}));
    EXPECT_EQ(test::ReadFile(dir.File("a/real.wav")), (Bytes{7, 8}));
    EXPECT_EQ(LinkText(dir.File("chain.wav")), dir.File("b/link.wav")) << "links stay links";
    EXPECT_EQ(LinkText(dir.File("b/link.wav")), "../a/real.wav");

    ASSERT_TRUE(SaveBytes(dir.File("b/link.wav"), Bytes{9}));
    EXPECT_EQ(test::ReadFile(dir.File("a/real.wav")), (Bytes{9}));
    EXPECT_EQ(LinkText(dir.File("b/link.wav")), "../a/real.wav");

    ASSERT_TRUE(SaveBytes(dir.File("dangling.wav"), Bytes{4, 5}));
    EXPECT_EQ(test::ReadFile(dir.File("a/new.wav")), (Bytes{4, 5})) << "the target is created";
    EXPECT_EQ(LinkText(dir.File("dangling.wav")), "a/new.wav");

    // The temporary may lie beside the link or beside the target, so all three folders are looked
    // through.
    EXPECT_TRUE(OtherEntries(dir.Path(), {"a", "b", "chain.wav", "dangling.wav"}).empty());
    EXPECT_TRUE(OtherEntries(dir.File("a"), {"real.wav", "new.wav"}).empty());
    EXPECT_TRUE(OtherEntries(dir.File("b"), {"link.wav"}).empty());
}

TEST(RiffFile, LinksInACircleAreRefused) {
    test::CTempDir dir;
    ASSERT_EQ(symlink("two.wav", dir.File("one.wav").c_str()), 0);
    ASSERT_EQ(symlink("one.wav", dir.File("two.wav").c_str()), 0);
    CRiffFile f;
    // The circle is found in Open and nothing has been created by then, as the folder listing
    // below confirms.
    EXPECT_FALSE(f.Open(dir.File("one.wav"), CRiffFile::EMode::Create));
    EXPECT_EQ(f.GetError(), ELOOP);
    EXPECT_TRUE(OtherEntries(dir.Path(), {"one.wav", "two.wav"}).empty());
}

// Renaming a new file over a.wav would give that name a new inode and leave b.wav with the old
// bytes. A file with several names must therefore be written in place, which the unchanged inode
// and link count show.
TEST(RiffFile, CreateKeepsEveryHardLinkOfTheFileReplaced) {
    test::CTempDir dir;
    std::string strPath = dir.File("a.wav");
    test::WriteFile(strPath, Bytes(10, 1));
    ASSERT_EQ(link(strPath.c_str(), dir.File("b.wav").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(stat(strPath.c_str(), &before), 0);

    // Shorter than before, then longer: the old bytes never show through.
    for (const Bytes& bytes : {Bytes{7, 8, 9}, Bytes(5000, 6)}) {
        ASSERT_TRUE(SaveBytes(strPath, bytes));
        // Ten bytes stood here at first. The save of 3 must cut the file, or 7 old bytes would
        // follow the new ones; the save of 5000 must then make it grow.
        EXPECT_EQ(test::ReadFile(strPath), bytes);
        EXPECT_EQ(test::ReadFile(dir.File("b.wav")), bytes) << "the other name sees the save";
        struct stat after {};
        ASSERT_EQ(stat(strPath.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_TRUE(OtherEntries(dir.Path(), {"a.wav", "b.wav"}).empty());
    }
}

TEST(RiffFile, CreateKeepsTheOwnerGroupAndModeOfTheFileReplaced) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    test::CTempDir dir;
    std::string strPath = dir.File("theirs.wav");
    test::WriteFile(strPath, Bytes{1, 2, 3});
    ASSERT_EQ(chown(strPath.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(strPath.c_str(), 0640), 0);
    ASSERT_TRUE(SaveBytes(strPath, Bytes{4, 5}));
    struct stat st {};
    ASSERT_EQ(stat(strPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask 07777 takes in the set-user-id, set-group-id and sticky bits too, so none of these
    // may turn up through the change of owner.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{4, 5}));
}

TEST(RiffFile, AFileWhoseOwnerCannotBeKeptIsOverwrittenInPlace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs a file of another user";
    }
    // Root's file, writable by all, in a folder where everyone may create files: another user
    // may save it, and it stays root's.
    test::CTempDir dir;
    // With the folder open to all, the child could create a temporary in it. It is the owner of
    // the file, then, that makes the save write in place, since a file the child created would be
    // the child's.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    std::string strPath = dir.File("shared.wav");
    test::WriteFile(strPath, Bytes(20, 1));
    ASSERT_EQ(chmod(strPath.c_str(), 0666), 0);
    int nChild = test::RunInChild([&] { return SaveBytes(strPath, Bytes{4, 5, 6}) ? 0 : 1; }, true);
    EXPECT_EQ(nChild, 0);
    struct stat st {};
    ASSERT_EQ(stat(strPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{4, 5, 6}));
    EXPECT_TRUE(OtherEntries(dir.Path(), {"shared.wav"}).empty());
}

TEST(RiffFile, NewFilesGetTheModeTheUmaskGives) {
    struct CCase {
        // New files start from 0666 and lose the bits of the umask: 0666 without 022 is 0644,
        // without 027 it is 0640, without 077 it is 0600.
        mode_t nUmask, nMode;
    } aCases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}};
    test::CTempDir dir;
    for (const CCase& c : aCases) {
        // to_string writes the umask in decimal, so 022 gives new18.wav; the names only need to
        // differ, so that each round creates a new file.
        std::string strPath = dir.File("new" + std::to_string(c.nUmask) + ".wav");
        mode_t nOld = umask(c.nUmask);
        bool bSaved = SaveBytes(strPath, Bytes{1});
        // Restored before the assertion can leave the test, since the umask would otherwise apply
        // to the files of later tests.
        umask(nOld);
        ASSERT_TRUE(bSaved);
        struct stat st {};
        ASSERT_EQ(stat(strPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.nMode) << "umask " << c.nUmask;
    }
}

TEST(RiffFile, TemporariesHaveShortNamesThatSayTheyAreMirelos) {
    test::CTempDir dir;
    std::string strLongest = std::string(251, 'n') + ".wav"; // 255 bytes, the most a name holds
    std::string strPath = dir.File(strLongest);
    test::WriteFile(strPath, Bytes{1});
    CRiffFile f;
    ASSERT_TRUE(f.Open(strPath, CRiffFile::EMode::Create));
    // Taken while f is still open, the only time when the temporary can be seen beside the file.
    std::vector<std::string> aTemporaries = OtherEntries(dir.Path(), {strLongest});
    ASSERT_EQ(aTemporaries.size(), 1u);
    // The whole name has to match: 8 + 6 + 4 = 18 bytes, however long the target's name is. A name
    // built by adding to the 255 bytes of the target could not be created.
    EXPECT_TRUE(std::regex_match(aTemporaries[0], std::regex(R"(\.mirelo-[A-Za-z0-9]{6}\.tmp)")))
        << aTemporaries[0];
    EXPECT_EQ(f.Write("ab", 2), 2u);
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{'a', 'b'}));
    EXPECT_TRUE(OtherEntries(dir.Path(), {strLongest}).empty());

    CRiffFile g;
    // 252 + 4 is 256 bytes, one too many. The short temporary could still be created, so the
    // target's own name has to be checked for Open to fail here and not Close.
    EXPECT_FALSE(g.Open(dir.File(std::string(252, 'n') + ".wav"), CRiffFile::EMode::Create));
    EXPECT_EQ(g.GetError(), ENAMETOOLONG);
}

// A save that has to outlast a power cut needs both syncs in this order: the bytes before the
// rename, or the name could lead to incomplete data, and the folder after it, or the new name
// itself could be lost.
TEST(RiffFile, CreateSyncsTheFolderOnceTheNewNameIsInPlace) {
    test::CTempDir dir;
    std::string strPath = dir.File("s.wav");
    test::WriteFile(strPath, Bytes{1});
    struct stat folder {};
    ASSERT_EQ(stat(dir.Path().c_str(), &folder), 0);
    test::g_aSyncs.clear();
    test::g_strWatched = strPath;
    bool bSaved = SaveBytes(strPath, Bytes(300, 2));
    // Copied before the watched path is cleared, so the checks work on the events of this one
    // save.
    std::vector<test::CSyncEvent> aSyncs = test::g_aSyncs;
    test::g_strWatched.clear();
    ASSERT_TRUE(bSaved);
    ASSERT_EQ(aSyncs.size(), 2u);
    EXPECT_FALSE(aSyncs[0].bFolder) << "the file's bytes first";
    // One byte is the old file's size, so the rename had not happened yet; 300 at the second sync
    // shows that it had.
    EXPECT_EQ(aSyncs[0].nWatchedSize, 1) << "while the old file is still in place";
    EXPECT_TRUE(aSyncs[1].bFolder);
    EXPECT_EQ(aSyncs[1].nInode, folder.st_ino);
    EXPECT_EQ(aSyncs[1].nWatchedSize, 300) << "the folder after the rename";
}

TEST(RiffFile, ScratchFilesArePrivateAndNeverFollowALink) {
    test::CTempDir dir;
    std::string strVictim = dir.File("victim.wav");
    test::WriteFile(strVictim, Bytes{1, 2, 3});
    ASSERT_EQ(chmod(strVictim.c_str(), 0644), 0);
    std::string strPath = dir.File("undo.wav");
    ASSERT_EQ(symlink(strVictim.c_str(), strPath.c_str()), 0);
    // With this umask an ordinary new file would get 0644, so the 0600 expected below must come
    // from the scratch mode itself.
    mode_t nOld = umask(022);
    test::g_aSyncs.clear();
    bool bSaved = SaveBytes(strPath, Bytes{9, 9}, CRiffFile::EMode::CreateScratch);
    umask(nOld);
    ASSERT_TRUE(bSaved);
    EXPECT_TRUE(test::g_aSyncs.empty()) << "nothing waits for the disk";
    struct stat st {};
    // lstat looks at the name itself. stat would follow a link that was still there and report the
    // victim as a regular file.
    ASSERT_EQ(lstat(strPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is replaced, not written through";
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(test::ReadFile(strPath), (Bytes{9, 9}));
    EXPECT_EQ(test::ReadFile(strVictim), (Bytes{1, 2, 3}));
}

TEST(RiffFile, CreateRefusesToReplaceWhatIsNotAFile) {
    test::CTempDir dir;
    ASSERT_EQ(mkdir(dir.File("folder.wav").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.File("pipe.wav").c_str(), 0644), 0);
    // Shows that the kind of file is judged at the end of the link, not by the link.
    ASSERT_EQ(symlink("pipe.wav", dir.File("to-pipe.wav").c_str()), 0);
    for (const char* pszName : {"folder.wav", "pipe.wav", "to-pipe.wav"}) {
        CRiffFile f;
        EXPECT_FALSE(f.Open(dir.File(pszName), CRiffFile::EMode::Create)) << pszName;
        // The same code stands for the pipe as for the folder, so EISDIR from here means "not a
        // regular file" in general.
        EXPECT_EQ(f.GetError(), EISDIR) << pszName;
    }
    struct stat st {};
    ASSERT_EQ(lstat(dir.File("pipe.wav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(OtherEntries(dir.Path(), {"folder.wav", "pipe.wav", "to-pipe.wav"}).empty());
}

TEST(RiffFile, ReadsRegularFilesOnlyAndNeverWaits) {
    test::CTempDir dir;
    std::string strFifo = dir.File("fifo.wav");
    // Opening a FIFO for reading normally waits until someone opens it for writing, which nobody
    // does here. That is why the cases run in a child with a time limit.
    ASSERT_EQ(mkfifo(strFifo.c_str(), 0600), 0);
    std::string strZero = dir.File("zero.wav");
    // The device never reports an end, so reading it to the end would never finish either.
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
    // The child inherits the descriptor under the same number, and /proc/self means the child
    // there, so the path leads to the same memory file.
    std::string strMemory = "/proc/self/fd/" + std::to_string(fdMemory);
    struct CCase {
        const char* pszName;
        std::string strPath;
        bool bOpens;
    } aCases[] = {
        {"FIFO", strFifo, false},
        {"link to /dev/zero", strZero, false},
        {"folder", strFolder, false},
        {"link to a regular file", strLink, true},
        {"file in memory", strMemory, true},
    };
    for (const CCase& c : aCases) {
        // The child's result names the step that went wrong: 1 when Open decided otherwise than
        // expected, 2 when a refusal was not put down to the kind of file, 3 when the file opened
        // but held no WAVE form.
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
                ck.dwFccType = MakeFourCC('W', 'A', 'V', 'E');
                return f.Descend(ck, nullptr, CRiffFile::EFind::Riff) ? 0 : 3;
            },
            20);
        EXPECT_EQ(nResult, 0) << c.pszName << " (-1: it hung)";
    }
    close(fdMemory);
}

// Open fails in both cases, so a caller needs IsNotRegularFile to stay false here to tell a
// missing file from a refused one.
TEST(RiffFile, AMissingFileIsNotTakenForAnotherKindOfFile) {
    CRiffFile f;
    EXPECT_FALSE(f.Open("/nonexistent-folder/x.wav", CRiffFile::EMode::Read));
    EXPECT_EQ(f.GetError(), ENOENT);
    EXPECT_FALSE(f.IsNotRegularFile());
}

// A copy from another file lands between the bytes written around it, whether the kernel
// copies it (a file of the same file system) or it is read and written (a memory file, which
// the kernel does not copy to a disk file); a source that ends early fails the save.
TEST(RiffFile, CopyFromAnotherFileLandsBetweenTheWrites) {
    test::CTempDir dir;
    Bytes source = test::PatternBytes((std::size_t{3} << 20) + 17, 5);
    test::WriteFile(dir.File("source"), source);
    int fdDisk = open(dir.File("source").c_str(), O_RDONLY | O_CLOEXEC);
    int fdMemory = memfd_create("source", MFD_CLOEXEC);
    ASSERT_GE(fdDisk, 0);
    ASSERT_GE(fdMemory, 0);
    // This leaves the descriptor's position at the end of the memory file, so a copy that read
    // from there instead of from the offset given would find nothing.
    ASSERT_EQ(write(fdMemory, source.data(), source.size()), static_cast<ssize_t>(source.size()));
    const std::uint64_t ullFrom = 1001;
    // The copy starts 1001 bytes in and stops 5 before the end: 3145745 - 1006 = 3144739 bytes. A
    // copy that ignored either bound would bring bytes that are not expected.
    const std::uint64_t ullCount = source.size() - ullFrom - 5;
    for (int fd : {fdDisk, fdMemory}) {
        std::string strPath = dir.File(fd == fdDisk ? "disk.wav" : "memory.wav");
        CRiffFile f;
        ASSERT_TRUE(f.Open(strPath, CRiffFile::EMode::Create));
        EXPECT_EQ(f.Write("head", 4), 4u);
        EXPECT_TRUE(f.CopyFrom(fd, ullFrom, ullCount));
        EXPECT_EQ(f.Write("tail", 4), 4u);
        ASSERT_TRUE(f.Close());
        Bytes expected{'h', 'e', 'a', 'd'};
        expected.insert(expected.end(), source.begin() + ullFrom,
                        source.begin() + ullFrom + ullCount);
        expected.insert(expected.end(), {'t', 'a', 'i', 'l'});
        EXPECT_TRUE(test::ReadFile(strPath) == expected) << strPath;

        test::WriteFile(strPath, Bytes{1, 2, 3});
        CRiffFile g;
        ASSERT_TRUE(g.Open(strPath, CRiffFile::EMode::Create));
        // From offset 1001 there are 1001 bytes fewer than asked for. The failure has to stay with
        // g, so that the Close after it refuses and the three old bytes remain.
        EXPECT_FALSE(g.CopyFrom(fd, ullFrom, source.size())) << "the source ends early";
        EXPECT_FALSE(g.Close());
        EXPECT_EQ(g.GetError(), EIO);
        EXPECT_EQ(test::ReadFile(strPath), (Bytes{1, 2, 3}));
    }
    close(fdDisk);
    close(fdMemory);
}

} // namespace
} // namespace mirelo
