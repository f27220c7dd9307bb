// mirelo-cli reads the loaded file where the editor reads its undo snapshot: the outputs are the
// same to the byte for every effect, format and range, no snapshot is written, and a file put in
// the input's place after it was loaded is never read.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "effects/EffectRows.h"
#include "effects/EffectTestSupport.h"
#include "support/DocFixture.h"
#include "support/ScriptedDialog.h"
#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo::test {
namespace {

using A = CDialogAction;

struct CFormatCase {
    int nChannels;
    int nBits;
    int nRate;
};

struct CCommandCase {
    const char* pszCommand;
    std::function<void(CMireloDoc&, std::uint32_t, std::uint32_t)> apply;
};

// Reverse, then every row of the effect table (read once the table is built).
std::vector<CCommandCase> Commands() {
    std::vector<CCommandCase> aCommands = {
        {"reverse", [](CMireloDoc& doc, std::uint32_t dwStart, std::uint32_t dwLength) {
             doc.DoReverse(dwStart, dwLength);
         }}};
    for (const CEffectRow& row : g_aEffects) {
        aCommands.push_back({row.pszCommand, [&row](CMireloDoc& doc, std::uint32_t dwStart,
                                                    std::uint32_t dwLength) {
                                 doc.DoEffect(row, dwStart, dwLength);
                             }});
    }
    return aCommands;
}

const CCommandCase& Command(const std::string& strName) {
    static const std::vector<CCommandCase> aCommands = Commands();
    for (const CCommandCase& command : aCommands) {
        if (strName == command.pszCommand) {
            return command;
        }
    }
    ADD_FAILURE() << "no command " << strName;
    throw std::invalid_argument(strName);
}

Bytes Wav(const CSound& s) {
    return PcmWave(static_cast<std::uint16_t>(s.nChannels), static_cast<std::uint32_t>(s.nRate),
                   static_cast<std::uint16_t>(s.nBits), s.data);
}

// The editor's result: the effect with its dialog's defaults, then Save As.
Bytes EditorResult(const Bytes& file, const CCommandCase& command, std::uint32_t dwStart,
                   std::uint32_t dwLength) {
    CScriptedDialogHost host;
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    EXPECT_TRUE(fx.OpenBytes(file));
    command.apply(fx.doc, dwStart, dwLength);
    EXPECT_TRUE(fx.doc.CanUndo()) << "the editor keeps its snapshot";
    EXPECT_TRUE(fx.doc.WriteWave(fx.dir.File("editor.wav")));
    return ReadFile(fx.dir.File("editor.wav"));
}

class CliMatchesEditor : public ::testing::TestWithParam<CFormatCase> {};

TEST_P(CliMatchesEditor, EveryCommandWholeAndInARange) {
    const CFormatCase& f = GetParam();
    // Long enough for several windows and for the parts that run side by side.
    const std::uint32_t dwFrames = 450000;
    CSound sound = PatternSound(f.nChannels, f.nRate, f.nBits, dwFrames, 11);
    CTempDir dir;
    std::string strIn = dir.File("in.wav");
    WriteFile(strIn, Wav(sound));
    const std::uint32_t dwFrameBytes = static_cast<std::uint32_t>(sound.FrameBytes());
    struct CRange {
        std::uint32_t dwFirst, dwCount;
    };
    // The whole sound, then a range read alone at the start, in the middle and at the end,
    // written to a new file and over the input itself.
    const CRange kRanges[] = {
        {0, 0}, {0, 123457}, {234567, 123457}, {dwFrames - 98765, 98765}, {dwFrames - 1, 1}};
    for (CRange range : kRanges) {
        for (const CCommandCase& command : Commands()) {
            Bytes editor = EditorResult(Wav(sound), command, range.dwFirst * dwFrameBytes,
                                        range.dwCount * dwFrameBytes);
            std::string strOver = dir.File("over.wav");
            WriteFile(strOver, Wav(sound));
            std::filesystem::remove(dir.File("cli.wav"));
            for (const std::string& strOut : {dir.File("cli.wav"), strOver}) {
                std::string strSource = strOut == strOver ? strOver : strIn;
                std::vector<std::string> aArgs = {command.pszCommand, strSource, "-o", strOut};
                if (range.dwCount != 0) {
                    aArgs.push_back("--frames");
                    aArgs.push_back(std::to_string(range.dwFirst) + ":" +
                                    std::to_string(range.dwCount));
                }
                auto r = RunProgram(BuiltProgram("src/cli/mirelo-cli"), aArgs,
                                    {"XDG_STATE_HOME=" + dir.Path() + "/state"});
                ASSERT_EQ(r.nStatus, 0) << command.pszCommand << r.strErr;
                EXPECT_TRUE(ReadFile(strOut) == editor)
                    << command.pszCommand << " from frame " << range.dwFirst << " to "
                    << (strOut == strOver ? "the input itself" : "a new file");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CliMatchesEditor,
                         ::testing::Values(CFormatCase{1, 8, 8000}, CFormatCase{2, 8, 11025},
                                           CFormatCase{1, 16, 22050}, CFormatCase{2, 16, 44100}),
                         [](const ::testing::TestParamInfo<CFormatCase>& paramInfo) {
                             return std::to_string(paramInfo.param.nBits) + "bit" +
                                    std::to_string(paramInfo.param.nChannels) + "ch" +
                                    std::to_string(paramInfo.param.nRate);
                         });

// Without Undo (the command line's document) an edit writes no snapshot, and the effect reads
// the file that was loaded, through its descriptor, even after another file took its name.
TEST(WithoutUndo, TheLoadedFileIsReadEvenAfterARenameOverIt) {
    CSound loaded = PatternSound(2, 22050, 16, 300000, 5);
    CSound other = PatternSound(2, 22050, 16, 300000, 6);
    Bytes expected = EditorResult(Wav(loaded), Command("vibrato"), 0, 0);

    CScriptedDialogHost host;
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    fx.doc.WorkWithoutUndo();
    ASSERT_TRUE(fx.OpenBytes(Wav(loaded)));
    WriteFile(fx.dir.File("other.wav"), Wav(other));
    ASSERT_EQ(std::rename(fx.dir.File("other.wav").c_str(), fx.dir.File("in.wav").c_str()), 0);
    fx.doc.DoEffect(EffectRow("vibrato"), 0, 0);
    EXPECT_TRUE(fx.doc.IsModified());
    EXPECT_FALSE(fx.doc.CanUndo());
    EXPECT_FALSE(std::filesystem::exists(fx.UndoPath())) << "no snapshot is written";
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("out.wav")));
    EXPECT_TRUE(ReadFile(fx.dir.File("out.wav")) == expected);
}

// An effect kept for the save to write, then a reverse of a range inside it: the reverse first
// has the effect done in the block, so the file saved is the editor's effect with those frames
// reversed by hand.
TEST(WithoutUndo, AnEditAfterOneKeptForTheSaveSeesItsResult) {
    CSound sound = PatternSound(2, 22050, 16, 300000, 8);
    Bytes expected = EditorResult(Wav(sound), Command("vibrato"), 0, 0);
    const std::size_t iFirst = 1000;
    const std::size_t iCount = 5000;
    for (std::size_t i = 0; i < iCount / 2; ++i) {
        for (std::size_t b = 0; b < 4; ++b) {
            std::swap(expected[44 + 4 * (iFirst + i) + b],
                      expected[44 + 4 * (iFirst + iCount - 1 - i) + b]);
        }
    }
    CScriptedDialogHost host;
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    fx.doc.WorkWithoutUndo();
    fx.doc.ReadOnlyWhatIsEdited();
    ASSERT_TRUE(fx.OpenBytes(Wav(sound)));
    fx.doc.DoEffect(EffectRow("vibrato"), 0, 0);
    fx.doc.DoReverse(4 * iFirst, 4 * iCount);
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("out.wav")));
    EXPECT_TRUE(ReadFile(fx.dir.File("out.wav")) == expected);
}

