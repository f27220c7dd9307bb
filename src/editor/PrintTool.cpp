// mirelo-cli's print command, as a program of its own: printing needs the toolkit's printer
// (on the offscreen platform, so no display is needed), which the other commands must not load.
// mirelo-cli hands "print" and its arguments to this program.
//
// The page layout comes from the editor's settings; each layout option overrides its value for
// this run only and is checked as the page layout dialog checks it.
//
// A PDF is written whole or not at all: into a temporary beside OUT, checked to be a whole PDF
// and then renamed over OUT, so a failure ends with its reason and keeps the old file. A job
// whose layout leaves no room for a row, or whose PDF would pass the writer's limit, is refused
// before its first page.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "document/SaveFailure.h"
#include "platform/Format.h"
#include "platform/IniProfile.h"
#include "platform/PdfCheck.h"
#include "platform/ReplacingFile.h"
#include "platform/TempFiles.h"
#include "platform/qt/QtDesktopStart.h"
#include "platform/qt/QtMeasureDC.h"
#include "platform/qt/QtPdfSize.h"
#include "platform/qt/QtPrinterJob.h"
#include "print/PrintLayout.h"
#include "res/PrintDialogs.h"
#include "res/ResourceModule.h"
#include "res/Strings.h"
#include "view/MireloView.h"

namespace mirelo::cli {

namespace {

constexpr const char* kUsage =
    "print IN (-o OUT.pdf | --printer NAME) [--frames START:COUNT] [--dpi N]\n"
    "             [--paper A4|A3|Letter|Legal] [--left MM] [--right MM] [--top MM] "
    "[--bottom MM] [--reso N]";

bool HasPdfExtension(const std::string& strPath) {
    if (strPath.size() < 4) {
        return false;
    }
    std::string strTail = strPath.substr(strPath.size() - 4);
    for (char& c : strTail) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return strTail == ".pdf";
}

int Usage(const std::string& strWhy) {
    std::fprintf(stderr, "mirelo-cli print: %s\nusage: mirelo-cli %s\n", strWhy.c_str(), kUsage);
    return kExitUsage;
}

// The settings, with this run's layout values in front of them; nothing is written back.
class CLayoutOverrides : public CProfile {
public:
    explicit CLayoutOverrides(CProfile& base) : m_base(base) {}
    void Set(const std::string& strKey, int nValue) { m_values[Lower(strKey)] = nValue; }

