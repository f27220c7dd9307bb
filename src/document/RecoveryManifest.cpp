/*
 * Turns a recovery manifest into lines of tab-separated fields and back, and compares the file
 * identity it recorded with the file now at the path. ToText writes a header, the path, file and
 * current lines, one line per state and a closing end line. FromText splits each line into fields
 * before it unescapes them, so escaping must keep tabs and line ends out of the paths. A line it
 * does not know, or one with the wrong number of fields, makes it refuse the whole text.
 */
#include "document/RecoveryManifest.h"

#include <sstream>

namespace mirelo {

namespace {

const char kHeader[] = "mirelo-recovery 1";

// Paths may hold any byte but NUL: tabs, line ends and the escape itself are escaped.
std::string Escape(const std::string& s) {
    // The percent sign is escaped too, so that a path that really holds "%09" survives: it is
    // written as "%2509" and read back as "%09", not as a tab.
    std::string strOut;
    for (char c : s) {
        if (c == '%') {
            strOut += "%25";
        } else if (c == '\t') {
            strOut += "%09";
        } else if (c == '\n') {
            strOut += "%0a";
        } else {
            strOut += c;
        }
    }
    return strOut;
}

std::string Unescape(const std::string& s) {
    std::string strOut;
    // One pass from left to right, so that a percent sign just decoded is never taken as the start
    // of another escape. A percent sign that starts none of the three is kept as it stands.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && s.compare(i, 3, "%25") == 0) {
            strOut += '%';
        } else if (s[i] == '%' && s.compare(i, 3, "%09") == 0) {
            strOut += '\t';
        } else if (s[i] == '%' && s.compare(i, 3, "%0a") == 0) {
            strOut += '\n';
        } else {
            strOut += s[i];
            continue;
        }
        // Skips two of the escape's three characters; the loop's own step skips the third.
        i += 2;
    }
    return strOut;
}

std::vector<std::string> SplitTabs(const std::string& strLine) {
    std::vector<std::string> aFields;
    std::size_t iFrom = 0;
    for (;;) {
        // With no tab left, iTab is npos and the count runs past the end, which substr cuts to the
        // rest of the line. Empty fields are kept and there is always at least one, so a blank
        // line still has an f[0].
        std::size_t iTab = strLine.find('\t', iFrom);
        aFields.push_back(strLine.substr(iFrom, iTab - iFrom));
        if (iTab == std::string::npos) {
            return aFields;
        }
        iFrom = iTab + 1;
    }
}

// A state file is one of the names the document gives: no folder, no link out.
bool IsStateFileName(const std::string& s) {
    return s.empty() ||
           (s.find('/') == std::string::npos && s != "." && s != ".." && s.size() < 256);
}

} // namespace

std::string CRecoveryManifest::ToText() const {
    std::ostringstream out;
    out << kHeader << '\n';
    out << "path\t" << Escape(strPath) << '\n';
    // The flag is 0 when no file was known; FromText then skips the numbers and leaves the
    // identity at its default.
    out << "file\t" << (file.llSize >= 0 ? 1 : 0) << '\t' << file.ullDevice << '\t' << file.ullInode
        << '\t' << file.llSize << '\t' << file.llModifiedSeconds << '\t'
        << file.llModifiedNanoseconds << '\n';
    out << "current\t" << iCurrent << '\n';
    for (const CState& state : aStates) {
        out << "state\t" << Escape(state.strFile) << '\t' << state.dwBytes << '\t'
            << state.change.ToText() << '\t' << Escape(state.strPathBefore) << '\n';
    }
    out << "end\n";
    return out.str();
}

bool CRecoveryManifest::FromText(const std::string& strText, CRecoveryManifest& manifest) {
    std::istringstream in(strText);
    std::string strLine;
    if (!std::getline(in, strLine) || strLine != kHeader) {
        return false;
    }
    CRecoveryManifest result;
    // A text cut off before its end line leaves this false and is refused.
    bool bEnd = false;
    bool bCurrent = false;
    while (std::getline(in, strLine)) {
        std::vector<std::string> f = SplitTabs(strLine);
        try {
            if (f[0] == "path" && f.size() == 2) {
                result.strPath = Unescape(f[1]);
            } else if (f[0] == "file" && f.size() == 7) {
                if (f[1] == "1") {
                    result.file.ullDevice = std::stoull(f[2]);
                    result.file.ullInode = std::stoull(f[3]);
                    result.file.llSize = std::stoll(f[4]);
                    result.file.llModifiedSeconds = std::stoll(f[5]);
                    result.file.llModifiedNanoseconds = std::stoll(f[6]);
                }
            } else if (f[0] == "current" && f.size() == 2) {
                result.iCurrent = std::stoull(f[1]);
                bCurrent = true;
            } else if (f[0] == "state" && f.size() == 5) {
                CState state;
                state.strFile = Unescape(f[1]);
                // Read wide and checked before the cast, which would turn 4294967296 into 0.
                unsigned long long nBytes = std::stoull(f[2]);
                if (nBytes > UINT32_MAX || !IsStateFileName(state.strFile) ||
                    !CChange::FromText(f[3], state.change)) {
                    return false;
                }
                state.dwBytes = static_cast<std::uint32_t>(nBytes);
                state.strPathBefore = Unescape(f[4]);
                result.aStates.push_back(state);
            } else if (f[0] == "end" && f.size() == 1) {
                bEnd = true;
            } else {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    // The current state must be rebuildable: a file, or a replayable change over one.
    if (!bEnd || !bCurrent || result.iCurrent >= result.aStates.size()) {
        return false;
    }
    // With iCurrent 2 and no file of its own, state 1 must have a file and state 2's change must
    // be replayable. The test for index 0 comes first, so that iCurrent - 1 cannot wrap.
    const CState& current = result.aStates[result.iCurrent];
    if (current.strFile.empty() &&
        (result.iCurrent == 0 || result.aStates[result.iCurrent - 1].strFile.empty() ||
         !current.change.IsReplayable())) {
        return false;
    }
    // Assigned only here, so a refused text leaves the caller's manifest as it was.
    manifest = result;
    return true;
}

bool CRecoveryManifest::IsFileUnchanged() const {
    CFileIdentity now;
    return !strPath.empty() && file.llSize >= 0 && IdentifyFileAt(strPath, now) && now == file;
}

} // namespace mirelo
