#include "document/RecoveryManifest.h"

#include <sstream>

namespace mirelo {

namespace {

const char kHeader[] = "mirelo-recovery 1";

// Paths may hold any byte but NUL: tabs, line ends and the escape itself are escaped.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '%') {
            out += "%25";
        } else if (c == '\t') {
            out += "%09";
        } else if (c == '\n') {
            out += "%0a";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && s.compare(i, 3, "%25") == 0) {
            out += '%';
        } else if (s[i] == '%' && s.compare(i, 3, "%09") == 0) {
            out += '\t';
        } else if (s[i] == '%' && s.compare(i, 3, "%0a") == 0) {
            out += '\n';
        } else {
            out += s[i];
            continue;
        }
        i += 2;
    }
    return out;
}

std::vector<std::string> SplitTabs(const std::string& strLine) {
    std::vector<std::string> fields;
    std::size_t nFrom = 0;
    for (;;) {
        std::size_t nTab = strLine.find('\t', nFrom);
        fields.push_back(strLine.substr(nFrom, nTab - nFrom));
        if (nTab == std::string::npos) {
            return fields;
        }
        nFrom = nTab + 1;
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
    out << "file\t" << (file.nSize >= 0 ? 1 : 0) << '\t' << file.nDevice << '\t' << file.nInode
        << '\t' << file.nSize << '\t' << file.nModifiedSeconds << '\t' << file.nModifiedNanoseconds
        << '\n';
    out << "current\t" << nCurrent << '\n';
    for (const CState& state : states) {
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
    bool bEnd = false;
    bool bCurrent = false;
    while (std::getline(in, strLine)) {
        std::vector<std::string> f = SplitTabs(strLine);
        try {
            if (f[0] == "path" && f.size() == 2) {
                result.strPath = Unescape(f[1]);
            } else if (f[0] == "file" && f.size() == 7) {
                if (f[1] == "1") {
                    result.file.nDevice = std::stoull(f[2]);
                    result.file.nInode = std::stoull(f[3]);
                    result.file.nSize = std::stoll(f[4]);
                    result.file.nModifiedSeconds = std::stoll(f[5]);
                    result.file.nModifiedNanoseconds = std::stoll(f[6]);
                }
            } else if (f[0] == "current" && f.size() == 2) {
                result.nCurrent = std::stoull(f[1]);
                bCurrent = true;
            } else if (f[0] == "state" && f.size() == 5) {
                CState state;
                state.strFile = Unescape(f[1]);
                unsigned long long nBytes = std::stoull(f[2]);
                if (nBytes > UINT32_MAX || !IsStateFileName(state.strFile) ||
                    !CChange::FromText(f[3], state.change)) {
                    return false;
                }
                state.dwBytes = static_cast<std::uint32_t>(nBytes);
                state.strPathBefore = Unescape(f[4]);
                result.states.push_back(state);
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
    if (!bEnd || !bCurrent || result.nCurrent >= result.states.size()) {
        return false;
    }
    const CState& current = result.states[result.nCurrent];
    if (current.strFile.empty() &&
        (result.nCurrent == 0 || result.states[result.nCurrent - 1].strFile.empty() ||
         !current.change.IsReplayable())) {
        return false;
    }
    manifest = result;
    return true;
}

bool CRecoveryManifest::IsFileUnchanged() const {
    CFileIdentity now;
    return !strPath.empty() && file.nSize >= 0 && IdentifyFileAt(strPath, now) && now == file;
}

} // namespace mirelo
