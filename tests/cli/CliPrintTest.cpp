// mirelo-cli print into a PDF, read back as pictures: a Letter sheet at 100 dpi is 850 x 1100
// dots, so one logical unit is one pixel of a 100-dpi picture. With 20 mm margins L = T = 78
// (100 x 20 / 25.4), W = 850 - 78 = 772 and H = 1100 - 78 = 1022: 3 rows of 386 steps, 1158
// frames a page.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;

// A grey picture of one page (binary PGM).
struct CPicture {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<unsigned char> pixels;
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * nWidth + x]; }
    // The darkest value in rows y - 1 .. y + 1 of column x: a one-pixel line lands on one of them.
    int DarkestNear(int x, int y) const { return std::min({At(x, y - 1), At(x, y), At(x, y + 1)}); }
};

bool ReadPgm(const std::string& strPath, CPicture& pic) {
    std::ifstream in(strPath, std::ios::binary);
    std::string strMagic;
    int nMax = 0;
    in >> strMagic >> pic.nWidth >> pic.nHeight >> nMax;
    in.get();
    if (strMagic != "P5" || nMax != 255) {
        return false;
    }
    pic.pixels.resize(static_cast<std::size_t>(pic.nWidth) * pic.nHeight);
    in.read(reinterpret_cast<char*>(pic.pixels.data()),
            static_cast<std::streamsize>(pic.pixels.size()));
    return static_cast<bool>(in);
}

bool HasTool(const char* pszName) {
    return std::system((std::string("command -v ") + pszName + " >/dev/null 2>&1").c_str()) == 0;
}

struct CliPrint : ::testing::Test {
    test::CTempDir dir;
    std::vector<std::string> env = {"XDG_STATE_HOME=" + dir.Path() + "/state",
                                    "XDG_CONFIG_HOME=" + dir.Path() + "/config"};

    test::CRunResult Run(const std::vector<std::string>& args) {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), args, env);
    }
    // A mono 16-bit sound at a constant level of 16384: 63 units above the centre line.
    std::string Level(std::size_t nFrames) {
        std::string strPath = dir.File("level.wav");
        test::WriteFile(strPath,
                        test::PcmWave(1, 22050, 16,
                                      test::Samples16(std::vector<std::int16_t>(nFrames, 16384))));
        return strPath;
    }
    std::vector<CPicture> Pictures(const std::string& strPdf) {
        test::CRunResult r =
            test::RunProgram("/usr/bin/pdftoppm", {"-gray", "-r", "100", "-aa", "no", "-aaVector",
                                                   "no", strPdf, dir.File("page")});
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        std::vector<CPicture> pictures;
        for (int i = 1;; ++i) {
            CPicture pic;
            if (!ReadPgm(dir.File("page-" + std::to_string(i) + ".pgm"), pic)) {
                break;
            }
            pictures.push_back(std::move(pic));
        }
        return pictures;
    }
};

