// mirelo-cli print into a PDF, read back as pictures: a Letter sheet at 100 dpi is 850 x 1100
// dots, so one logical unit is one pixel of a 100-dpi picture. With 20 mm margins L = T = 78
// (100 x 20 / 25.4), W = 850 - 78 = 772 and H = 1100 - 78 = 1022: 3 rows of 386 steps, 1158
// frames a page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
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
    std::vector<unsigned char> aPixels;
    int At(int x, int y) const { return aPixels[static_cast<std::size_t>(y) * nWidth + x]; }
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
    pic.aPixels.resize(static_cast<std::size_t>(pic.nWidth) * pic.nHeight);
    in.read(reinterpret_cast<char*>(pic.aPixels.data()),
            static_cast<std::streamsize>(pic.aPixels.size()));
    return static_cast<bool>(in);
}

bool HasTool(const char* pszName) {
    return std::system((std::string("command -v ") + pszName + " >/dev/null 2>&1").c_str()) == 0;
}

// The names in a folder that a print's temporary would have.
std::vector<std::string> Temporaries(const std::string& strDir) {
    std::vector<std::string> aNames;
    for (const auto& entry : std::filesystem::directory_iterator(strDir)) {
        const std::string strName = entry.path().filename().string();
        if (strName.rfind(".mirelo-", 0) == 0) {
            aNames.push_back(strName);
        }
    }
    return aNames;
}

// Pages and validity of a PDF as poppler reads it; -1 when it is not one.
int PdfPages(const std::string& strPdf) {
    test::CRunResult r = test::RunProgram("/usr/bin/pdfinfo", {strPdf});
    std::size_t n = r.strOut.find("Pages:");
    return r.nStatus != 0 || n == std::string::npos ? -1 : std::atoi(r.strOut.c_str() + n + 6);
}

// A small file system of its own, mounted for the test's life (root only).
class CSmallDisk {
public:
    CSmallDisk(const std::string& strDir, const char* pszSize) : m_strDir(strDir) {
        std::filesystem::create_directories(strDir);
        m_bMounted =
            geteuid() == 0 && mount("tmpfs", strDir.c_str(), "tmpfs", 0,
                                    (std::string("size=") + pszSize + ",mode=0755").c_str()) == 0;
    }
    ~CSmallDisk() {
        if (m_bMounted) {
            umount2(m_strDir.c_str(), MNT_DETACH);
        }
    }
    bool IsMounted() const { return m_bMounted; }
    // Writes zeros into a file until the disk is full.
    void Fill() {
        int fd = open((m_strDir + "/fill").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char> aZeros(4096, 0);
        while (write(fd, aZeros.data(), aZeros.size()) > 0) {
        }
        while (write(fd, aZeros.data(), 1) > 0) {
        }
        close(fd);
    }

private:
    std::string m_strDir;
    bool m_bMounted = false;
};

struct CliPrint : ::testing::Test {
    test::CTempDir dir;
    std::vector<std::string> aEnv = {"XDG_STATE_HOME=" + dir.Path() + "/state",
                                     "XDG_CONFIG_HOME=" + dir.Path() + "/config"};

