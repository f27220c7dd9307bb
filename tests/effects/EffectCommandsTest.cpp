// The document's effect commands: the dialog with its defaults, the snapshot, the range and
// the routine with the fixed arguments.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "effects/EffectRows.h"
#include "effects/EffectTestSupport.h"
#include "effects/Effects.h"
#include "res/EffectDialogs.h"
#include "support/DocFixture.h"
#include "support/ScriptedDialog.h"

namespace mirelo::test {
namespace {

using A = CDialogAction;

Bytes Wav(const CSound& s) {
    return PcmWave(static_cast<std::uint16_t>(s.nChannels), static_cast<std::uint32_t>(s.nRate),
                   static_cast<std::uint16_t>(s.nBits), s.data);
}

TEST(EffectCommandsTest, EchoWithTheDefaultsOnTheWholeSound) {
    CScriptedDialogHost host;
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    CSound in = MakeSound(1, 11025, 16, 4000);
    in.SetSample(0, 0, 10000);
    ASSERT_TRUE(fx.OpenBytes(Wav(in)));
    fx.doc.DoEffect(g_aEffects[kEffectEcho], 0, 0);
    CSound out = in;
    out.data = fx.Data();
    EXPECT_EQ(out.Sample(1102, 0), 7968);
    EXPECT_EQ(out.Sample(3306, 0), 976);
    EXPECT_TRUE(fx.doc.IsModified());
    EXPECT_TRUE(fx.doc.CanUndo());
    // The snapshot holds the sound as it was.
    EXPECT_EQ(ReadFile(fx.UndoPath()), Wav(in));
    fx.doc.OnEditUndo();
    EXPECT_EQ(fx.Data(), in.data);
}

TEST(EffectCommandsTest, CancelChangesNothing) {
    CScriptedDialogHost host;
    host.AddRun({A::Type(IDC_VOICE_RATIO, "2.5"), A::Ok()});
    host.AddRun({A::Cancel()});
    CDocFixture fx(&host);
    CSound in = PatternSound(2, 8000, 16, 3000, 3);
    ASSERT_TRUE(fx.OpenBytes(Wav(in)));
    fx.doc.DoEffect(g_aEffects[kEffectVoiceChanger], 0, 0);
    fx.doc.DoEffect(g_aEffects[kEffectTremolo], 0, 0);
    EXPECT_EQ(host.Runs().size(), 2u);
    EXPECT_EQ(fx.Data(), in.data);
    EXPECT_FALSE(fx.doc.IsModified());
    EXPECT_FALSE(fx.doc.CanUndo());
    EXPECT_FALSE(std::filesystem::exists(fx.UndoPath()));
}

TEST(EffectCommandsTest, EveryRunStartsFromTheDefaults) {
    CScriptedDialogHost host;
    host.AddRun({A::Type(IDC_ECHO_COUNT, "7"), A::Type(IDC_MIX_LEVEL, "0.3"), A::Ok()});
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    ASSERT_TRUE(fx.OpenBytes(Wav(PatternSound(1, 8000, 16, 2000, 4))));
    fx.doc.DoEffect(g_aEffects[kEffectEcho], 0, 0);
    fx.doc.DoEffect(g_aEffects[kEffectEcho], 0, 0);
    ASSERT_EQ(host.Runs().size(), 2u);
    for (const CScriptedControls& run : host.Runs()) {
        EXPECT_EQ(run.m_textsAfterInit.at(IDC_ECHO_COUNT), "5");
        EXPECT_EQ(run.m_textsAfterInit.at(IDC_MIX_LEVEL), "0.8");
    }
}

// A state folder that another user prepared refuses the edit: the message says the snapshot
// cannot be written, and the sound, the flags and that folder stay as they were.
TEST(EffectCommandsTest, APlantedStateFolderRefusesTheEffect) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    CScriptedDialogHost host;
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    CSound in = PatternSound(1, 8000, 16, 2000, 6);
    ASSERT_TRUE(fx.OpenBytes(Wav(in)));
    std::string strState = fx.dir.Path() + "/state";
    std::filesystem::create_directory(strState);
    ASSERT_EQ(chown(strState.c_str(), 65534, 65534), 0);
    fx.doc.DoEffect(g_aEffects[kEffectChorus], 0, 0);
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText,
              "元に戻すためのファイル " + strState +
                  "/state-1.wav を書き込めません。操作を中止しました。");
    EXPECT_EQ(fx.Data(), in.data);
    EXPECT_FALSE(fx.doc.IsModified());
    EXPECT_FALSE(fx.doc.CanUndo());
    EXPECT_TRUE(std::filesystem::is_empty(strState));
}

// A document whose data size can be set without the bytes behind it, to reach the sizes a WAV
// file cannot hold without allocating 4 GiB.
class CClaimingDoc : public CMireloDoc {
public:
    using CMireloDoc::CMireloDoc;
    void ClaimDataSize(std::uint32_t dwSize) { m_wave.SetDataSize(dwSize); }
};

