// mirelo-cli run under strace, for the tests that fault or stop it at a chosen system call (the
// point is then the same every run): where strace is, and a run stopped by a SIGSTOP that strace
// injects at the first call of one kind (its log read with ReadText, support/WavGen.h).
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace mirelo::test {

inline constexpr char kStrace[] = "/usr/bin/strace";

// Starts mirelo-cli with aArgs under strace -f, which stops the program at its first call of
// strSyscall and logs those calls to strLog; the program's standard error goes to strErr and its
// state folder is strState. Returns strace's process id (the program is its child), or -1 when
// the fork fails.
pid_t StartCliStoppedAt(const std::string& strSyscall, const std::vector<std::string>& aArgs,
                        const std::string& strErr, const std::string& strLog,
                        const std::string& strState);

} // namespace mirelo::test
