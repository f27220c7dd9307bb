// The command line's print forms and the printer set-up of the application.

#include <cstdio>

#include "app/MireloApp.h"
#include "platform/PrintShell.h"
#include "res/CommandIds.h"
#include "res/PrintDialogs.h"

namespace mirelo {

namespace {

// Only the bytes 'A' to 'Z' move, by 32, so "PT" becomes "pt" whatever the locale; other bytes,
// UTF-8 ones included, pass through.
std::string Lower(const std::string& str) {
    std::string strOut;
    for (char c : str) {
        strOut += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return strOut;
}

} // namespace

void CMireloApp::DoPrinterSetup() {
    if (m_pPrintShell != nullptr) {
        m_pPrintShell->DoPrinterSetup();
    }
}

bool CMireloApp::IsPrintForm(const std::vector<std::string>& aArgs) {
    // The size is tested before the characters are indexed, so an empty argument or a lone "-" is
    // refused without reading past its end.
    if (aArgs.empty() || aArgs[0].size() < 2 || (aArgs[0][0] != '/' && aArgs[0][0] != '-')) {
        return false;
    }
    const std::string strFlag = Lower(aArgs[0].substr(1));
    return strFlag == "p" || strFlag == "pt";
}

// Reads aArgs[0] unchecked, so call it only after IsPrintForm has returned true for the same
// arguments. The exit code is set on every path: 2 for a wrong argument count, 1 for a failure, 0
// for a printed job.
void CMireloApp::PrintFromCommandLine(const std::vector<std::string>& aArgs, int& nExitCode) {
    const bool bNamed = Lower(aArgs[0].substr(1)) == "pt";
    // The count includes the flag itself: "/p a.wav" has 2 entries, the "/pt" form with its three
    // printer words has 5.
    if (aArgs.size() != (bNamed ? 5u : 2u)) {
        std::fprintf(stderr,
                     "usage: mirelo /p FILE.wav | mirelo /pt FILE.wav PRINTER DRIVER PORT\n");
        nExitCode = 2;
        return;
    }
    m_recentFiles.ReadList();
    if (!m_frame.OnCreate(m_frameWindow) || !m_view.Create(&m_viewWindow)) {
        nExitCode = 1;
        return;
    }
    // Has to precede the Execute at the end, which finds the print command in this table.
    RegisterCommands();
    // A file that cannot be opened ends the program as it would without printing.
    if (!m_doc.OpenDocumentFile(aArgs[1])) {
        nExitCode = 1;
        return;
    }
    m_view.OnInitialUpdate();
    if (m_pPrintShell == nullptr) {
        m_messageBox.Show(kPrintStartFailed, CMessageBox::EIcon::Exclamation);
        nExitCode = 1;
        return;
    }
    if (bNamed && !m_pPrintShell->SelectPrinter(aArgs[2])) {
        std::fprintf(stderr, "%s\n", kPrintStartFailed);
        m_messageBox.Show(kPrintStartFailed, CMessageBox::EIcon::Exclamation);
        nExitCode = 1;
        return;
    }
    // A command that ran is not enough: the shell must also report the job as printed. When
    // Execute returns false, the shell is not asked.
    nExitCode = m_commands.Execute(ID_FILE_PRINT_DIRECT) && m_pPrintShell->LastJobPrinted() ? 0 : 1;
}

} // namespace mirelo