// A sound too large for a WAV file cannot have its snapshot written: the message says why,
// as a save's would, and nothing is changed.
TEST(EffectCommandsTest, ASoundTooLargeForItsSnapshotIsRefusedWithTheSizeReason) {
    CScriptedDialogHost host;
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    CClaimingDoc doc(fx.frame, fx.box, &host, fx.snapshot);
    doc.OnNewDocument();
    WriteFile(fx.dir.File("in.wav"), PcmWave(1, 8000, 8, Bytes{1, 2, 3}));
    ASSERT_TRUE(doc.OpenDocumentFile(fx.dir.File("in.wav")));
    doc.ClaimDataSize(4294967260u);
    fx.box.m_aShown.clear();
    doc.DoEffect(g_aEffects[kEffectEcho], 0, 0);
    std::string strUndo;
    doc.GetUndoPath(strUndo);
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText,
              "元に戻すためのファイル " + strUndo +
                  " を書き込めません。操作を中止しました。\nサウンドが大きすぎて WAV "
                  "ファイルに収まりません (データはほかのチャンクと合わせて 4294967258 "
                  "バイトまで)。");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(std::filesystem::exists(strUndo));
    doc.ClaimDataSize(3);
}

// The snapshot is readable by the user alone; a link put at its name is replaced, not written
// through; and Undo can use it until the program ends, across New and Open.
TEST(EffectCommandsTest, TheSnapshotIsPrivateAndLastsUntilTheEnd) {
    CScriptedDialogHost host;
    host.AddRun({A::Ok()});
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    CSound in = PatternSound(2, 8000, 16, 3000, 7);
    ASSERT_TRUE(fx.OpenBytes(Wav(in)));
    fx.doc.DoEffect(g_aEffects[kEffectTremolo], 0, 0);
    Bytes once = fx.Data();
    std::string strUndo = fx.UndoPath();
    struct stat st {};
    ASSERT_EQ(lstat(strUndo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The next edit's snapshot goes to the next state's name.
    std::string strTarget = fx.dir.File("target.wav");
    WriteFile(strTarget, {9, 9});
    const std::string strNext = strUndo.substr(0, strUndo.rfind('/')) + "/state-2.wav";
    std::filesystem::create_symlink(strTarget, strNext);
    fx.doc.DoEffect(g_aEffects[kEffectTremolo], 0, 0);
    EXPECT_TRUE(fx.box.m_aShown.empty());
    EXPECT_EQ(ReadFile(strTarget), (Bytes{9, 9}));
    ASSERT_EQ(fx.UndoPath(), strNext);
    ASSERT_EQ(lstat(strNext.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(fx.doc.OnNewDocument());
    ASSERT_TRUE(fx.OpenBytes(Wav(PatternSound(1, 8000, 8, 100, 8)), "other.wav"));
    ASSERT_TRUE(fx.doc.CanUndo());
    fx.doc.OnEditUndo();
    EXPECT_EQ(fx.Data(), once);
}

// Each command, confirmed with its defaults, gives what its routine gives with the document's
// arguments; on a selection only the selection changes. The routines' arguments are the
// documented defaults, written out here for every effect of the table.
const std::map<std::string, CEffectRun> kDefaultRuns = {
    {"echo",
     [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
         return ApplyEcho(p, d,
                          {.dFirstDelayMs = 100.0,
                           .dIntervalMs = 50.0,
                           .dDryGain = 1.0,
                           .dFirstGain = 0.8,
                           .dDecay = 0.6,
                           .nEchoCount = 5,
                           .nTailMs = 0,
                           .nChannelMode = 0},
                          s, f);
     }},
    {"vibrato",
     [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
         return ApplyVibrato(
             p, d, {.nAmplitude = 50, .dFrequency = 3.0, .nStartPhase = 0, .nChannelMode = 0}, s,
             f);
     }},
    {"chorus",
     [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
         return ApplyChorus(p, d,
                            {.dRatio = 1.1,
                             .nSegmentMs = 100,
                             .nCrossfadeMs = 100,
                             .dDryGain = 1.0,
                             .dMixGain = 0.5,
                             .nChannelMode = 0},
                            s, f);
     }},
    {"tremolo",
     [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
         return ApplyTremolo(p, d, {.dFrequency = 3.0, .dLevel = 0.5, .nChannelMode = 0}, s, f);
     }},
    {"voice",
     [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
         return ApplyVoiceChanger(
             p, d, {.dRatio = 1.1, .nSegmentMs = 100, .nCrossfadeMs = 100, .nChannelMode = 0}, s,
             f);
     }},
};

// A row's index: the document names an effect by its place in the table.
class Commands : public ::testing::TestWithParam<int> {};

TEST_P(Commands, PassTheDocumentsArguments) {
    const CEffectRow& row = g_aEffects[GetParam()];
    const CEffectRun& run = KnownFor(kDefaultRuns, row.pszCommand);
    CSound in = PatternSound(2, 22050, 16, 20000, 5);
    for (auto [nStart, nFrames] : {std::pair<std::uint32_t, std::uint32_t>{0, 0}, {4000, 3000}}) {
        CScriptedDialogHost host;
        host.AddRun({A::Ok()});
        CDocFixture fx(&host);
        ASSERT_TRUE(fx.OpenBytes(Wav(in)));
        fx.doc.DoEffect(row, nStart * 4, nFrames * 4);
        CSound want = nFrames == 0 ? RunEffect(in, run) : RunEffect(in, run, nStart * 4, nFrames);
        EXPECT_EQ(fx.Data(), want.data) << row.pszCommand << " " << nStart;
        EXPECT_NE(fx.Data(), in.data);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, Commands, ::testing::Range(0, static_cast<int>(kEffectCount)),
                         [](const auto& paramInfo) {
                             return std::string(g_aEffects[paramInfo.param].pszCommand);
                         });

} // namespace
} // namespace mirelo::test
