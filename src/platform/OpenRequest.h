// The open request one editor start hands to the editor already running: a short,
// length-prefixed list of absolute paths, and nothing else.
//
// Layout: the four bytes "MRO1", the body's length (4 bytes, little-endian), then the body:
// each path as its length (4 bytes, little-endian) and its bytes. A path is absolute, not
// empty, at most kMaxOpenPathBytes long and holds no NUL; the body is at most
// kMaxOpenRequestBody bytes. An empty list asks the editor only to come to the front.
// Whatever breaks these rules is refused as a whole: a request is never partly followed.
//
// The running editor answers a complete request with one byte: taken, or busy when it has no
// room for more requests waiting to be opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mirelo {

constexpr std::size_t kMaxOpenPathBytes = 4096;
constexpr std::size_t kMaxOpenRequestBody = 256 * 1024;
constexpr std::size_t kOpenRequestHeaderBytes = 8;
constexpr std::size_t kMaxOpenRequestBytes = kOpenRequestHeaderBytes + kMaxOpenRequestBody;
constexpr char kOpenRequestAccepted = 'A';
constexpr char kOpenRequestBusy = 'B';

// False when a path breaks the rules (nothing is then sent).
bool EncodeOpenRequest(const std::vector<std::string>& aPaths, std::string& strRequest);

enum class EOpenRequestState { Incomplete, Complete, Malformed };

// Looks at the bytes received so far. Complete: paths holds the request. Incomplete: more
// bytes are needed (never more than the limits allow).
EOpenRequestState DecodeOpenRequest(const std::string& strBytes, std::vector<std::string>& aPaths);

} // namespace mirelo
