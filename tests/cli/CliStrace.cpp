/*
 * Launches the built mirelo-cli under strace in a forked child, with the argument list made ready
 * beforehand, and returns to the caller at once. Nothing here waits for the child: the caller has
 * to let the stopped program go on and reap strace's process id.
 */
#include "cli/CliStrace.h"

#include <fcntl.h>
#include <unistd.h>

#include "support/Subprocess.h"

namespace mirelo::test {

pid_t StartCliStoppedAt(const std::string& strSyscall, const std::vector<std::string>& aArgs,
                        const std::string& strErr, const std::string& strLog,
                        const std::string& strState) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> aAll = {kStrace,
                                     "-f",
                                     "-o",
                                     strLog,
                                     "-e",
                                     "trace=" + strSyscall,
                                     "-e",
                                     "inject=" + strSyscall + ":signal=SIGSTOP:when=1",
                                     BuiltProgram("src/cli/mirelo-cli")};
    aAll.insert(aAll.end(), aArgs.begin(), aArgs.end());
    std::vector<char*> argv;
    // argv only points into the strings of aAll, so aAll must not grow or change from here until
    // execv.
    for (std::string& str : aAll) {
        argv.push_back(str.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        setenv("XDG_STATE_HOME", strState.c_str(), 1);
        // LeakSanitizer cannot do its check in a process that is already being traced, so it is
        // switched off for this run.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execv(kStrace, argv.data());
        // Reached only when execv fails; _exit leaves without flushing the stdio buffers copied
        // from the parent.
        _exit(127);
    }
    return pid;
}

} // namespace mirelo::test
