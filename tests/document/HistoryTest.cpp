// Undo and Redo over many changes, against a model of the expected sound: the states, the
// budget that drops the oldest ones, the saved state, and the recovery state a killed process
// leaves for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "effects/EffectTable.h"
#include "platform/SnapshotDir.h"
#include "support/DocFixture.h"
#include "support/MemoryProfile.h"
#include "support/ScriptedDialog.h"
#include "support/Subprocess.h"

namespace mirelo {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

// 16-bit stereo frames of varied bytes, so that every edit shows.
Bytes Pattern(std::size_t iFrames, std::uint32_t dwSeed) {
    Bytes b(iFrames * 4);
    for (std::uint8_t& x : b) {
        dwSeed = dwSeed * 1103515245u + 12345u;
        x = static_cast<std::uint8_t>(dwSeed >> 16);
    }
    return b;
}

// The model of a change: what it makes of the sound before it.
Bytes Deleted(Bytes b, std::size_t iFirst, std::size_t iBytes) {
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(iFirst),
            b.begin() + static_cast<std::ptrdiff_t>(iFirst + iBytes));
    return b;
}

Bytes Reversed(const Bytes& b, std::size_t iFirstFrame, std::size_t iFrames) {
    Bytes r = b;
    for (std::size_t i = 0; i < iFrames; ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            r[(iFirstFrame + i) * 4 + k] = b[(iFirstFrame + iFrames - 1 - i) * 4 + k];
        }
    }
    return r;
}

// An effect the test describes itself: every byte of the range plus one.
Bytes Raised(Bytes b, std::size_t iFirstFrame, std::size_t iFrames) {
    for (std::size_t i = iFirstFrame * 4; i < (iFirstFrame + iFrames) * 4; ++i) {
        b[i] = static_cast<std::uint8_t>(b[i] + 1);
    }
    return b;
}

// One step: d = delete bytes [a, a+n), r = reverse frames [a, a+n) by bytes, e = the raising
// effect over bytes [a, a+n), u = undo, y = redo, s = save.
struct CStep {
    char c;
    std::uint32_t a = 0;
    std::uint32_t n = 0;
};

struct CSequence {
    const char* pszName;
    std::vector<CStep> aSteps;
};

class CModel {
public:
    explicit CModel(Bytes initial) : m_aStates{std::move(initial)} {}
    const Bytes& Current() const { return m_aStates[m_iCurrent]; }
    void Change(Bytes b) {
        m_aStates.resize(m_iCurrent + 1);
        if (m_nSaved > static_cast<std::ptrdiff_t>(m_iCurrent)) {
            m_nSaved = -1;
        }
        m_aStates.push_back(std::move(b));
        ++m_iCurrent;
    }
    void Undo() { m_iCurrent -= m_iCurrent > 0 ? 1 : 0; }
    void Redo() { m_iCurrent += m_iCurrent + 1 < m_aStates.size() ? 1 : 0; }
    void Save() { m_nSaved = static_cast<std::ptrdiff_t>(m_iCurrent); }
    std::size_t Undos() const { return m_iCurrent; }
    std::size_t Redos() const { return m_aStates.size() - 1 - m_iCurrent; }
    bool Modified() const { return m_nSaved != static_cast<std::ptrdiff_t>(m_iCurrent); }

private:
    std::vector<Bytes> m_aStates;
    std::size_t m_iCurrent = 0;
    std::ptrdiff_t m_nSaved = 0;
};

void RunStep(test::CDocFixture& f, CModel& model, const CStep& step) {
    // A length of 0 is the whole sound, as the commands take it.
    const std::size_t iFrames = step.n != 0 ? step.n / 4 : model.Current().size() / 4;
    switch (step.c) {
    case 'd':
        f.doc.DeleteRange(step.a, step.n);
        model.Change(Deleted(model.Current(), step.a, step.n));
        break;
    case 'r':
        f.doc.DoReverse(step.a, step.n);
        model.Change(Reversed(model.Current(), step.n != 0 ? step.a / 4 : 0, iFrames));
        break;
    case 'e':
        f.doc.RunEffect(
            step.a, step.n,
            [](const CEffectSource&, std::uint8_t* p, std::int64_t llStart, std::int64_t llCount) {
                for (std::int64_t i = llStart; i < llStart + llCount * 4; ++i) {
                    p[i] = static_cast<std::uint8_t>(p[i] + 1);
                }
                return EEffectResult::Ok;
            });
        model.Change(Raised(model.Current(), step.n != 0 ? step.a / 4 : 0, iFrames));
        break;
    case 'u':
        f.doc.OnEditUndo();
        model.Undo();
        break;
    case 'y':
        f.doc.OnEditRedo();
        model.Redo();
        break;
    case 's':
        ASSERT_TRUE(f.doc.SaveDocumentFile(f.doc.GetPathName()));
        model.Save();
        break;
    }
}

