#include "platform/RiffFile.h"

#include <algorithm>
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
        return OpenForReading(strPath);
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

bool CRiffFile::OpenForReading(const std::string& strPath) {
    m_bNotRegularFile = false;
    m_nReadSize = 0;
    // Opening a FIFO for reading would wait for a writer that may never come; without blocking
    // it opens at once and is then refused as what it is.
    int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_nError = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        m_nError = errno;
        close(fd);
        return false;
    }
    // A device such as /dev/zero never ends, and a folder has no bytes to read.
    if (!S_ISREG(st.st_mode)) {
        m_nError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        m_bNotRegularFile = true;
        close(fd);
        return false;
    }
    int nFlags = fcntl(fd, F_GETFL);
    if (nFlags < 0 || fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0 ||
        (m_pFile = fdopen(fd, "rb")) == nullptr) {
        m_nError = errno;
        close(fd);
        return false;
    }
    m_nReadSize = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool CRiffFile::SeekTo(std::uint64_t nOffset) {
    return fseeko(m_pFile, static_cast<off_t>(nOffset), SEEK_SET) == 0;
}

bool CRiffFile::Descend(CRiffChunk& ck, const CRiffChunk* pParent, EFind eFind) {
    if (m_pFile == nullptr) {
        return false;
    }
    // Nothing is searched past the end of the file, so a walk over chunks ends however they
    // are sized.
    std::uint64_t nEnd = m_nReadSize;
    if (pParent != nullptr) {
        std::uint64_t nParentEnd = pParent->dwDataOffset + pParent->cksize;
        if (pParent->ckid == kRiff || pParent->ckid == kList) {
            nParentEnd -= 4; // the body counted in cksize starts at the form type
        }
        nEnd = std::min(nEnd, nParentEnd);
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
