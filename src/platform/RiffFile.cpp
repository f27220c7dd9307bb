#include "platform/RiffFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelo {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

const std::uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
const std::uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');

mode_t CurrentUmask() {
    mode_t m = umask(0);
    umask(m);
    return m;
}

} // namespace

CRiffFile::~CRiffFile() {
    if (m_pFile != nullptr) {
        if (m_eMode != EMode::Read) {
            Discard();
        } else {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
    }
}

bool CRiffFile::Open(const std::string& strPath, EMode eMode) {
    m_eMode = eMode;
    m_strPath = strPath;
    m_bWriteFailed = false;
    m_nError = 0;
    if (eMode == EMode::Read) {
        m_pFile = std::fopen(strPath.c_str(), "rb");
        if (m_pFile == nullptr) {
            m_nError = errno;
            return false;
        }
        return true;
    }
    std::string strTemplate = strPath + ".XXXXXX";
    int fd = mkstemp(strTemplate.data());
    if (fd < 0) {
        m_nError = errno;
        return false;
    }
    // The new file takes the mode of the one it replaces, or the usual mode of a new file.
    struct stat st {};
    mode_t mode =
        (stat(strPath.c_str(), &st) == 0) ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    fchmod(fd, mode);
    m_pFile = fdopen(fd, "wb");
    if (m_pFile == nullptr) {
        m_nError = errno;
        close(fd);
        unlink(strTemplate.c_str());
        return false;
    }
    m_strTempPath = strTemplate;
    return true;
}

bool CRiffFile::SeekTo(std::uint64_t nOffset) {
    return fseeko(m_pFile, static_cast<off_t>(nOffset), SEEK_SET) == 0;
}

bool CRiffFile::Descend(CRiffChunk& ck, const CRiffChunk* pParent, EFind eFind) {
    if (m_pFile == nullptr) {
        return false;
    }
    std::uint64_t nEnd = UINT64_MAX;
    if (pParent != nullptr) {
        nEnd = pParent->dwDataOffset + pParent->cksize;
        if (pParent->ckid == kRiff || pParent->ckid == kList) {
            nEnd -= 4; // the body counted in cksize starts at the form type
        }
    }
    for (;;) {
        off_t nPos = ftello(m_pFile);
        if (nPos < 0 || static_cast<std::uint64_t>(nPos) + 8 > nEnd) {
            return false;
        }
        std::uint8_t header[12];
        if (std::fread(header, 1, 8, m_pFile) != 8) {
            return false;
        }
        std::uint32_t id = Le32(header);
        std::uint32_t size = Le32(header + 4);
        std::uint64_t nBody = static_cast<std::uint64_t>(nPos) + 8;
        bool bHasForm = (id == kRiff || id == kList);
        if (bHasForm && std::fread(header + 8, 1, 4, m_pFile) != 4) {
            return false;
        }
        bool bMatch = (eFind == EFind::Riff) ? (id == kRiff && Le32(header + 8) == ck.fccType)
                                             : (id == ck.ckid);
        if (bMatch) {
            ck.ckid = id;
            ck.cksize = size;
            ck.fccType = bHasForm ? Le32(header + 8) : 0;
            ck.dwDataOffset = bHasForm ? nBody + 4 : nBody;
            return true;
        }
        if (!SeekTo(nBody + size + (size & 1u))) {
            return false;
        }
    }
}

bool CRiffFile::Ascend(const CRiffChunk& ck) {
    if (m_pFile == nullptr) {
        return false;
    }
    std::uint64_t nBodyStart = ck.dwDataOffset;
    std::uint64_t nSize = ck.cksize;
    if (ck.ckid == kRiff || ck.ckid == kList) {
        nBodyStart -= 4;
    }
    return SeekTo(nBodyStart + nSize + (nSize & 1u));
}

std::size_t CRiffFile::Read(void* pBuffer, std::size_t nBytes) {
    if (m_pFile == nullptr || m_eMode != EMode::Read) {
        return 0;
    }
    return std::fread(pBuffer, 1, nBytes, m_pFile);
}

std::size_t CRiffFile::Write(const void* pBuffer, std::size_t nBytes) {
    if (m_pFile == nullptr || m_eMode == EMode::Read) {
        return 0;
    }
    std::size_t n = std::fwrite(pBuffer, 1, nBytes, m_pFile);
    if (n != nBytes) {
        m_bWriteFailed = true;
    }
    return n;
}

std::uint64_t CRiffFile::GetRemaining() {
    if (m_pFile == nullptr) {
        return 0;
    }
    off_t nPos = ftello(m_pFile);
    struct stat st {};
    if (nPos < 0 || fstat(fileno(m_pFile), &st) != 0 || st.st_size < nPos) {
        return 0;
    }
    return static_cast<std::uint64_t>(st.st_size - nPos);
}

void CRiffFile::Discard() {
    std::fclose(m_pFile);
    m_pFile = nullptr;
    unlink(m_strTempPath.c_str());
    m_strTempPath.clear();
}

bool CRiffFile::Close() {
    if (m_pFile == nullptr) {
        return false;
    }
    if (m_eMode == EMode::Read) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        return true;
    }
    bool bOk = !m_bWriteFailed && std::fflush(m_pFile) == 0 &&
               (m_eMode == EMode::CreateScratch || fsync(fileno(m_pFile)) == 0);
    if (!bOk) {
        m_nError = errno;
        Discard();
        return false;
    }
    if (std::fclose(m_pFile) != 0) {
        m_nError = errno;
        m_pFile = nullptr;
        unlink(m_strTempPath.c_str());
        return false;
    }
    m_pFile = nullptr;
    if (std::rename(m_strTempPath.c_str(), m_strPath.c_str()) != 0) {
        m_nError = errno;
        unlink(m_strTempPath.c_str());
        return false;
    }
    m_strTempPath.clear();
    return true;
}

} // namespace mirelo