TEST(History, SequencesOfChangesUndoneAndRedone) {
    const CSequence aSequences[] = {
        {"three edits, all undone, all redone",
         {{'d', 0, 8}, {'r', 8, 40}, {'e', 4, 16}, {'u'}, {'u'}, {'u'}, {'y'}, {'y'}, {'y'}}},
        {"undo past the start does nothing", {{'d', 4, 4}, {'u'}, {'u'}, {'y'}, {'y'}}},
        {"a change after undo drops the redo states",
         {{'r', 0, 80}, {'d', 0, 4}, {'u'}, {'u'}, {'e', 0, 0}, {'y'}, {'u'}, {'y'}}},
        {"undo back to the saved state is unmodified",
         {{'d', 0, 4}, {'s'}, {'r', 0, 0}, {'e', 8, 8}, {'u'}, {'u'}, {'u'}, {'y'}, {'y'}}},
        {"saved after an undo",
         {{'d', 0, 4}, {'d', 0, 4}, {'u'}, {'s'}, {'y'}, {'u'}, {'r', 0, 12}, {'u'}, {'u'}}},
        {"everything deleted and back", {{'d', 0, 96}, {'u'}, {'y'}, {'u'}}},
    };
    for (const CSequence& seq : aSequences) {
        SCOPED_TRACE(seq.pszName);
        test::CDocFixture f;
        const Bytes initial = Pattern(24, 7);
        ASSERT_TRUE(f.OpenBytes(test::PcmWave(2, 44100, 16, initial)));
        CModel model(initial);
        for (std::size_t i = 0; i < seq.aSteps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i) + " '" + seq.aSteps[i].c + "'");
            RunStep(f, model, seq.aSteps[i]);
            EXPECT_EQ(f.Data(), model.Current());
            EXPECT_EQ(f.doc.GetUndoCount(), model.Undos());
            EXPECT_EQ(f.doc.GetRedoCount(), model.Redos());
            EXPECT_EQ(f.doc.IsModified(), model.Modified());
            EXPECT_TRUE(f.box.m_aShown.empty());
        }
    }
}

// The files of the states in the claimed folder.
std::size_t StateFiles(const std::string& strClaimed) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(strClaimed)) {
        n += entry.path().filename().string().rfind("state-", 0) == 0 ? 1 : 0;
    }
    return n;
}

TEST(History, TheBudgetDropsTheOldestStates) {
    // 100000 frames: 400044 bytes a state.
    struct CCase {
        const char* pszSetting; // nullptr: none
        std::size_t iUndos;     // after five changes
    } aCases[] = {
        {"1", 2},     // 1 MiB holds two states
        {"2", 5},     // 2 MiB holds five
        {nullptr, 5}, // the default: 2 GiB
        {"0", 5},     // out of range: as no setting
        {"-3", 5},    {"99999999", 5}, {"lots", 5},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszSetting != nullptr ? c.pszSetting : "none");
        test::CDocFixture f;
        test::CMemoryProfile profile;
        if (c.pszSetting != nullptr) {
            profile.WriteProfileString("History", "BudgetMiB", c.pszSetting);
        }
        f.doc.AttachDevices(nullptr, &profile);
        Bytes initial = Pattern(100000, 3);
        ASSERT_TRUE(f.OpenBytes(test::PcmWave(2, 44100, 16, initial)));
        CModel model(initial);
        for (std::uint32_t i = 0; i < 5; ++i) {
            RunStep(f, model, {'r', 4 * i, 4 * (1000 + i)});
        }
        EXPECT_EQ(f.doc.GetUndoCount(), c.iUndos);
        const std::string strClaimed = fs::path(f.UndoPath()).parent_path().string();
        EXPECT_EQ(StateFiles(strClaimed), c.iUndos);
        // The states kept are the newest: undoing all of them reaches the one c.iUndos back.
        for (std::size_t i = 0; i < c.iUndos; ++i) {
            RunStep(f, model, {'u'});
            EXPECT_EQ(f.Data(), model.Current());
        }
        EXPECT_FALSE(f.doc.CanUndo());
        EXPECT_EQ(f.doc.GetRedoCount(), c.iUndos);
    }
}

