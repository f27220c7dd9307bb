// Whole transfers on a descriptor: a read or write the kernel cuts short, or one a signal
// interrupts, goes on until every byte is moved, so a caller sees only all or a failure.
//
// Each returns false when fewer bytes were moved (errno then tells why; EIO when the file
// ended or the device took nothing). A read at an offset that reaches the file's end fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mirelo {

bool WriteAll(int fd, const void* p, std::size_t iBytes);
bool WriteAll(int fd, const std::string& strText);
bool WriteAllAt(int fd, const void* p, std::size_t iBytes, std::uint64_t ullOffset);
bool ReadAllAt(int fd, void* p, std::size_t iBytes, std::uint64_t ullOffset);

} // namespace mirelo