TEST_F(CliPrint, PdfHasThePredictedPagesAndRows) {
    if (!HasTool("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    // 3000 frames: 3000 / 1158 + 1 = 3 pages; the third holds 3000 - 2316 = 684 frames.
    auto r =
        Run({"print", Level(3000), "-o", dir.File("out.pdf"), "--dpi", "100", "--paper", "Letter",
             "--left", "20", "--top", "20", "--right", "0", "--bottom", "0", "--reso", "1"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(r.strOut, "pages: 3\n");
    std::vector<CPicture> pages = Pictures(dir.File("out.pdf"));
    ASSERT_EQ(pages.size(), 3u);
    const CPicture& first = pages[0];
    ASSERT_EQ(first.nWidth, 850);
    ASSERT_EQ(first.nHeight, 1100);
    // Row 0: centre line at 78 + 128 = 206 (grey), the level at 206 - 63 = 143 (black).
    for (int x : {100, 400, 840}) {
        SCOPED_TRACE(x);
        EXPECT_LT(first.DarkestNear(x, 143), 64);
        EXPECT_LT(first.DarkestNear(x, 206), 230);
        EXPECT_GT(first.DarkestNear(x, 206), 100);
        EXPECT_EQ(first.At(x, 175), 255);
        // Row 1 lies 256 below.
        EXPECT_LT(first.DarkestNear(x, 143 + 256), 64);
    }
    // Nothing left of the margin or above it.
    EXPECT_EQ(first.At(60, 143), 255);
    EXPECT_EQ(first.At(400, 60), 255);
    // Page 3: row 0 full, row 1 with 297 steps (to x = 78 + 594 = 672), row 2 centre line only.
    const CPicture& third = pages[2];
    EXPECT_LT(third.DarkestNear(400, 143), 64);
    EXPECT_LT(third.DarkestNear(600, 143 + 256), 64);
    EXPECT_EQ(third.At(700, 143 + 256), 255);
    EXPECT_GT(third.DarkestNear(400, 143 + 512), 100);
    EXPECT_LT(third.DarkestNear(400, 206 + 512), 230);
}

TEST_F(CliPrint, FramesChooseTheRangeAndSettingsGiveTheLayout) {
    // The settings' layout: Reso 2 halves the units, so 2 x 2 dots each; --frames 0:100 fits
    // one page whatever its size.
    std::string strConfig = dir.Path() + "/config/mirelo";
    ASSERT_EQ(std::system(("mkdir -p " + strConfig).c_str()), 0);
    test::WriteFile(strConfig + "/mirelo.ini",
                    test::Bytes{'[', 'P', 'r', 'i',  'n', 't', ' ', 'L', 'a', 'y', 'o',
                                'u', 't', ']', '\n', 'R', 'e', 's', 'o', '=', '2', '\n'});
    auto r =
        Run({"print", Level(3000), "-o", dir.File("a.pdf"), "--dpi", "100", "--paper", "Letter"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    // Reso 2: L = 100 x 20 / 2 / 25.4 = 39, W = 425 - 39 = 386, H = 550 - 39 = 511: 1 row of
    // 193 steps; 3000 / 193 + 1 = 16 pages.
    EXPECT_EQ(r.strOut, "pages: 16\n");
    r = Run({"print", Level(3000), "-o", dir.File("b.pdf"), "--frames", "2900:100", "--dpi", "100",
             "--paper", "Letter"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(r.strOut, "pages: 1\n");
}

// Settings edited by hand with values the page layout dialog refuses print the default page:
// 3 pages of 1158 frames, as in the first test.
TEST_F(CliPrint, SettingsOutsideTheDialogsRangesPrintTheDefaultLayout) {
    const std::string strConfig = dir.Path() + "/config/mirelo";
    std::filesystem::create_directories(strConfig);
    for (const char* pszLine : {"Reso=-5", "Reso=2147483647", "Left=2147483647", "Up=-1"}) {
        SCOPED_TRACE(pszLine);
        std::ofstream(strConfig + "/mirelo.ini") << "[Print Layout]\n" << pszLine << "\n";
        auto r = Run(
            {"print", Level(3000), "-o", dir.File("out.pdf"), "--dpi", "100", "--paper", "Letter"});
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        EXPECT_EQ(r.strOut, "pages: 3\n");
        EXPECT_EQ(r.strErr, "");
    }
}

// Settings in a folder others could change are not read: the default layout, and one line
// saying why.
TEST_F(CliPrint, SettingsInAFolderOthersCouldChangeAreNotRead) {
    const std::string strConfig = dir.Path() + "/config/mirelo";
    std::filesystem::create_directories(strConfig);
    ASSERT_EQ(chmod((dir.Path() + "/config").c_str(), 0777), 0);
    std::ofstream(strConfig + "/mirelo.ini") << "[Print Layout]\nReso=2\n";
    auto r =
        Run({"print", Level(3000), "-o", dir.File("out.pdf"), "--dpi", "100", "--paper", "Letter"});
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(r.strOut, "pages: 3\n");
    EXPECT_EQ(r.strErr, "mirelo-cli: the settings folder " + strConfig +
                            " is not private to you (a link, another user's folder, or inside a "
                            "folder others may change): the settings are neither read from it "
                            "nor saved in it\n");
}

TEST_F(CliPrint, RefusedValuesAndUsage) {
    std::string strIn = Level(100);
    struct {
        std::vector<std::string> args;
        int nStatus;
        std::string strErr;
    } cases[] = {
        {{"--left", "51"}, 2, "mirelo-cli print: --left: 左を0から50の数値で入力してください。\n"},
        {{"--right", "abc", "--left", "60"},
         2,
         "mirelo-cli print: --left: 左を0から50の数値で入力してください。\n"},
        {{"--bottom", "-1"},
         2,
         "mirelo-cli print: --bottom: 下を0から50の数値で入力してください。\n"},
        {{"--reso", "11"},
         2,
         "mirelo-cli print: --reso: 分解能を1から10の数値で入力してください。\n"},
        {{"--reso", "0"},
         2,
         "mirelo-cli print: --reso: 分解能を1から10の数値で入力してください。\n"},
        {{"--top", ""}, 2, "mirelo-cli print: --top: 上を0から50の数値で入力してください。\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"print", strIn, "-o", dir.File("x.pdf")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = Run(args);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.args[0];
        EXPECT_NE(r.strErr.find(c.strErr), std::string::npos) << r.strErr;
    }
    EXPECT_EQ(Run({"print", strIn}).nStatus, 2);
    EXPECT_EQ(Run({"print", strIn, "-o", dir.File("x.pdf"), "--printer", "p"}).nStatus, 2);
    EXPECT_EQ(Run({"print", strIn, "-o", dir.File("x.pdf"), "--paper", "B5"}).nStatus, 2);
    EXPECT_EQ(Run({"print", strIn, "-o", dir.File("x.pdf"), "--frames", "90:20"}).nStatus, 2);
    EXPECT_EQ(Run({"print", dir.File("missing.wav"), "-o", dir.File("x.pdf")}).nStatus, 1);
    auto unwritable = Run({"print", strIn, "-o", dir.File("no/such/dir/x.pdf")});
    EXPECT_EQ(unwritable.nStatus, 1);
    EXPECT_EQ(unwritable.strErr, "mirelo-cli: 印刷を開始できませんでした。\n"
                                 "保存先のフォルダーがありません。\n");
    // A FIFO nobody reads is refused at once rather than waited on (timeout's 124 if not).
    ASSERT_EQ(mkfifo(dir.File("fifo.pdf").c_str(), 0600), 0);
    auto fifo = test::RunProgram("/usr/bin/timeout",
                                 {"10", test::BuiltProgram("src/cli/mirelo-cli"), "print", strIn,
                                  "-o", dir.File("fifo.pdf")},
                                 env);
    EXPECT_EQ(fifo.nStatus, 1);
    EXPECT_EQ(fifo.strErr, "mirelo-cli: 印刷を開始できませんでした。\n"
                           "保存先が通常のファイルではありません。\n");
    std::filesystem::remove(dir.File("fifo.pdf"));
    auto noPrinter = Run({"print", strIn, "--printer", "no-such-printer"});
    EXPECT_EQ(noPrinter.nStatus, 1);
    EXPECT_NE(noPrinter.strErr.find("mirelo-cli: 印刷を開始できませんでした。 (no-such-printer)\n"),
              std::string::npos)
        << noPrinter.strErr;
    // No refused run wrote a file, nor the settings.
    EXPECT_FALSE(std::ifstream(dir.File("x.pdf")).good());
    EXPECT_FALSE(std::ifstream(dir.Path() + "/config/mirelo/mirelo.ini").good());
}

TEST_F(CliPrint, OutputNamingTheSoundIsRefused) {
    std::string strIn = Level(100);
    const Bytes before = test::ReadFile(strIn);
    // The same file by its own name and through a link: printing would write the PDF over it.
    ASSERT_EQ(symlink(strIn.c_str(), dir.File("link.pdf").c_str()), 0);
    for (const std::string& strOut : {strIn, dir.File("link.pdf")}) {
        auto r = Run({"print", strIn, "-o", strOut});
        EXPECT_EQ(r.nStatus, 2) << strOut;
        EXPECT_NE(r.strErr.find("-o names the sound being printed"), std::string::npos) << r.strErr;
    }
    EXPECT_EQ(test::ReadFile(strIn), before);
}

TEST_F(CliPrint, OutputMustBeNamedAsAPdf) {
    std::string strIn = Level(100);
    // Another sound beside it, which a slip of the keyboard would have replaced.
    const std::string strOther = dir.File("other.wav");
    ASSERT_TRUE(std::filesystem::copy_file(strIn, strOther));
    const Bytes before = test::ReadFile(strOther);
    for (const std::string& strOut : {strOther, dir.File("out"), dir.File("out.pd")}) {
        auto r = Run({"print", strIn, "-o", strOut});
        EXPECT_EQ(r.nStatus, 2) << strOut;
        EXPECT_NE(r.strErr.find("-o takes a file name ending in .pdf"), std::string::npos)
            << r.strErr;
    }
    EXPECT_EQ(test::ReadFile(strOther), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
    auto r = Run({"print", strIn, "-o", dir.File("OUT.PDF")});
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
}

} // namespace
} // namespace mirelo
