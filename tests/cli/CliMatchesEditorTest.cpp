// mirelo-cli reads the loaded file where the editor reads its undo snapshot: the outputs are the
// same to the byte for every effect, format and range, no snapshot is written, and a file put in
// the input's place after it was loaded is never read.
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "effects/EffectTestSupport.h"
#include "support/DocFixture.h"
#include "support/ScriptedDialog.h"
#include "support/Subprocess.h"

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
    void (CMireloDoc::*pfnApply)(std::uint32_t, std::uint32_t);
};

const CCommandCase kCommands[] = {
    {"reverse", &CMireloDoc::DoReverse}, {"echo", &CMireloDoc::DoEcho},
    {"vibrato", &CMireloDoc::DoVibrato}, {"chorus", &CMireloDoc::DoChorus},
    {"tremolo", &CMireloDoc::DoTremolo}, {"voice", &CMireloDoc::DoVoiceChanger},
};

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
    (fx.doc.*command.pfnApply)(dwStart, dwLength);
    EXPECT_TRUE(fx.doc.CanUndo()) << "the editor keeps its snapshot";
    EXPECT_TRUE(fx.doc.WriteWave(fx.dir.File("editor.wav")));
    return ReadFile(fx.dir.File("editor.wav"));
}

class CliMatchesEditor : public ::testing::TestWithParam<CFormatCase> {};

TEST_P(CliMatchesEditor, EveryCommandWholeAndInARange) {
    const CFormatCase& f = GetParam();
    // Long enough for several windows and for the parts that run side by side.
    const std::int64_t nFrames = 450000;
    CSound sound = PatternSound(f.nChannels, f.nRate, f.nBits, nFrames, 11);
    CTempDir dir;
    std::string strIn = dir.File("in.wav");
    WriteFile(strIn, Wav(sound));
    const std::uint32_t dwFrameBytes = static_cast<std::uint32_t>(sound.FrameBytes());
    struct CRange {
        std::uint32_t dwFirst, dwCount;
    };
    for (CRange range : {CRange{0, 0}, CRange{234567, 123457}}) {
        for (const CCommandCase& command : kCommands) {
            std::vector<std::string> args = {command.pszCommand, strIn, "-o", dir.File("cli.wav")};
            if (range.dwCount != 0) {
                args.push_back("--frames");
                args.push_back(std::to_string(range.dwFirst) + ":" + std::to_string(range.dwCount));
            }
            auto r = RunProgram(BuiltProgram("src/cli/mirelo-cli"), args,
                                {"XDG_STATE_HOME=" + dir.Path() + "/state"});
            ASSERT_EQ(r.nStatus, 0) << command.pszCommand << r.strErr;
            Bytes editor = EditorResult(Wav(sound), command, range.dwFirst * dwFrameBytes,
                                        range.dwCount * dwFrameBytes);
            EXPECT_TRUE(ReadFile(dir.File("cli.wav")) == editor)
                << command.pszCommand << " from frame " << range.dwFirst;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CliMatchesEditor,
                         ::testing::Values(CFormatCase{1, 8, 8000}, CFormatCase{2, 8, 11025},
                                           CFormatCase{1, 16, 22050}, CFormatCase{2, 16, 44100}),
                         [](const ::testing::TestParamInfo<CFormatCase>& info) {
                             return std::to_string(info.param.nBits) + "bit" +
                                    std::to_string(info.param.nChannels) + "ch" +
                                    std::to_string(info.param.nRate);
                         });

// Without Undo (the command line's document) an edit writes no snapshot, and the effect reads
// the file that was loaded, through its descriptor, even after another file took its name.
TEST(WithoutUndo, TheLoadedFileIsReadEvenAfterARenameOverIt) {
    CSound loaded = PatternSound(2, 22050, 16, 300000, 5);
    CSound other = PatternSound(2, 22050, 16, 300000, 6);
    Bytes expected = EditorResult(Wav(loaded), kCommands[2], 0, 0);

    CScriptedDialogHost host;
    host.AddRun({A::Ok()});
    CDocFixture fx(&host);
    fx.doc.WorkWithoutUndo();
    ASSERT_TRUE(fx.OpenBytes(Wav(loaded)));
    WriteFile(fx.dir.File("other.wav"), Wav(other));
    ASSERT_EQ(std::rename(fx.dir.File("other.wav").c_str(), fx.dir.File("in.wav").c_str()), 0);
    fx.doc.DoVibrato(0, 0);
    EXPECT_TRUE(fx.doc.IsModified());
    EXPECT_FALSE(fx.doc.CanUndo());
    EXPECT_FALSE(std::filesystem::exists(fx.UndoPath())) << "no snapshot is written";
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
    editor.doc.DoChorus(0, 0);
    Bytes once = editor.Data();
    editor.doc.DoTremolo(0, 0);
    Bytes twice = editor.Data();

    for (const Bytes& input : {trailing, file}) {
        CScriptedDialogHost host;
        host.AddRun({A::Ok()});
        host.AddRun({A::Ok()});
        CDocFixture fx(&host);
        fx.doc.WorkWithoutUndo();
        ASSERT_TRUE(fx.OpenBytes(input));
        fx.doc.DoChorus(0, 0);
        EXPECT_TRUE(fx.Data() == once);
        fx.doc.DoTremolo(0, 0);
        EXPECT_TRUE(fx.Data() == twice);
    }
}

} // namespace
} // namespace mirelo::test