    int GetProfileInt(const std::string& strSection, const std::string& strKey,
                      int nDefault) override {
        auto it = m_values.find(Lower(strKey));
        if (Lower(strSection) == Lower(kPrintLayoutSection) && it != m_values.end()) {
            return it->second;
        }
        return m_base.GetProfileInt(strSection, strKey, nDefault);
    }
    void WriteProfileInt(const std::string&, const std::string&, int) override {}
    std::string GetProfileString(const std::string& strSection, const std::string& strKey,
                                 const std::string& strDefault) override {
        return m_base.GetProfileString(strSection, strKey, strDefault);
    }
    void WriteProfileString(const std::string&, const std::string&, const std::string&) override {}

private:
    static std::string Lower(std::string str) {
        for (char& c : str) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        return str;
    }
    CProfile& m_base;
    std::map<std::string, int> m_values;
};

bool IsSameFile(const std::string& strA, const std::string& strB) {
    struct stat a {};
    struct stat b {};
    return stat(strA.c_str(), &a) == 0 && stat(strB.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool PaperOf(const std::string& strName, QPageSize::PageSizeId& eId) {
    static const std::map<std::string, QPageSize::PageSizeId> kPapers = {
        {"A4", QPageSize::A4},
        {"A3", QPageSize::A3},
        {"Letter", QPageSize::Letter},
        {"Legal", QPageSize::Legal},
    };
    auto it = kPapers.find(strName);
    if (it == kPapers.end()) {
        return false;
    }
    eId = it->second;
    return true;
}

int PrintFailed(const std::string& strReason) {
    std::fprintf(stderr, "mirelo-cli: %s\n%s%s", kPrintStartFailed, strReason.c_str(),
                 strReason.empty() ? "" : "\n");
    return kExitFailed;
}

int PrintFailed(int nError) {
    return PrintFailed(DescribeSaveError(nError));
}

std::string TooLargeReason(unsigned uPages, std::uint64_t ullBytes) {
    return "the job takes " + std::to_string(uPages) + " pages, a PDF of about " +
           std::to_string(ullBytes >> 20) +
           " MiB, past the 2 GiB a PDF file can hold; print a part of the sound with "
           "--frames START:COUNT";
}

// Why a PDF writer left its file unfinished: the error a write at its end meets now (a full
// disk, say), or an input/output error when writing works again.
int WhyUnfinished(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return errno;
    }
    return pwrite(fd, "\n", 1, st.st_size) < 0 ? errno : EIO;
}

off_t SizeOf(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? st.st_size : 0;
}

// Prints the view into the PDF file (through its temporary) or on the named printer.
int Print(CMireloView& view, CCliSession& session, CReplacingFile* pOut,
          const std::optional<std::string>& printerName, int nDpi, QPageSize::PageSizeId ePaper) {
    QPrinter printer(QPrinter::HighResolution);
    if (pOut != nullptr) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The temporary by its descriptor: the printer writes the file created for it, whatever
        // is done to its name meanwhile.
        printer.setOutputFileName(QString::fromStdString(pOut->GetDescriptorPath()));
        printer.setResolution(nDpi);
        printer.setPageSize(QPageSize(ePaper));
        printer.setFullPage(true);
    } else {
        if (QPrinterInfo::printerInfo(QString::fromStdString(*printerName)).isNull()) {
            std::fprintf(stderr, "mirelo-cli: %s (%s)\n", kPrintStartFailed, printerName->c_str());
            return kExitFailed;
        }
        printer.setPrinterName(QString::fromStdString(*printerName));
    }
    printer.setDocName(QString::fromStdString(session.Doc().GetTitle()));
    if (!JobHasRoom(view, GeometryOf(printer))) {
        std::fprintf(stderr, "mirelo-cli: %s\n", LoadString(IDS_PRINT_NO_ROOM).c_str());
        return kExitFailed;
    }
    // A printer is sent a PDF too: neither can hold a job past the writer's limit.
    const unsigned uJobPages = CountJobPages(view, GeometryOf(printer));
    const std::uint64_t ullEstimate = EstimatePdfBytes(view, printer, uJobPages);
    if (ullEstimate > kMaxPdfBytes) {
        return PrintFailed(TooLargeReason(uJobPages, ullEstimate));
    }
    // The estimate reads a few pages: a job whose other pages are larger stops at the limit.
    bool bTooLarge = false;
    CQtPrinterJob job(printer, [pOut, &bTooLarge](unsigned) {
        bTooLarge = pOut != nullptr &&
                    static_cast<std::uint64_t>(SizeOf(pOut->GetDescriptor())) > kMaxPdfBytes;
        return !bTooLarge;
    });
    if (!job.Start()) {
        return pOut != nullptr ? PrintFailed(WhyUnfinished(pOut->GetDescriptor()))
                               : PrintFailed(std::string());
    }
    CPrintInfo info;
    info.m_bDirect = true;
    info.SetMaxPage(32767);
    unsigned uPages = 0;
    const EPrintResult eResult = RunPrintPages(view, info, job, uPages);
    const bool bFinished = job.Finish(eResult);
    if (bTooLarge) {
        return PrintFailed(
            TooLargeReason(uJobPages, static_cast<std::uint64_t>(SizeOf(pOut->GetDescriptor()))));
    }
    if (pOut != nullptr && (!bFinished || !IsWholePdf(pOut->GetDescriptor()))) {
        return PrintFailed(WhyUnfinished(pOut->GetDescriptor()));
    }
    if (!bFinished) {
        return PrintFailed(std::string());
    }
    if (int nError = 0; pOut != nullptr && !pOut->Commit(nError)) {
        return PrintFailed(nError);
    }
    std::printf("pages: %u\n", uPages);
    return kExitOk;
}

// Reads --dpi and --paper of a PDF; the usage error's reason for a value refused.
std::optional<std::string> ReadPdfOptions(const CCliArgs& parsed, int& nDpi,
                                          QPageSize::PageSizeId& ePaper) {
    if (auto dpi = parsed.GetOption("--dpi")) {
        if (!ParseInt(*dpi, nDpi) || nDpi < 72 || nDpi > 4800) {
            return "--dpi takes a whole number from 72 to 4800";
        }
    }
    if (auto paper = parsed.GetOption("--paper")) {
        if (!PaperOf(*paper, ePaper)) {
            return "--paper takes A4, A3, Letter or Legal";
        }
    }
    return std::nullopt;
}

// Reads the margins and the resolution into the layout, checked as the page layout dialog
// checks them; the usage error's reason for a value refused.
std::optional<std::string> ReadLayoutOptions(const CCliArgs& parsed, CLayoutOverrides& layout) {
    // In the dialog's order, so that the first value refused is the one reported.
    const std::map<int, std::pair<const char*, const char*>> kOptions = {
        {IDC_LAYOUT_LEFT, {"--left", "Left"}}, {IDC_LAYOUT_RIGHT, {"--right", "Right"}},
        {IDC_LAYOUT_UP, {"--top", "Up"}},      {IDC_LAYOUT_DOWN, {"--bottom", "Down"}},
        {IDC_LAYOUT_RESO, {"--reso", "Reso"}},
    };
    for (const CLayoutCheck& check : LayoutChecks()) {
        const auto& [pszOption, pszKey] = kOptions.at(check.nControlID);
        auto value = parsed.GetOption(pszOption);
        if (!value) {
            continue;
        }
        int nValue = 0;
        if (!ParseInt(*value, nValue) || nValue < check.nMin || nValue > check.nMax) {
            return std::string(pszOption) + ": " + check.pszMessage;
        }
        layout.Set(pszKey, nValue);
    }

    return std::nullopt;
}

int RunPrint(const std::vector<std::string>& aArgs) {
    CCliArgs parsed(aArgs, {"-o", "--printer", "--frames", "--dpi", "--paper", "--left", "--right",
                            "--top", "--bottom", "--reso"});
    if (!parsed.IsValid()) {
        return Usage(parsed.GetError());
    }
    if (parsed.GetPositional().size() != 1) {
        return Usage("print takes one IN file");
    }
    const auto out = parsed.GetOption("-o");
    const auto printerName = parsed.GetOption("--printer");
    if (out.has_value() == printerName.has_value()) {
        return Usage("give exactly one of -o OUT.pdf and --printer NAME");
    }
    // A PDF written over the sound would destroy it: one letter typed wrong loses a recording.
    if (out && IsSameFile(*out, parsed.GetPositional()[0])) {
        return Usage("-o names the sound being printed; give the PDF another name");
    }
    // Nor over another sound or document: the output is a PDF, named as one.
    if (out && !HasPdfExtension(*out)) {
        return Usage("-o takes a file name ending in .pdf");
    }
    if (printerName && (parsed.GetOption("--dpi") || parsed.GetOption("--paper"))) {
        return Usage("--dpi and --paper are for -o; a printer prints at its own");
    }
    int nDpi = 600;
    QPageSize::PageSizeId ePaper = QPageSize::A4;
    if (std::optional<std::string> why = ReadPdfOptions(parsed, nDpi, ePaper)) {
        return Usage(*why);
    }

    CIniProfile settings({}, [](const std::string& strWhy) {
        std::fprintf(stderr, "mirelo-cli: %s\n", strWhy.c_str());
    });
    CLayoutOverrides layout(settings);
    if (std::optional<std::string> why = ReadLayoutOptions(parsed, layout)) {
        return Usage(*why);
    }

    CCliSession session;
    if (!session.Open(parsed.GetPositional()[0])) {
        return kExitFailed;
    }
    const auto frames = parsed.GetOption("--frames");
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    std::string strWhy;
    if (!session.ByteRange(frames, dwStart, dwLength, strWhy)) {
        return Usage(strWhy);
    }
    CMireloView view(session.Doc(), session.Frame());
    view.AttachPrinting(nullptr, &layout);
    if (frames) {
        std::uint32_t dwFirstFrame = 0;
        std::uint32_t dwFrameCount = 0;
        ParseFrames(*frames, dwFirstFrame, dwFrameCount);
        view.SetPrintedRange(dwFirstFrame, dwFrameCount);
    }

    CReplacingFile output;
    if (int nError = 0; out && !output.Create(*out, nError)) {
        return PrintFailed(nError);
    }
    return Print(view, session, out ? &output : nullptr, printerName, nDpi, ePaper);
}

} // namespace

} // namespace mirelo::cli

int main(int argc, char** argv) {
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    mirelo::RemoveTempFilesOnSignals();
    // Printing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    mirelo::ProvideRuntimeDir();
    QGuiApplication app(argc, argv);
    return mirelo::cli::RunPrint(std::vector<std::string>(argv + 1, argv + argc));
}
