/*
 * Judges an open PDF by its tail and one jump back into the file. IsWholePdf reads the last bytes,
 * looks for the end marker, takes the offset after the last "startxref" and checks that "xref"
 * stands there. A failed read or a missing piece gives false.
 */
#include "platform/PdfCheck.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelo {

namespace {

// The trailer the check reads: "startxref", the offset and "%%EOF" fit well within it.
constexpr off_t kTailBytes = 1024;

bool ReadAt(int fd, off_t nOffset, std::string& str) {
    std::size_t iDone = 0;
    while (iDone < str.size()) {
        ssize_t n =
            pread(fd, str.data() + iDone, str.size() - iDone, nOffset + static_cast<off_t>(iDone));
        // pread may deliver less than asked, hence the loop; 0 means the file ended before the
        // string was full.
        if (n <= 0) {
            return false;
        }
        iDone += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool IsWholePdf(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        return false;
    }
    const off_t nTail = st.st_size < kTailBytes ? st.st_size : kTailBytes;
    std::string strTail(static_cast<std::size_t>(nTail), '\0');
    if (!ReadAt(fd, st.st_size - nTail, strTail)) {
        return false;
    }
    std::size_t iEnd = strTail.find_last_not_of("\r\n \t");
    // iEnd is the index of the marker's final F, so the five characters start at iEnd - 4.
    if (iEnd == std::string::npos || iEnd < 4 || strTail.compare(iEnd - 4, 5, "%%EOF") != 0) {
        return false;
    }
    // The last one counts, as a PDF updated in place keeps its older trailers.
    std::size_t iStart = strTail.rfind("startxref", iEnd);
    if (iStart == std::string::npos) {
        return false;
    }
    const char* pszNumber = strTail.c_str() + iStart + 9;
    char* pszAfter = nullptr;
    const long long nXref = std::strtoll(pszNumber, &pszAfter, 10);
    if (pszAfter == pszNumber || nXref < 0 || nXref + 4 > st.st_size) {
        return false;
    }
    std::string strXref(4, '\0');
    return ReadAt(fd, static_cast<off_t>(nXref), strXref) && strXref == "xref";
}

} // namespace mirelo