    test::CRunResult Run(const std::vector<std::string>& aArgs) {
        return test::RunProgram(test::BuiltProgram("src/cli/mirelo-cli"), aArgs, aEnv);
    }
    // A mono 16-bit sound at a constant level of 16384: 63 units above the centre line.
    std::string Level(std::size_t iFrames) {
        std::string strPath = dir.File("level.wav");
        test::WriteFile(strPath,
                        test::PcmWave(1, 22050, 16,
                                      test::Samples16(std::vector<std::int16_t>(iFrames, 16384))));
        return strPath;
    }
    std::vector<CPicture> Pictures(const std::string& strPdf) {
        test::CRunResult r =
            test::RunProgram("/usr/bin/pdftoppm", {"-gray", "-r", "100", "-aa", "no", "-aaVector",
                                                   "no", strPdf, dir.File("page")});
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        std::vector<CPicture> aPictures;
        for (int i = 1;; ++i) {
            CPicture pic;
            if (!ReadPgm(dir.File("page-" + std::to_string(i) + ".pgm"), pic)) {
                break;
            }
            aPictures.push_back(std::move(pic));
        }
        return aPictures;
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
    std::vector<CPicture> aPages = Pictures(dir.File("out.pdf"));
    ASSERT_EQ(aPages.size(), 3u);
    const CPicture& first = aPages[0];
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
    const CPicture& third = aPages[2];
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
        std::vector<std::string> aArgs;
        int nStatus;
        std::string strErr;
    } aCases[] = {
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
    for (const auto& c : aCases) {
        std::vector<std::string> aArgs = {"print", strIn, "-o", dir.File("x.pdf")};
        aArgs.insert(aArgs.end(), c.aArgs.begin(), c.aArgs.end());
        auto r = Run(aArgs);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.aArgs[0];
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
                                 aEnv);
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

TEST_F(CliPrint, FullDiskFailsAndKeepsTheOldPdf) {
    if (!HasTool("pdfinfo")) {
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    }
    CSmallDisk disk(dir.File("disk"), "2m");
    if (!disk.IsMounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const std::string strPdf = dir.File("disk/out.pdf");
    auto first = Run({"print", Level(100), "-o", strPdf});
    ASSERT_EQ(first.nStatus, 0) << first.strErr;
    ASSERT_EQ(PdfPages(strPdf), 1);
    const Bytes before = test::ReadFile(strPdf);
    disk.Fill();
    // 2,000,000 frames at the default layout take tens of pages, far more than the disk holds.
    auto r = Run({"print", Level(2000000), "-o", strPdf});
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_EQ(r.strOut, "");
    EXPECT_EQ(r.strErr, "mirelo-cli: 印刷を開始できませんでした。\n"
                        "ディスクの空き容量が足りません。\n");
    EXPECT_EQ(test::ReadFile(strPdf), before);
    EXPECT_EQ(Temporaries(dir.File("disk")), std::vector<std::string>{});
}

TEST_F(CliPrint, PdfPastTheWriterLimitIsRefusedBeforePrinting) {
    // A Legal sheet at 77 dpi is 655 x 1078 dots; with 50 mm margins and Reso 3 the units are
    // 3 dots: L = T = Rt = B = trunc(77 x 50 / 3 / 25.4) = 50, W = 655 / 3 - 100 = 118 (59
    // steps), H = 1078 / 3 - 100 = 259 (one row): 59 frames a page. 250,000,000 silent 8-bit
    // frames (a sparse file, a few blocks on disk) take 250000000 / 59 + 1 = 4237289 pages, each
    // with its page objects and two lines: well past 2 GiB.
    const std::string strIn = dir.File("long.wav");
    {
        const std::uint32_t dwFrames = 250000000;
        Bytes header = test::PcmWave(1, 8000, 8, Bytes{});
        const std::uint32_t dwRiff = 36 + dwFrames;
        std::memcpy(&header[4], &dwRiff, 4);
        std::memcpy(&header[40], &dwFrames, 4);
        test::WriteFile(strIn, header);
        ASSERT_EQ(truncate(strIn.c_str(), static_cast<off_t>(header.size() + dwFrames)), 0);
    }
    const std::string strPdf = dir.File("long.pdf");
    // Printing it all would run for hours: timeout's 124 tells a refusal that did not come.
    auto r =
        test::RunProgram("/usr/bin/timeout", {"120",      test::BuiltProgram("src/cli/mirelo-cli"),
                                              "print",    strIn,
                                              "-o",       strPdf,
                                              "--dpi",    "77",
                                              "--paper",  "Legal",
                                              "--left",   "50",
                                              "--right",  "50",
                                              "--top",    "50",
                                              "--bottom", "50",
                                              "--reso",   "3"},
                         aEnv);
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_EQ(r.strErr.rfind("mirelo-cli: 印刷を開始できませんでした。\n", 0), 0u) << r.strErr;
    EXPECT_NE(r.strErr.find("4237289 pages"), std::string::npos) << r.strErr;
    EXPECT_NE(r.strErr.find("2 GiB"), std::string::npos) << r.strErr;
    EXPECT_NE(r.strErr.find("--frames START:COUNT"), std::string::npos) << r.strErr;
    EXPECT_FALSE(std::filesystem::exists(strPdf));
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
}

TEST_F(CliPrint, PdfReplacesTheOldFileWhole) {
    if (!HasTool("pdfinfo")) {
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    }
    const std::string strIn = Level(3000);
    const std::string strOld = dir.File("old.pdf");
    test::WriteFile(strOld, Bytes{'o', 'l', 'd'});
    ASSERT_EQ(chmod(strOld.c_str(), 0640), 0);
    ASSERT_EQ(symlink("old.pdf", dir.File("link.pdf").c_str()), 0);
    const mode_t nUmask = umask(022);
    umask(nUmask);
    struct {
        std::string strOut;
        std::string strWritten; // the file the PDF lands in
        mode_t nMode;
    } aCases[] = {
        {dir.File("new.pdf"), dir.File("new.pdf"), 0666 & ~nUmask},
        {strOld, strOld, 0640},
        // Through a link, the file it leads to is replaced and the link stays.
        {dir.File("link.pdf"), strOld, 0640},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.strOut);
        auto r = Run({"print", strIn, "-o", c.strOut});
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        // 3000 frames: one page at the default layout (600 dpi, A4: 25 rows of 2243 steps).
        EXPECT_EQ(PdfPages(c.strWritten), 1);
        struct stat st {};
        ASSERT_EQ(stat(c.strWritten.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.nMode);
    }
    struct stat link {};
    ASSERT_EQ(lstat(dir.File("link.pdf").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
}

// A label as poppler reads it back: the words of one line that stand close together, joined
// by spaces, with their box in points from the page's top-left corner.
struct CReadLabel {
    std::string strText;
    double dXMin, dYMin, dXMax, dYMax;
};

double Attribute(const std::string& strLine, const std::string& strName) {
    const std::size_t n = strLine.find(strName + "=\"");
    return n == std::string::npos ? -1 : std::atof(strLine.c_str() + n + strName.size() + 2);
}

std::vector<CReadLabel> ReadLabels(const std::string& strPdf, int nPage) {
    test::CRunResult r =
        test::RunProgram("/usr/bin/pdftotext", {"-bbox", "-f", std::to_string(nPage), "-l",
                                                std::to_string(nPage), strPdf, "-"});
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    std::vector<CReadLabel> aLabels;
    std::istringstream in(r.strOut);
    for (std::string strLine; std::getline(in, strLine);) {
        const std::size_t iOpen = strLine.find("<word ");
        if (iOpen == std::string::npos) {
            continue;
        }
        const std::size_t iStart = strLine.find('>', iOpen) + 1;
        CReadLabel word{strLine.substr(iStart, strLine.find("</word>") - iStart),
                        Attribute(strLine, "xMin"), Attribute(strLine, "yMin"),
                        Attribute(strLine, "xMax"), Attribute(strLine, "yMax")};
        // A word beside the last one on its line, a space's width or so away: the same label.
        if (!aLabels.empty() && std::abs(aLabels.back().dYMin - word.dYMin) < 0.5 &&
            word.dXMin > aLabels.back().dXMax && word.dXMin - aLabels.back().dXMax < 4) {
            aLabels.back().strText += " " + word.strText;
            aLabels.back().dXMax = word.dXMax;
        } else {
            aLabels.push_back(word);
        }
    }
    return aLabels;
}

// Pages of a Letter sheet at 100 dpi with 20 mm margins (see the top of this file): one unit is
// 0.72 pt, the area starts 56.16 pt from the top and left edges and ends at the right one, and
// a row is 184.32 pt high.
constexpr double kUnit = 0.72;
constexpr double kAreaEdge = 78 * kUnit;
constexpr double kRowPt = 256 * kUnit;

struct CExpectedLabel {
    std::string strText;
    // -1: above the rows; otherwise the row beside which it stands.
    int nRow;
};

// Every label of the page, each where it belongs: the name at the area's left end and the page
// number at its right end above the rows; a time at its row's top, an L in the row's upper lane
// and an R in its lower one, left of the area.
void ExpectLabels(std::vector<CReadLabel> aLabels, const std::vector<CExpectedLabel>& aWant) {
    EXPECT_EQ(aLabels.size(), aWant.size());
    for (const CExpectedLabel& w : aWant) {
        SCOPED_TRACE(w.strText + " row " + std::to_string(w.nRow));
        const double dRowTop = kAreaEdge + w.nRow * kRowPt;
        auto it = std::find_if(aLabels.begin(), aLabels.end(), [&](const CReadLabel& l) {
            return l.strText == w.strText &&
                   (w.nRow < 0 || (l.dYMin > dRowTop - 1 && l.dYMin < dRowTop + kRowPt));
        });
        ASSERT_NE(it, aLabels.end());
        if (w.nRow < 0) {
            EXPECT_LE(it->dYMax, kAreaEdge);
            EXPECT_GE(it->dYMin, 0);
            if (w.strText.find(" / ") != std::string::npos) {
                EXPECT_NEAR(it->dXMax, 612, 1.5);
            } else {
                EXPECT_NEAR(it->dXMin, kAreaEdge, 0.5);
            }
        } else {
            EXPECT_LT(it->dXMax, kAreaEdge);
            EXPECT_GE(it->dXMin, 0);
            if (w.strText == "L") {
                EXPECT_LE(it->dYMax, dRowTop + 128 * kUnit);
            } else if (w.strText == "R") {
                EXPECT_GE(it->dYMin, dRowTop + 129 * kUnit);
                EXPECT_LE(it->dYMax, dRowTop + 257 * kUnit);
            } else {
                EXPECT_NEAR(it->dYMin, dRowTop, 1.0);
            }
        }
        aLabels.erase(it);
    }
}

TEST_F(CliPrint, PagesCarryTheirNameNumberAndRowTimes) {
    if (!HasTool("pdftotext")) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    // 386 frames a row at 8000 Hz: the rows start at k x 48.25 ms, shown truncated.
    const std::string strMono = dir.File("mono.wav");
    test::WriteFile(strMono, test::PcmWave(1, 8000, 16,
                                           test::Samples16(std::vector<std::int16_t>(3000, 9000))));
    const std::string strStereo = dir.File("stereo.wav");
    test::WriteFile(
        strStereo,
        test::PcmWave(2, 8000, 16, test::Samples16(std::vector<std::int16_t>(2 * 1500, 9000))));
    struct {
        std::string strIn;
        std::vector<std::vector<CExpectedLabel>> aPages;
    } aCases[] = {
        // 3000 frames: 3 pages; the third's last row (from frame 3088) holds no sound.
        {strMono,
         {{{"mono.wav", -1}, {"1 / 3", -1}, {"0:00.000", 0}, {"0:00.048", 1}, {"0:00.096", 2}},
          {{"mono.wav", -1}, {"2 / 3", -1}, {"0:00.144", 0}, {"0:00.193", 1}, {"0:00.241", 2}},
          {{"mono.wav", -1}, {"3 / 3", -1}, {"0:00.289", 0}, {"0:00.337", 1}}}},
        // 1500 stereo frames: 2 pages.
        {strStereo,
         {{{"stereo.wav", -1},
           {"1 / 2", -1},
           {"0:00.000", 0},
           {"L", 0},
           {"R", 0},
           {"0:00.048", 1},
           {"L", 1},
           {"R", 1},
           {"0:00.096", 2},
           {"L", 2},
           {"R", 2}},
          {{"stereo.wav", -1}, {"2 / 2", -1}, {"0:00.144", 0}, {"L", 0}, {"R", 0}}}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.strIn);
        const std::string strPdf = dir.File("labels.pdf");
        auto r = Run({"print", c.strIn, "-o", strPdf, "--dpi", "100", "--paper", "Letter", "--left",
                      "20", "--top", "20", "--right", "0", "--bottom", "0"});
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        ASSERT_EQ(PdfPages(strPdf), static_cast<int>(c.aPages.size()));
        for (std::size_t i = 0; i < c.aPages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            ExpectLabels(ReadLabels(strPdf, static_cast<int>(i) + 1), c.aPages[i]);
        }
    }
}

TEST_F(CliPrint, RowsFromOneHourShowTheHours) {
    if (!HasTool("pdftotext")) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    // 28,900,000 silent 8-bit frames at 8000 Hz (a sparse file): a little over an hour. From
    // frame 28812345 (3601.543125 s) three rows of 386: 1:00:01.543, .591 and .639.
    const std::string strIn = dir.File("hour.wav");
    {
        const std::uint32_t dwFrames = 28900000;
        Bytes header = test::PcmWave(1, 8000, 8, Bytes{});
        const std::uint32_t dwRiff = 36 + dwFrames;
        std::memcpy(&header[4], &dwRiff, 4);
        std::memcpy(&header[40], &dwFrames, 4);
        test::WriteFile(strIn, header);
        ASSERT_EQ(truncate(strIn.c_str(), static_cast<off_t>(header.size() + dwFrames)), 0);
    }
    const std::string strPdf = dir.File("hour.pdf");
    auto r =
        Run({"print", strIn, "-o", strPdf, "--frames", "28812345:1000", "--dpi", "100", "--paper",
             "Letter", "--left", "20", "--top", "20", "--right", "0", "--bottom", "0"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(r.strOut, "pages: 1\n");
    ExpectLabels(ReadLabels(strPdf, 1), {{"hour.wav", -1},
                                         {"1 / 1", -1},
                                         {"1:00:01.543", 0},
                                         {"1:00:01.591", 1},
                                         {"1:00:01.639", 2}});
}

TEST_F(CliPrint, ZeroMarginsPrintNoLabelsAndTheRowsAtTheEdges) {
    if (!HasTool("pdftotext") || !HasTool("pdftoppm")) {
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
    }
    // 850 x 1100 units: 4 rows of 425 steps, 1700 frames a page; 3000 frames take 2 pages.
    auto r = Run({"print", Level(3000), "-o", dir.File("bare.pdf"), "--dpi", "100", "--paper",
                  "Letter", "--left", "0", "--top", "0", "--right", "0", "--bottom", "0"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(r.strOut, "pages: 2\n");
    for (int nPage : {1, 2}) {
        EXPECT_TRUE(ReadLabels(dir.File("bare.pdf"), nPage).empty()) << nPage;
    }
    std::vector<CPicture> aPages = Pictures(dir.File("bare.pdf"));
    ASSERT_EQ(aPages.size(), 2u);
    // Row 0's centre line at 128, the level 63 above it at 65; row 1 256 lower; white between.
    for (int x : {2, 400, 840}) {
        SCOPED_TRACE(x);
        EXPECT_LT(aPages[0].DarkestNear(x, 65), 64);
        EXPECT_LT(aPages[0].DarkestNear(x, 128), 230);
        EXPECT_GT(aPages[0].DarkestNear(x, 128), 100);
        EXPECT_EQ(aPages[0].At(x, 100), 255);
        EXPECT_EQ(aPages[0].At(x, 20), 255);
        EXPECT_LT(aPages[0].DarkestNear(x, 65 + 256), 64);
    }
}

TEST_F(CliPrint, LayoutWithoutRoomForARowIsRefused) {
    // Letter at 72 dpi with units of 10 dots: 61 x 79 units, less 14 for each 50 mm margin,
    // leaves 33 x 51, under one 256-unit row.
    const std::string strPdf = dir.File("none.pdf");
    auto r = Run({"print", Level(100), "-o", strPdf, "--dpi", "72", "--paper", "Letter", "--reso",
                  "10", "--left", "50", "--right", "50", "--top", "50", "--bottom", "50"});
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_EQ(r.strOut, "");
    EXPECT_EQ(r.strErr, "mirelo-cli: 余白と分解能の設定では印刷できません。ﾍﾟｰｼﾞﾚｱｳﾄの設定を確認"
                        "してください。\n");
    EXPECT_FALSE(std::filesystem::exists(strPdf));
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
}

} // namespace
} // namespace mirelo
