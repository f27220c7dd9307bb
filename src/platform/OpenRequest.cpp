/*
 * Turns a list of paths into one length-prefixed byte string and back. Both directions apply the
 * same path check and body limit, so what EncodeOpenRequest builds, DecodeOpenRequest reads back.
 * The decoder keeps no state between calls but judges the whole buffer anew, so a reader can
 * append bytes and call it again while the result is Incomplete.
 */
#include "platform/OpenRequest.h"

namespace mirelo {

namespace {

constexpr char kMagic[4] = {'M', 'R', 'O', '1'};

void PutLength(std::string& strOut, std::size_t iLength) {
    // Lowest byte first: a length of 300 (0x12C) becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) {
        strOut += static_cast<char>((iLength >> (8 * i)) & 0xFF);
    }
}

std::uint32_t GetLength(const std::string& strBytes, std::size_t iAt) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) {
        // Without the cast, a byte of 0x80 or more could be sign-extended and overwrite the higher
        // bytes.
        n = (n << 8) | static_cast<unsigned char>(strBytes[iAt + static_cast<std::size_t>(i)]);
    }
    return n;
}

bool IsAcceptablePath(const std::string& strPath) {
    return !strPath.empty() && strPath.size() <= kMaxOpenPathBytes && strPath[0] == '/' &&
           strPath.find('\0') == std::string::npos;
}

} // namespace

bool EncodeOpenRequest(const std::vector<std::string>& aPaths, std::string& strRequest) {
    std::string strBody;
    for (const std::string& strPath : aPaths) {
        if (!IsAcceptablePath(strPath)) {
            return false;
        }
        PutLength(strBody, strPath.size());
        strBody += strPath;
    }
    if (strBody.size() > kMaxOpenRequestBody) {
        return false;
    }
    strRequest.assign(kMagic, sizeof(kMagic));
    PutLength(strRequest, strBody.size());
    strRequest += strBody;
    return true;
}

EOpenRequestState DecodeOpenRequest(const std::string& strBytes, std::vector<std::string>& aPaths) {
    aPaths.clear();
    // Compares only the bytes that have arrived, so a wrong first byte is refused at once instead
    // of being waited on.
    for (std::size_t i = 0; i < sizeof(kMagic) && i < strBytes.size(); ++i) {
        if (strBytes[i] != kMagic[i]) {
            return EOpenRequestState::Malformed;
        }
    }
    if (strBytes.size() < kOpenRequestHeaderBytes) {
        return EOpenRequestState::Incomplete;
    }
    std::uint32_t dwBody = GetLength(strBytes, 4);
    // Bytes beyond the announced body are refused too: a buffer holds exactly one request.
    if (dwBody > kMaxOpenRequestBody || strBytes.size() > kOpenRequestHeaderBytes + dwBody) {
        return EOpenRequestState::Malformed;
    }
    if (strBytes.size() < kOpenRequestHeaderBytes + dwBody) {
        return EOpenRequestState::Incomplete;
    }
    std::size_t iAt = kOpenRequestHeaderBytes;
    while (iAt < strBytes.size()) {
        if (strBytes.size() - iAt < 4) {
            aPaths.clear();
            return EOpenRequestState::Malformed;
        }
        std::uint32_t dwLength = GetLength(strBytes, iAt);
        iAt += 4;
        // Compared with what remains, not added to iAt, so a huge length cannot wrap around.
        if (dwLength > strBytes.size() - iAt) {
            aPaths.clear();
            return EOpenRequestState::Malformed;
        }
        std::string strPath = strBytes.substr(iAt, dwLength);
        iAt += dwLength;
        if (!IsAcceptablePath(strPath)) {
            aPaths.clear();
            return EOpenRequestState::Malformed;
        }
        aPaths.push_back(std::move(strPath));
    }
    return EOpenRequestState::Complete;
}

} // namespace mirelo