// A file with a chunk behind the sound would read otherwise than the snapshot: its effect
// reads a snapshot, and the result is the editor's still. A second effect reads the edited
// sound, not the file.
TEST(WithoutUndo, AFileWithMoreThanTheSoundAndASecondEditReadTheSnapshot) {
    CSound sound = PatternSound(1, 11025, 8, 200000, 7);
    Bytes file = Wav(sound);
    const Bytes list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    Bytes trailing = file;
    trailing.insert(trailing.end(), list.begin(), list.end());
    const std::uint32_t dwRiff = static_cast<std::uint32_t>(trailing.size() - 8);
    for (int i = 0; i < 4; ++i) {
        trailing[4 + i] = static_cast<std::uint8_t>(dwRiff >> (8 * i));
    }

    CScriptedDialogHost editorHost;
    editorHost.AddRun({A::Ok()});
    editorHost.AddRun({A::Ok()});
    CDocFixture editor(&editorHost);
    ASSERT_TRUE(editor.OpenBytes(file));
    editor.doc.DoEffect(EffectRow("chorus"), 0, 0);
    Bytes once = editor.Data();
    editor.doc.DoEffect(EffectRow("tremolo"), 0, 0);
    Bytes twice = editor.Data();

    for (const Bytes& input : {trailing, file}) {
        CScriptedDialogHost host;
        host.AddRun({A::Ok()});
        host.AddRun({A::Ok()});
        CDocFixture fx(&host);
        fx.doc.WorkWithoutUndo();
        ASSERT_TRUE(fx.OpenBytes(input));
        fx.doc.DoEffect(EffectRow("chorus"), 0, 0);
        EXPECT_TRUE(fx.Data() == once);
        fx.doc.DoEffect(EffectRow("tremolo"), 0, 0);
        EXPECT_TRUE(fx.Data() == twice);
    }
}

