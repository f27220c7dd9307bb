/*
 * Tests CSnapshotDir, which claims a private folder with a lock file under a state root and keeps
 * an undo snapshot in it. A snapshot is written in three steps: PrepareWrite readies the name, the
 * caller writes by path, and SealFile checks the result and narrows its mode. Destruction removes
 * the holder's folder, while RemoveStale clears what dead runs left and goes by the locks to spare
 * live ones. The tests play killed runs with children that never reach the destructor, and plant
 * links, open folders and other owners to see that nothing behind them is touched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PrivateFolder.h"
#include "platform/SnapshotDir.h"
#include "platform/StreamedWave.h"
#include "support/EnvGuard.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

const char kUndo[] = "undo$$$.wav";
// Differs from root's id, and giving a folder to it takes root, so the cases that use it are
// marked as needing root.
constexpr uid_t kOtherUid = 65534;

using test::CEnvGuard;

// Uses lstat, so a link is reported by its own mode and not its target's. A missing name gives 0,
// which matches none of the modes expected here.
unsigned Mode(const std::string& strPath) {
    struct stat st {};
    return lstat(strPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// Writes a file by its path, as the document writes the snapshot.
bool WriteSnapshot(CSnapshotDir& snap, const Bytes& bytes) {
    // Has to come before the write: it clears a link away from the name, which a write by path
    // would otherwise follow. On failure nothing is written.
    if (!snap.PrepareWrite(kUndo)) {
        return false;
    }
    test::WriteFile(snap.GetSnapshotPath(kUndo), bytes);
    // Comes last because the write by path creates the file with whatever mode the umask leaves;
    // sealing makes it 0600.
    return snap.SealFile(kUndo);
}

// A set, because the order in which a folder is listed is not defined and the tests compare whole
// listings.
std::set<std::string> Entries(const std::string& strFolder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(strFolder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(SnapshotDir, DefaultRootFollowsXdgStateHomeThenTheHomeFolder) {
    struct passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    // Copied at once, since getpwuid returns static storage that a later call, for instance one
    // made while finding the default root, may overwrite.
    const std::string strPasswdRoot = std::string(pw->pw_dir) + "/.local/state/mirelo";
    struct CCase {
        const char* pszState;
        const char* pszHome;
        std::string strExpected;
    };
    const CCase aCases[] = {
        {"/some/state", "/home/u", "/some/state/mirelo"},
        {nullptr, "/home/u", "/home/u/.local/state/mirelo"},
        // A relative XDG_STATE_HOME is ignored.
        {"rel/state", "/home/u", "/home/u/.local/state/mirelo"},
        // Without a usable HOME the home folder comes from the password database, never /tmp.
        {nullptr, nullptr, strPasswdRoot},
        {nullptr, "", strPasswdRoot},
        {nullptr, "relative", strPasswdRoot},
    };
    for (const CCase& c : aCases) {
        // Both guards end with the round, so each case starts from the environment the program was
        // given.
        CEnvGuard state("XDG_STATE_HOME", c.pszState);
        CEnvGuard home("HOME", c.pszHome);
        std::string strRoot = CSnapshotDir::DefaultRoot();
        EXPECT_EQ(strRoot, c.strExpected)
            << (c.pszState ? c.pszState : "-") << " " << (c.pszHome ? c.pszHome : "-");
        // rfind with position 0 matches at the very start only: it gives 0 for a path that begins
        // with /tmp and npos for others.
        EXPECT_NE(strRoot.rfind("/tmp", 0), 0u);
    }
}

TEST(SnapshotDir, ClaimsAPrivateFolderOfItsOwn) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/state/mirelo";
    CSnapshotDir snap(strRoot);
    // Asking for the path is enough: the folder and its lock are checked below without any
    // PrepareWrite.
    std::string strPath = snap.GetSnapshotPath(kUndo);
    fs::path folder = fs::path(strPath).parent_path();
    EXPECT_EQ(folder.parent_path().string(), strRoot);
    std::string strName = folder.filename().string();
    std::string strPrefix = "snapshot-" + std::to_string(getpid()) + "-";
    EXPECT_EQ(strName.rfind(strPrefix, 0), 0u) << strName;
    // The process id alone would not tell two holders in one process apart; the 16 characters
    // after it do.
    EXPECT_EQ(strName.size(), strPrefix.size() + 16) << strName;
    EXPECT_EQ(Mode(strRoot), 0700u);
    EXPECT_EQ(Mode(dir.Path() + "/state"), 0700u);
    EXPECT_EQ(Mode(folder.string()), 0700u);
    EXPECT_EQ(Mode(folder.string() + "/lock"), 0600u);
    EXPECT_EQ(snap.GetSnapshotPath(kUndo), strPath) << "stays the same";
}

// However many hold a folder at once, in this process and in others, none shares one: there is
// no fallback to a common name.
TEST(SnapshotDir, ManyHoldersNeverShareAFolder) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/mirelo";
    std::vector<std::unique_ptr<CSnapshotDir>> aHolders;
    std::set<std::string> paths;
    // The holders stay alive in the vector, so all 130 folders are claimed at the same time. Two
    // holders with the same path would leave fewer than 130 entries in the set.
    for (int i = 0; i < 130; ++i) {
        aHolders.push_back(std::make_unique<CSnapshotDir>(strRoot));
        ASSERT_TRUE(aHolders.back()->PrepareWrite(kUndo)) << i;
        paths.insert(aHolders.back()->GetSnapshotPath(kUndo));
    }
    EXPECT_EQ(paths.size(), 130u);
    // The path directly in the root is what a refused holder reports, so its absence shows that
    // every claim got a folder.
    EXPECT_EQ(paths.count(strRoot + "/" + kUndo), 0u);
    // Runs while the parent still holds its 130 folders, so the child must find yet another one.
    int nChild = test::RunInChild(
        [&] {
            CSnapshotDir other(strRoot);
            std::string strPath = other.GetSnapshotPath(kUndo);
            return other.PrepareWrite(kUndo) && paths.count(strPath) == 0 ? 0 : 1;
        },
        false);
    EXPECT_EQ(nChild, 0);
}

// Processes that start, clean up, claim, write and end all at once: each reads back only what
// it wrote, and nothing is left.
TEST(SnapshotDir, ClaimsAndCleanupsAtOnceKeepEverySnapshot) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/mirelo";
    std::vector<pid_t> aChildren;
    // 8 processes of 60 rounds make 480 claims, with two cleanups in each, to bring a claim of one
    // process together with a cleanup of another.
    for (int i = 0; i < 8; ++i) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int nRound = 0; nRound < 60; ++nRound) {
                CSnapshotDir snap(strRoot);
                snap.RemoveStale();
                // Process number and round together mark the writer, so a snapshot from another
                // process or an earlier round does not compare equal.
                Bytes mine = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(nRound)};
                if (!WriteSnapshot(snap, mine)) {
                    // _exit ends the child without running the parent's test code or exit
                    // handlers. 1 means that the write was refused, 2 that the snapshot was lost
                    // or changed.
                    _exit(1);
                }
                // Holds the snapshot for a moment, so that the cleanups of the other processes can
                // run while it exists.
                usleep(500);
                snap.RemoveStale();
                if (test::ReadFile(snap.GetSnapshotPath(kUndo)) != mine) {
                    _exit(2);
                }
            }
            _exit(0);
        }
        aChildren.push_back(pid);
    }
    for (pid_t pid : aChildren) {
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
    }
    // Each child's holder is destroyed at the end of its round, so even though the children leave
    // by _exit no folder may remain.
    EXPECT_TRUE(fs::is_empty(strRoot));
}

TEST(SnapshotDir, TheSnapshotIsTheUsersAlone) {
    test::CTempDir dir;
    CSnapshotDir snap(dir.Path() + "/mirelo");
    ASSERT_TRUE(snap.PrepareWrite(kUndo));
    std::string strPath = snap.GetSnapshotPath(kUndo);
    test::WriteFile(strPath, {1, 2, 3});
    // Opens the file to others as an ordinary write could; SealFile has to take that back.
    chmod(strPath.c_str(), 0644);
    ASSERT_TRUE(snap.SealFile(kUndo));
    EXPECT_EQ(Mode(strPath), 0600u);
}

// A state folder that another user could have prepared or could change is refused: nothing is
// created or written in it, or through it.
TEST(SnapshotDir, RefusesAStateFolderItCannotTrust) {
    struct CCase {
        const char* pszName;
        bool bNeedsRoot;
        // Prepares dir and returns the state folder to use.
        std::function<std::string(const std::string&)> prepare;
    };
    // Each case builds one kind of state folder that must be refused. In the cases about a parent,
    // mirelo itself is the user's and only the folder around it is wrong: whoever may change the
    // parent could put another folder in its place.
    const CCase aCases[] = {
        {"owned by another user", true,
         [](const std::string& d) {
             fs::create_directory(d + "/mirelo");
             EXPECT_EQ(chown((d + "/mirelo").c_str(), kOtherUid, kOtherUid), 0);
             return d + "/mirelo";
         }},
        {"a symbolic link to a folder", false,
         [](const std::string& d) {
             fs::create_directory(d + "/elsewhere");
             fs::create_directory_symlink(d + "/elsewhere", d + "/mirelo");
             return d + "/mirelo";
         }},
        {"a plain file", false,
         [](const std::string& d) {
             test::WriteFile(d + "/mirelo", {1});
             return d + "/mirelo";
         }},
        {"inside a folder anyone may change", false,
         [](const std::string& d) {
             fs::create_directories(d + "/open/mirelo");
             // 0777 without the sticky bit lets anyone rename or remove what lies in the folder;
             // with that bit the parent would be accepted, as the test after this one shows.
             chmod((d + "/open").c_str(), 0777);
             return d + "/open/mirelo";
         }},
        {"inside another user's folder", true,
         [](const std::string& d) {
             fs::create_directories(d + "/theirs/mirelo");
             EXPECT_EQ(chown((d + "/theirs").c_str(), kOtherUid, kOtherUid), 0);
             return d + "/theirs/mirelo";
         }},
        {"no home folder", false, [](const std::string&) { return std::string("relative"); }},
    };
    for (const CCase& c : aCases) {
        // Passes over single cases instead of skipping the test, so the others still run for an
        // ordinary user.
        if (c.bNeedsRoot && geteuid() != 0) {
            continue;
        }
        test::CTempDir dir;
        std::string strRoot = c.prepare(dir.Path());
        // Listed before the holder exists, to be compared once it is gone; empty in the cases
        // without such a folder.
        auto before = fs::exists(dir.Path() + "/elsewhere") ? Entries(dir.Path() + "/elsewhere")
                                                            : std::set<std::string>();
        {
            // The inner block makes the destructor run before the folder is looked at, so its
            // cleanup is tested as well.
            CSnapshotDir snap(strRoot);
            EXPECT_FALSE(snap.PrepareWrite(kUndo)) << c.pszName;
            EXPECT_FALSE(snap.SealFile(kUndo)) << c.pszName;
            // No snapshot folder was claimed, so the path lies directly in the root. It is not one
            // to write to: the false from PrepareWrite is what tells the caller so.
            EXPECT_EQ(snap.GetSnapshotPath(kUndo), strRoot + "/" + kUndo) << c.pszName;
            snap.RemoveStale();
        }
        // is_directory follows links, so the link case has to be left out here; it is covered by
        // the comparison of the target's entries below.
        if (fs::is_directory(strRoot) && !fs::is_symlink(strRoot)) {
            EXPECT_TRUE(fs::is_empty(strRoot)) << c.pszName;
        }
        if (fs::exists(dir.Path() + "/elsewhere")) {
            EXPECT_EQ(Entries(dir.Path() + "/elsewhere"), before) << c.pszName;
        }
    }
}

// A folder of the user's with a wider mode is taken and made private; a parent open to its
// group (a umask-002 user's own) or sticky is accepted.
TEST(SnapshotDir, AWideModeIsNarrowed) {
    for (unsigned uMode : {0755u, 0777u, 0711u}) {
        test::CTempDir dir;
        fs::create_directory(dir.Path() + "/group");
        // The 0777 round gets a sticky parent, where others cannot rename or remove the user's
        // folder; the other two get one that its group may change.
        chmod((dir.Path() + "/group").c_str(), uMode == 0777u ? 01777 : 0775);
        std::string strRoot = dir.Path() + "/group/mirelo";
        fs::create_directory(strRoot);
        chmod(strRoot.c_str(), uMode);
        CSnapshotDir snap(strRoot);
        EXPECT_TRUE(snap.PrepareWrite(kUndo)) << std::oct << uMode;
        EXPECT_EQ(Mode(strRoot), 0700u) << std::oct << uMode;
    }
}

// Whatever stands at the snapshot's name is replaced, never written through.
TEST(SnapshotDir, NothingIsWrittenThroughALinkAtTheSnapshotsName) {
    enum class EPlant { SymbolicLink, HardLink, Folder };
    for (EPlant e : {EPlant::SymbolicLink, EPlant::HardLink, EPlant::Folder}) {
        test::CTempDir dir;
        std::string strTarget = dir.File("target.wav");
        test::WriteFile(strTarget, {9, 9, 9});
        CSnapshotDir snap(dir.Path() + "/mirelo");
        // Fetched before the planting, because this claims the folder into which the link or
        // folder is put.
        std::string strPath = snap.GetSnapshotPath(kUndo);
        switch (e) {
        case EPlant::SymbolicLink:
            fs::create_symlink(strTarget, strPath);
            break;
        case EPlant::HardLink:
            // A hard link is a regular file to every check of its type, yet writing into it would
            // change target.wav, as both names share one inode. Only removing the name first keeps
            // the target whole.
            fs::create_hard_link(strTarget, strPath);
            break;
        case EPlant::Folder:
            fs::create_directory(strPath);
            break;
        }
        bool bWritten = WriteSnapshot(snap, {1, 2, 3});
        // Checked for all three kinds, even when the write was refused: the target must never
        // change.
        EXPECT_EQ(test::ReadFile(strTarget), (Bytes{9, 9, 9})) << static_cast<int>(e);
        if (e == EPlant::Folder) {
            EXPECT_FALSE(bWritten) << "a folder at the name cannot be replaced";
        } else {
            EXPECT_TRUE(bWritten) << static_cast<int>(e);
            EXPECT_FALSE(fs::is_symlink(strPath));
            EXPECT_EQ(test::ReadFile(strPath), (Bytes{1, 2, 3}));
            EXPECT_EQ(Mode(strPath), 0600u);
        }
    }
}

// The file that was written must be the one in the folder held: a link put there after the
// write, or a folder swapped in under the path, is refused.
TEST(SnapshotDir, ALinkOrASwappedFolderIsRefusedAfterTheWrite) {
    test::CTempDir dir;
    std::string strTarget = dir.File("target.wav");
    test::WriteFile(strTarget, {9});
    // Unlike the 0600 that sealing gives, so a change of mode that went through the link would be
    // seen.
    chmod(strTarget.c_str(), 0644);
    CSnapshotDir snap(dir.Path() + "/mirelo");
    std::string strPath = snap.GetSnapshotPath(kUndo);
    fs::create_symlink(strTarget, strPath);
    // Sealed without PrepareWrite on purpose, because that call would remove the link; here the
    // link appears after it.
    EXPECT_FALSE(snap.SealFile(kUndo));
    EXPECT_EQ(Mode(strTarget), 0644u) << "the target's mode is not changed";
    fs::remove(strPath);

    std::string strFolder = fs::path(strPath).parent_path().string();
    // The holder keeps the folder it claimed, now under another name, while the old path leads to
    // a new one. A check by path alone would not notice the exchange.
    fs::rename(strFolder, dir.File("moved"));
    fs::create_directory(strFolder);
    EXPECT_FALSE(snap.PrepareWrite(kUndo));
    test::WriteFile(strPath, {1});
    // The file exists at the path but not in the folder held, so sealing it must fail.
    EXPECT_FALSE(snap.SealFile(kUndo));
}

TEST(SnapshotDir, EndingRemovesTheFolderWithTheSnapshot) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/mirelo";
    std::string strPath;
    {
        CSnapshotDir snap(strRoot);
        ASSERT_TRUE(WriteSnapshot(snap, Bytes(100, 7)));
        strPath = snap.GetSnapshotPath(kUndo);
        // A leftover with a suffix, as an unfinished write may leave. A folder can be removed only
        // when it is empty, so this file has to go along with the snapshot.
        test::WriteFile(strPath + ".Ab12Cd", {1});
        ASSERT_TRUE(fs::exists(strPath));
    }
    EXPECT_FALSE(fs::exists(fs::path(strPath).parent_path()));
    EXPECT_TRUE(fs::is_empty(strRoot));
}

// Killed runs leave their folders; the next run removes those that no live process holds, and
// nothing else in the state folder.
TEST(SnapshotDir, StartRemovesWhatNoLiveProcessHolds) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/mirelo";
    CSnapshotDir live(strRoot);
    ASSERT_TRUE(WriteSnapshot(live, {1}));
    // The name of the folder that is still held; it serves to tell the other one apart and must
    // survive the cleanup.
    std::string strLive = fs::path(live.GetSnapshotPath(kUndo)).parent_path().filename();

    // A run killed after its snapshot: no destructor runs.
    std::string strKilled;
    ASSERT_EQ(test::RunInChild(
                  [&] {
                      // Never deleted, so no destructor clears up. The system drops the lock when
                      // the child ends, and the folder stays behind unlocked, as after a kill.
                      auto* p = new CSnapshotDir(strRoot);
                      return WriteSnapshot(*p, {2}) ? 0 : 1;
                  },
                  false),
              0);
    for (const std::string& s : Entries(strRoot)) {
        if (s != strLive) {
            strKilled = s;
        }
    }
    ASSERT_FALSE(strKilled.empty());

    // A folder whose claim is under way has no lock yet; one that never got it is old.
    fs::create_directory(strRoot + "/snapshot-1-00000000000000aa");
    fs::create_directory(strRoot + "/snapshot-2-00000000000000bb");
    // Sets the modification time an hour back and leaves the access time alone. Of the two folders
    // without a lock, the fresh one may belong to a claim in progress and stays; the old one goes.
    struct timespec aOld[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, (strRoot + "/snapshot-2-00000000000000bb").c_str(), aOld, 0);

    // What earlier versions left: the state folder's own snapshot and numbered folders.
    test::WriteFile(strRoot + "/lock", {});
    test::WriteFile(strRoot + "/undo$$$.wav", {3});
    // Goes with the snapshot because of its suffix of six letters and digits. The name ending in
    // ".notes", planted further down, does not fit that form and stays.
    test::WriteFile(strRoot + "/undo$$$.wav.Xy12Zw", {3});
    fs::create_directory(strRoot + "/3");
    test::WriteFile(strRoot + "/3/lock", {});
    test::WriteFile(strRoot + "/3/undo$$$.wav", {3});
    // ... one of them still held by a running old version.
    fs::create_directory(strRoot + "/4");
    test::WriteFile(strRoot + "/4/lock", {});
    int fdHeld = open((strRoot + "/4/lock").c_str(), O_RDWR);
    // A lock of flock belongs to the open file, so it also holds against a second open in this
    // same process; the test can thus play the other running program itself.
    ASSERT_EQ(flock(fdHeld, LOCK_EX), 0);

    // Not the program's snapshots: kept recordings, other names, a folder with other files.
    fs::create_directory(strRoot + "/recordings");
    test::WriteFile(strRoot + "/recordings/take.wav", {4});
    test::WriteFile(strRoot + "/recording-1.wav", {4});
    test::WriteFile(strRoot + "/undo$$$.wav.notes", {4});
    fs::create_directory(strRoot + "/snapshot-x");
    fs::create_directory(strRoot + "/5");
    // The number alone would make this folder look like the program's, but what it contains is not
    // a snapshot, so neither file nor folder may go.
    test::WriteFile(strRoot + "/5/mine.txt", {4});

    CSnapshotDir next(strRoot);
    next.RemoveStale();
    // Closed only after the cleanup, since closing gives up the lock that keeps folder 4.
    close(fdHeld);
    // Gone are the killed run's folder, the old one without a lock, folder 3, and the root's own
    // lock and snapshot with its suffixed leftover.
    EXPECT_EQ(Entries(strRoot),
              (std::set<std::string>{strLive, "snapshot-1-00000000000000aa", "4", "recordings",
                                     "recording-1.wav", "undo$$$.wav.notes", "snapshot-x", "5"}));
    EXPECT_EQ(Entries(strRoot + "/5"), (std::set<std::string>{"mine.txt"}));
    EXPECT_EQ(test::ReadFile(strRoot + "/recordings/take.wav"), (Bytes{4}));
    EXPECT_EQ(test::ReadFile(live.GetSnapshotPath(kUndo)), (Bytes{1}));
}

// A run killed while it recorded leaves its take for the next start to offer; the cleanup keeps
// that folder, and only while the take is a file of the user's.
TEST(SnapshotDir, StartKeepsTheTakeOfARunKilledWhileRecording) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/mirelo";
    // Plays one killed run in a child: it claims a folder, leaves a take in it, either a real
    // recording or a link, and ends without clearing up. It returns 0 when the take is in place.
    auto killedRun = [&](bool bLinkedTake) {
        return test::RunInChild(
            [&] {
                auto* p = new CSnapshotDir(strRoot);
                int fdFolder = p->GetFolder();
                if (fdFolder < 0) {
                    return 1;
                }
                if (bLinkedTake) {
                    // Made relative to the folder's descriptor, so the link lies in the folder
                    // held, at the name where a recording would be.
                    return symlinkat(dir.File("elsewhere.wav").c_str(), fdFolder, kRecordingName) ==
                                   0
                               ? 0
                               : 1;
                }
                PCMWAVEFORMAT format;
                format.wFormatTag = 1;
                format.nChannels = 1;
                format.nSamplesPerSec = 8000;
                // 8000 samples a second of one channel at 16 bits: 2 bytes a block, 16000 bytes a
                // second.
                format.nAvgBytesPerSec = 16000;
                format.nBlockAlign = 2;
                format.wBitsPerSample = 16;
                auto pWriter =
                    CStreamedWaveWriter::Create(fdFolder, kRecordingName, format, false, true);
                const std::uint8_t a[4] = {1, 2, 3, 4};
                // Releasing the writer keeps its destructor from running, as a kill would; the
                // comma then makes the result 0.
                return pWriter && pWriter->Append(a, sizeof a) ? (pWriter.release(), 0) : 1;
            },
            false);
    };
    test::WriteFile(dir.File("elsewhere.wav"), {9});
    ASSERT_EQ(killedRun(false), 0);
    std::set<std::string> afterTake = Entries(strRoot);
    ASSERT_EQ(afterTake.size(), 1u);
    // Only the first run has left a folder so far, so this is the one with the real take.
    const std::string strTaken = *afterTake.begin();
    ASSERT_EQ(killedRun(true), 0);
    ASSERT_EQ(Entries(strRoot).size(), 2u);

    CSnapshotDir next(strRoot);
    next.RemoveStale();
    // Both runs are dead and both folders have something at the recording's name, but only the
    // regular file counts as a take; the folder with the link is removed.
    EXPECT_EQ(Entries(strRoot), (std::set<std::string>{strTaken}));
    // 12 bytes of RIFF header, 24 of format chunk, 8 of data header and the 4 bytes appended make
    // 48, so the cleanup has not shortened the take.
    EXPECT_EQ(test::ReadFile(strRoot + "/" + strTaken + "/" + kRecordingName).size(), 48u);
    EXPECT_EQ(test::ReadFile(dir.File("elsewhere.wav")), (Bytes{9}));
    int fdRoot = OpenPrivateFolder(strRoot, false);
    ASSERT_GE(fdRoot, 0);
    const std::vector<COrphanTake> aTakes = FindOrphanTakes(fdRoot);
    close(fdRoot);
    ASSERT_EQ(aTakes.size(), 1u);
    // The path is relative to the state root, whose descriptor was handed to the search.
    EXPECT_EQ(aTakes[0].m_strPath, strTaken + "/" + kRecordingName);
}

// The cleanup follows no link: a folder or a lock planted as a link is left as it is, and what
// it points to is neither locked, nor changed, nor removed.
TEST(SnapshotDir, CleanupFollowsNoLink) {
    test::CTempDir dir;
    std::string strRoot = dir.Path() + "/mirelo";
    fs::create_directory(dir.File("outside"));
    test::WriteFile(dir.File("outside/lock"), {5});
    test::WriteFile(dir.File("outside/undo$$$.wav"), {5});
    fs::create_directory(strRoot);
    chmod(strRoot.c_str(), 0700);
    // The name has the form of a real snapshot folder, so it is being a link that must keep the
    // cleanup out. Following it would remove the files in outside.
    fs::create_directory_symlink(dir.File("outside"), strRoot + "/snapshot-7-0000000000000007");
    fs::create_directory(strRoot + "/snapshot-8-0000000000000008");
    // Here the folder is real and only its lock is a link. Opening it would lock a file elsewhere
    // and make the folder look abandoned.
    fs::create_symlink(dir.File("outside/lock"), strRoot + "/snapshot-8-0000000000000008/lock");
    // The same trap directly in the root, at the two names which the cleanup removes there when
    // they are plain files.
    fs::create_symlink(dir.File("outside/undo$$$.wav"), strRoot + "/undo$$$.wav");
    fs::create_symlink(dir.File("outside/lock"), strRoot + "/lock");

    CSnapshotDir snap(strRoot);
    snap.RemoveStale();
    EXPECT_TRUE(fs::is_symlink(strRoot + "/snapshot-7-0000000000000007"));
    EXPECT_TRUE(fs::is_symlink(strRoot + "/snapshot-8-0000000000000008/lock"));
    // Names and contents are both compared, so a file that was removed, emptied or rewritten
    // through a link would be noticed.
    EXPECT_EQ(Entries(dir.File("outside")), (std::set<std::string>{"lock", "undo$$$.wav"}));
    EXPECT_EQ(test::ReadFile(dir.File("outside/lock")), (Bytes{5}));
    EXPECT_EQ(test::ReadFile(dir.File("outside/undo$$$.wav")), (Bytes{5}));
}

} // namespace
} // namespace mirelo