// A child process makes the changes and ends without its destructors, as a killed editor
// does once its recovery state is on disk; the next process finds the state and rebuilds the
// sound byte for byte, with its undo states.
TEST(History, ALeftStateRebuildsTheSoundWithItsUndoStates) {
    struct CCase {
        const char* pszName;
        std::vector<CStep> aSteps; // 't': the tremolo with its dialog's defaults
        bool bTouchFile;           // the file changes after the crash
    } aCases[] = {
        {"after a delete", {{'r', 0, 0}, {'d', 40, 400}}, false},
        {"after an effect", {{'d', 0, 8}, {'t'}}, false},
        {"after an undo", {{'d', 0, 8}, {'t'}, {'u'}}, false},
        {"the file changed since", {{'d', 0, 8}}, true},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        test::CTempDir dir;
        const std::string strRoot = dir.File("state");
        const std::string strWav = dir.File("song.wav");
        test::WriteFile(strWav, test::PcmWave(2, 22050, 16, Pattern(3000, 11)));
        const std::string strExpected = dir.File("expected.raw");
        int nChild = test::RunInChild(
            [&] {
                test::CFakeFrameDisplay display;
                CMainFrame frame(display);
                test::CRecordingMessageBox box;
                test::CScriptedDialogHost host;
                host.AddRun({test::CDialogAction::Ok()});
                auto* pSnap = new CSnapshotDir(strRoot);
                auto* pDoc = new CMireloDoc(frame, box, &host, *pSnap);
                if (!pDoc->OpenDocumentFile(strWav)) {
                    return 2;
                }
                for (const CStep& step : c.aSteps) {
                    if (step.c == 't') {
                        pDoc->DoEffect(g_aEffects[kEffectTremolo], 0, 0);
                    } else if (step.c == 'd') {
                        pDoc->DeleteRange(step.a, step.n);
                    } else if (step.c == 'r') {
                        pDoc->DoReverse(step.a, step.n);
                    } else if (step.c == 'u') {
                        pDoc->OnEditUndo();
                    }
                }
                if (!pDoc->WaitForRecovery() || !box.m_aShown.empty()) {
                    return 3;
                }
                std::ofstream out(strExpected, std::ios::binary);
                const std::uint8_t* p = pDoc->LockData();
                out.write(reinterpret_cast<const char*>(p), pDoc->GetDataSize());
                out.close();
                // Ends as a killed process ends: nothing is cleaned up.
                _exit(0);
            },
            false);
        ASSERT_EQ(nChild, 0);
        if (c.bTouchFile) {
            test::WriteFile(strWav, test::PcmWave(1, 8000, 8, Bytes(10, 1)));
        }

        test::CDocFixture f;
        CSnapshotDir snap(strRoot);
        CMireloDoc doc(f.frame, f.box, nullptr, snap);
        std::vector<CLeftState> aLeft = snap.TakeLeftStates();
        ASSERT_EQ(aLeft.size(), 1u);
        CRecoveryManifest manifest;
        ASSERT_TRUE(CRecoveryManifest::FromText(aLeft[0].strManifest, manifest));
        EXPECT_EQ(manifest.IsFileUnchanged(), !c.bTouchFile);
        ASSERT_TRUE(doc.RestoreLeftState(aLeft[0], manifest));
        snap.RemoveLeftState(aLeft[0]);
        std::uint8_t* p = doc.LockData();
        EXPECT_EQ(Bytes(p, p + doc.GetDataSize()), test::ReadFile(strExpected));
        doc.UnlockData();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), c.bTouchFile ? "" : strWav);
        EXPECT_EQ(doc.GetTitle(), c.bTouchFile ? "無題のﾌｧｲﾙ" : "song.wav");
        // Undo all the way gives the file as it was opened.
        while (doc.CanUndo()) {
            doc.OnEditUndo();
        }
        p = doc.LockData();
        EXPECT_EQ(Bytes(p, p + doc.GetDataSize()), Pattern(3000, 11));
        doc.UnlockData();
        EXPECT_TRUE(f.box.m_aShown.empty());
        EXPECT_TRUE(snap.TakeLeftStates().empty()) << "the left folder is gone";
    }
}