// A range is read from where the file's sound starts, whatever lies before it: here a longer
// format record and a chunk between it and the sound.
TEST(CliMatchesEditorInARange, WhenTheSoundStartsElsewhereInTheFile) {
    CSound sound = PatternSound(2, 22050, 16, 200000, 3);
    Bytes file =
        RiffWave({Chunk("fmt ", FmtBody(1, 2, 22050, 16, 18)),
                  Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'a', 'b'}), Chunk("data", sound.data)});
    CTempDir dir;
    WriteFile(dir.File("in.wav"), file);
    const std::uint32_t dwFrameBytes = static_cast<std::uint32_t>(sound.FrameBytes());
    for (const CCommandCase& command : Commands()) {
        auto r = RunProgram(BuiltProgram("src/cli/mirelo-cli"),
                            {command.pszCommand, dir.File("in.wav"), "-o", dir.File("out.wav"),
                             "--frames", "70001:50000"},
                            {"XDG_STATE_HOME=" + dir.Path() + "/state"});
        ASSERT_EQ(r.nStatus, 0) << command.pszCommand << r.strErr;
        EXPECT_TRUE(ReadFile(dir.File("out.wav")) ==
                    EditorResult(file, command, 70001 * dwFrameBytes, 50000 * dwFrameBytes))
            << command.pszCommand;
    }
}

int Temporaries(const std::string& strFolder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        n += entry.path().filename().string().starts_with(".mirelo-") ? 1 : 0;
    }
    return n;
}

// A save that reads only the range and copies the rest from the loaded file, stopped part way
// (by the file size limit, or by a loaded file cut short since it was loaded), fails and
// leaves the file it was to replace as it was: the input itself, or another output.
TEST(WithoutUndo, ASaveOfARangeStoppedPartWayLeavesTheOldFile) {
    CSound sound = PatternSound(1, 22050, 16, 400000, 9);
    const Bytes input = Wav(sound);
    const Bytes oldOutput = Wav(PatternSound(1, 22050, 16, 1000, 4));
    struct CCase {
        const char* pszName;
        bool bOverInput;
        rlim_t nFileLimit; // 0: none
        off_t nCutTo;      // the loaded file's new length, 0: not cut
    } aCases[] = {
        {"over the input, size limit", true, 500000, 0},
        {"another output, size limit", false, 500000, 0},
        {"another output, input cut short", false, 0, 600000},
    };
    for (const CCase& c : aCases) {
        CScriptedDialogHost host;
        host.AddRun({A::Ok()});
        CDocFixture fx(&host);
        fx.doc.WorkWithoutUndo();
        fx.doc.ReadOnlyWhatIsEdited();
        ASSERT_TRUE(fx.OpenBytes(input));
        std::string strOut = c.bOverInput ? fx.dir.File("in.wav") : fx.dir.File("out.wav");
        if (!c.bOverInput) {
            WriteFile(strOut, oldOutput);
        }
        // The range lies before the limit, so the copy of the frames behind it is what fails.
        fx.doc.DoEffect(EffectRow("tremolo"), 2 * 100000, 2 * 50000);
        ASSERT_TRUE(fx.doc.IsModified()) << c.pszName;
        if (c.nCutTo != 0) {
            ASSERT_EQ(truncate(fx.dir.File("in.wav").c_str(), c.nCutTo), 0);
        }
        int nChild = RunInChild(
            [&] {
                if (c.nFileLimit != 0) {
                    signal(SIGXFSZ, SIG_IGN);
                    rlimit limit{c.nFileLimit, c.nFileLimit};
                    setrlimit(RLIMIT_FSIZE, &limit);
                }
                return fx.doc.SaveDocumentFile(strOut) ? 1 : 0;
            },
            false);
        EXPECT_EQ(nChild, 0) << c.pszName << ": the save fails";
        Bytes expected = c.bOverInput ? input : oldOutput;
        EXPECT_TRUE(ReadFile(strOut) == expected) << c.pszName;
        EXPECT_EQ(Temporaries(fx.dir.Path()), 0) << c.pszName << ": no temporary is left";
    }
}

} // namespace
} // namespace mirelo::test
