/*
 * Runs work in a child process and waits for its end before returning. A function runs in a forked
 * copy of the test, while a program is started with posix_spawn and writes to two temporary files
 * that are read once it has ended. In both cases -1 stands for a child that could not be started
 * or was ended by a signal.
 */
#include "support/Subprocess.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mirelo::test {

int RunInChild(const std::function<int()>& fn, bool bDropRoot) {
    pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        if (bDropRoot && geteuid() == 0) {
            // The group has to change first: after setuid the process no longer has the right to
            // change it.
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                _exit(125);
            }
        }
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise be run and written twice. The parent sees only the low 8 bits of the result,
        // so 256 arrives as 0.
        _exit(fn());
    }
    int nStatus = 0;
    if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus)) {
        return -1;
    }
    return WEXITSTATUS(nStatus);
}

int RunInChildWithin(const std::function<int()>& fn, unsigned uSeconds) {
    return RunInChild(
        [&] {
            // SIGALRM ends the child by default, which RunInChild reports as -1. A value of 0 sets
            // no limit.
            alarm(uSeconds);
            return fn();
        },
        false);
}

namespace {

std::string ReadAll(int fd) {
    std::string s;
    char szBuffer[4096];
    for (;;) {
        ssize_t n = read(fd, szBuffer, sizeof szBuffer);
        if (n <= 0) {
            break;
        }
        s.append(szBuffer, static_cast<std::size_t>(n));
    }
    return s;
}

} // namespace

CRunResult RunProgram(const std::string& strProgram, const std::vector<std::string>& aArgs,
                      const std::vector<std::string>& aExtraEnv) {
    char szOut[] = "/tmp/mirelo-out-XXXXXX";
    char szErr[] = "/tmp/mirelo-err-XXXXXX";
    int fdOut = mkstemp(szOut);
    int fdErr = mkstemp(szErr);
    // The open descriptors keep the files alive without their names, so nothing stays behind in
    // /tmp. Unlike a pipe, a file does not fill up and block the child while the parent waits.
    unlink(szOut);
    unlink(szErr);

    std::vector<std::string> aArgStore = {strProgram};
    aArgStore.insert(aArgStore.end(), aArgs.begin(), aArgs.end());
    // The pointers lead into aArgStore, which must not change until the program has been started.
    std::vector<char*> argv;
    for (auto& a : aArgStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // A variable given replaces the inherited one of its name.
    std::vector<std::string> aEnvStore;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string strEntry = *e;
        // The name keeps its equals sign, so that a given PATHX=1 does not replace PATH.
        std::string strName = strEntry.substr(0, strEntry.find('=') + 1);
        bool bGiven = false;
        for (const std::string& strExtra : aExtraEnv) {
            bGiven = bGiven || strExtra.compare(0, strName.size(), strName) == 0;
        }
        if (!bGiven) {
            aEnvStore.push_back(strEntry);
        }
    }
    aEnvStore.insert(aEnvStore.end(), aExtraEnv.begin(), aExtraEnv.end());
    std::vector<char*> aEnvp;
    for (auto& e : aEnvStore) {
        aEnvp.push_back(e.data());
    }
    aEnvp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fdOut, 1);
    posix_spawn_file_actions_adddup2(&actions, fdErr, 2);
    pid_t pid = 0;
    CRunResult result;
    if (posix_spawn(&pid, strProgram.c_str(), &actions, nullptr, argv.data(), aEnvp.data()) == 0) {
        int nStatus = 0;
        if (waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus)) {
            result.nStatus = WEXITSTATUS(nStatus);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    // The child wrote through duplicates that share this offset, so it stands at the end of the
    // output.
    lseek(fdOut, 0, SEEK_SET);
    lseek(fdErr, 0, SEEK_SET);
    result.strOut = ReadAll(fdOut);
    result.strErr = ReadAll(fdErr);
    close(fdOut);
    close(fdErr);
    return result;
}

std::string BuiltProgram(const std::string& strRelativePath) {
    const char* pszDir = std::getenv("MIRELO_BUILD_DIR");
    if (pszDir == nullptr) {
        throw std::runtime_error("MIRELO_BUILD_DIR is not set; run the tests through ctest");
    }
    return std::string(pszDir) + "/" + strRelativePath;
}

} // namespace mirelo::test