TEST(History, AStateOfALiveProcessOrAnotherUserIsNeverTaken) {
    test::CTempDir dir;
    const std::string strRoot = dir.File("state");
    test::WriteFile(dir.File("a.wav"), test::PcmWave(2, 8000, 16, Pattern(100, 1)));
    test::CFakeFrameDisplay display;
    CMainFrame frame(display);
    test::CRecordingMessageBox box;
    CSnapshotDir live(strRoot);
    CMireloDoc doc(frame, box, nullptr, live);
    ASSERT_TRUE(doc.OpenDocumentFile(dir.File("a.wav")));
    doc.DeleteRange(0, 4);
    ASSERT_TRUE(doc.WaitForRecovery());
    CSnapshotDir other(strRoot);
    EXPECT_TRUE(other.TakeLeftStates().empty()) << "its lock is held";
    other.RemoveStale();
    std::string strUndo;
    doc.GetUndoPath(strUndo);
    EXPECT_TRUE(fs::exists(fs::path(strUndo).parent_path() / CSnapshotDir::ManifestName()));

    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    // Another user's folder, with a manifest that would be offered were it the user's.
    const std::string strPlanted = strRoot + "/snapshot-1-0123456789abcdef";
    fs::create_directory(strPlanted);
    test::WriteFile(strPlanted + "/lock", {});
    std::string strManifest;
    for (const auto& entry : fs::directory_iterator(strRoot)) {
        if (fs::exists(entry.path() / CSnapshotDir::ManifestName())) {
            std::ifstream in(entry.path() / CSnapshotDir::ManifestName());
            strManifest.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    ASSERT_FALSE(strManifest.empty());
    std::ofstream(strPlanted + "/recovery") << strManifest;
    for (const char* psz : {"", "/lock", "/recovery"}) {
        ASSERT_EQ(chown((strPlanted + psz).c_str(), 65534, 65534), 0);
    }
    chmod(strPlanted.c_str(), 0700);
    EXPECT_TRUE(other.TakeLeftStates().empty());
    other.RemoveStale();
    EXPECT_TRUE(fs::exists(strPlanted + "/recovery")) << "nothing of theirs is touched";
    // The same folder owned by the user but with a manifest of another's is not read either.
    ASSERT_EQ(chown(strPlanted.c_str(), 0, 0), 0);
    ASSERT_EQ(chown((strPlanted + "/lock").c_str(), 0, 0), 0);
    EXPECT_TRUE(other.TakeLeftStates().empty());
}

// The manifest is on disk exactly while the document holds something unsaved.
TEST(History, TheRecoveryStateIsThereWhileTheDocumentIsModified) {
    test::CDocFixture f;
    ASSERT_TRUE(f.OpenBytes(test::PcmWave(2, 8000, 16, Pattern(500, 2))));
    auto manifest = [&] {
        EXPECT_TRUE(f.doc.WaitForRecovery());
        return fs::exists(fs::path(f.UndoPath()).parent_path() / CSnapshotDir::ManifestName());
    };
    struct CHistoryStep {
        const char* pszName;
        std::function<void()> fn;
        bool bExpected;
    } aSteps[] = {
        {"a delete", [&] { f.doc.DeleteRange(0, 40); }, true},
        {"a save", [&] { ASSERT_TRUE(f.doc.SaveDocumentFile(f.doc.GetPathName())); }, false},
        {"a reverse", [&] { f.doc.DoReverse(0, 0); }, true},
        {"undo to the saved state", [&] { f.doc.OnEditUndo(); }, false},
        {"redo", [&] { f.doc.OnEditRedo(); }, true},
        {"closing answered No", [&] { f.doc.DiscardRecovery(); }, false},
        {"another change", [&] { f.doc.DoReverse(0, 8); }, true},
        {"New", [&] { f.doc.OnNewDocument(); }, false},
    };
    for (const CHistoryStep& step : aSteps) {
        step.fn();
        EXPECT_EQ(manifest(), step.bExpected) << step.pszName;
    }
}

TEST(History, ARecordingManifestAndTheJournalOfAChange) {
    // The journal line of each change kind reads back as written.
    CChange effect;
    effect.eKind = EChange::Effect;
    effect.nEffect = 3;
    effect.params = CTremoloParams{2.5, 0.125, 1};
    effect.dwFirst = 40;
    effect.dwCount = 1000;
    CChange read;
    ASSERT_TRUE(CChange::FromText(effect.ToText(), read));
    EXPECT_EQ(read.eKind, EChange::Effect);
    EXPECT_EQ(read.params, effect.params);
    EXPECT_EQ(read.dwFirst, 40u);
    EXPECT_EQ(read.dwCount, 1000u);
    for (const char* pszBad : {"", "delete 1", "effect 0 4 tremolo 0 00", "move 1 2",
                               "delete 99999999999 1", "effect 0 4 nosuch 3 00"}) {
        EXPECT_FALSE(CChange::FromText(pszBad, read)) << pszBad;
    }
    // A path with tabs and line ends survives the manifest; a state naming another folder or
    // a current state with nothing to rebuild it from is refused.
    CRecoveryManifest m;
    m.strPath = "/tmp/a\tb\nc%09.wav";
    m.aStates.push_back({"state-1.wav", 8, {}, ""});
    m.aStates.push_back({"", 4, read, ""});
    m.iCurrent = 1;
    CRecoveryManifest back;
    ASSERT_TRUE(CRecoveryManifest::FromText(m.ToText(), back));
    EXPECT_EQ(back.strPath, m.strPath);
    m.aStates[0].strFile = "../state-1.wav";
    EXPECT_FALSE(CRecoveryManifest::FromText(m.ToText(), back));
    m.aStates[0].strFile = "state-1.wav";
    m.aStates[1].change.eKind = EChange::Recording;
    EXPECT_FALSE(CRecoveryManifest::FromText(m.ToText(), back));
    std::string strCut = m.ToText();
    EXPECT_FALSE(CRecoveryManifest::FromText(strCut.substr(0, strCut.size() - 4), back));
}

} // namespace
} // namespace mirelo
