#include "platform/XdgDesktopRegistry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/DesktopEntryTemplate.h"

extern char** environ;

namespace mirelo {

namespace {

// The name earlier versions wrote their entry under; a marked one is removed as ours.
constexpr const char* kOldEntryName = "mirelo.desktop";

std::string Env(const char* pszName) {
    const char* psz = std::getenv(pszName);
    return psz != nullptr ? psz : "";
}

std::string DataHome() {
    std::string strData = Env("XDG_DATA_HOME");
    if (!strData.empty() && strData[0] == '/') {
        return strData;
    }
    return Env("HOME") + "/.local/share";
}

std::vector<std::string> DataDirs() {
    std::string strDirs = Env("XDG_DATA_DIRS");
    if (strDirs.empty()) {
        strDirs = "/usr/local/share:/usr/share";
    }
    std::vector<std::string> aDirs;
    std::stringstream in(strDirs);
    std::string strDir;
    while (std::getline(in, strDir, ':')) {
        if (!strDir.empty() && strDir[0] == '/') {
            aDirs.push_back(strDir);
        }
    }
    return aDirs;
}

bool Exists(const std::string& strPath) {
    struct stat st {};
    return stat(strPath.c_str(), &st) == 0;
}

// One argument of Exec, quoted as the desktop entry rules ask, then escaped as a string value.
std::string ExecArgument(const std::string& strArg) {
    bool bQuote = false;
    for (char c : strArg) {
        if (std::string(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string::npos) {
            bQuote = true;
        }
    }
    std::string strQuoted;
    if (bQuote) {
        strQuoted += '"';
        for (char c : strArg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                strQuoted += '\\';
            }
            strQuoted += c;
        }
        strQuoted += '"';
    } else {
        strQuoted = strArg;
    }
    std::string strValue;
    for (char c : strQuoted) {
        if (c == '\\') {
            strValue += "\\\\";
        } else if (c == '%') {
            strValue += "%%";
        } else {
            strValue += c;
        }
    }
    return strValue;
}

bool MakeFolders(const std::string& strPath) {
    for (std::size_t i = 1; i <= strPath.size(); ++i) {
        if (i == strPath.size() || strPath[i] == '/') {
            if (mkdir(strPath.substr(0, i).c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return true;
}

// Written beside the target and renamed over it, so a desktop never reads half an entry.
bool WriteFileAtomically(const std::string& strPath, const std::string& strText) {
    std::string strTemp = strPath + ".tmp" + std::to_string(getpid());
    int fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool bOK = write(fd, strText.data(), strText.size()) == static_cast<ssize_t>(strText.size());
    bOK = fsync(fd) == 0 && bOK;
    bOK = close(fd) == 0 && bOK;
    if (!bOK || rename(strTemp.c_str(), strPath.c_str()) != 0) {
        unlink(strTemp.c_str());
        return false;
    }
    return true;
}

// The entry's Icon in the user's icon theme; a program run from where it was built has no
// other.
std::string UserIconPath() {
    return DataHome() + "/icons/hicolor/scalable/apps/mirelo.svg";
}

bool IsOurIcon(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return in && text.str() == GetDesktopIcon();
}

bool IsMarked(const std::string& strPath) {
    std::ifstream in(strPath);
    std::string strLine;
    while (std::getline(in, strLine)) {
        if (strLine == CXdgDesktopRegistry::kMarkLine) {
            return true;
        }
    }
    return false;
}

// The desktop's own tool, when it is installed; its result does not matter, the entry is
// found at the desktop's next scan anyway.
void RefreshDesktopDatabase(const std::string& strFolder) {
    std::string strPath = Env("PATH");
    std::stringstream in(strPath);
    std::string strDir;
    while (std::getline(in, strDir, ':')) {
        std::string strTool = strDir + "/update-desktop-database";
        if (strDir.empty() || strDir[0] != '/' || access(strTool.c_str(), X_OK) != 0) {
            continue;
        }
        std::string strQuiet = "-q";
        std::string strArg = strFolder;
        char* argv[] = {strTool.data(), strQuiet.data(), strArg.data(), nullptr};
        // Its complaints about other programs' entries are not the editor's to show.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, strTool.c_str(), &actions, nullptr, argv, environ) == 0) {
            int nStatus = 0;
            while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
            }
        }
        posix_spawn_file_actions_destroy(&actions);
        return;
    }
}

// Removes the user's entry at strPath when Mirelo wrote it; false only when that fails.
bool RemoveMarkedEntry(const std::string& strPath) {
    if (!Exists(strPath) || !IsMarked(strPath)) {
        return true;
    }
    if (unlink(strPath.c_str()) != 0) {
        return false;
    }
    RefreshDesktopDatabase(DataHome() + "/applications");
    return true;
}

std::string OldUserEntryPath() {
    return DataHome() + "/applications/" + kOldEntryName;
}

} // namespace

CXdgDesktopRegistry::CXdgDesktopRegistry(std::string strProgram, std::string strSettingsFile)
    : m_strProgram(std::move(strProgram)), m_strSettingsFile(std::move(strSettingsFile)) {}

std::string CXdgDesktopRegistry::UserEntryPath() {
    return DataHome() + "/applications/" + GetApplicationId() + ".desktop";
}

std::string CXdgDesktopRegistry::FindInstalledEntry() {
    if (Exists(UserEntryPath())) {
        return UserEntryPath();
    }
    for (const std::string& strDir : DataDirs()) {
        std::string strPath = strDir + "/applications/" + GetApplicationId() + ".desktop";
        if (Exists(strPath)) {
            return strPath;
        }
    }
    return {};
}

std::string CXdgDesktopRegistry::RunningProgram() {
    std::vector<char> aBuffer(4096);
    ssize_t n = readlink("/proc/self/exe", aBuffer.data(), aBuffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= aBuffer.size()) {
        return {};
    }
    return std::string(aBuffer.data(), static_cast<std::size_t>(n));
}

bool CXdgDesktopRegistry::MakeEntry(const std::string& strProgram, std::string& strEntry) {
    if (strProgram.empty() || strProgram[0] != '/') {
        return false;
    }
    for (char c : strProgram) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    const std::string strExec = ExecArgument(strProgram);
    std::stringstream in(GetDesktopEntryTemplate());
    std::string strLine;
    strEntry.clear();
    while (std::getline(in, strLine)) {
        std::size_t iAt = strLine.find("{EXEC}");
        if (iAt != std::string::npos) {
            strLine.replace(iAt, 6, strExec);
        }
        strEntry += strLine + "\n";
        if (strLine == "[Desktop Entry]") {
            strEntry += std::string(kMarkLine) + "\n";
        }
    }
    return true;
}

bool CXdgDesktopRegistry::RegisterDocumentType() {
    // One entry under the current name replaces the one an earlier version wrote, so the menu
    // never shows the program twice; its failure leaves a second entry, not a broken one.
    RemoveMarkedEntry(OldUserEntryPath());
    if (!FindInstalledEntry().empty()) {
        return true;
    }
    std::string strEntry;
    if (!MakeEntry(m_strProgram, strEntry)) {
        return false;
    }
    std::string strFolder = DataHome() + "/applications";
    if (!MakeFolders(strFolder) || !WriteFileAtomically(UserEntryPath(), strEntry)) {
        return false;
    }
    // Without its icon the entry still opens the program: a failure here is not the entry's.
    const std::string strIcon = UserIconPath();
    if (!Exists(strIcon) && MakeFolders(strIcon.substr(0, strIcon.rfind('/')))) {
        WriteFileAtomically(strIcon, GetDesktopIcon());
    }
    RefreshDesktopDatabase(strFolder);
    return true;
}

bool CXdgDesktopRegistry::Unregister() {
    bool bAll = RemoveMarkedEntry(UserEntryPath());
    bAll = RemoveMarkedEntry(OldUserEntryPath()) && bAll;
    // Only the icon the registration wrote: one the user put there differs from it.
    const std::string strIcon = UserIconPath();
    if (Exists(strIcon) && IsOurIcon(strIcon) && unlink(strIcon.c_str()) != 0) {
        bAll = false;
    }
    if (!m_strSettingsFile.empty() && unlink(m_strSettingsFile.c_str()) != 0 && errno != ENOENT) {
        bAll = false;
    }
    return bAll;
}

} // namespace mirelo
