/*
 * Runs a child process directly through posix_spawnp and reaps it with waitpid. A positive m_pid
 * marks a child still to be reaped, and Stop, Wait and the destructor all depend on it.
 */
#include "support/Background.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace mirelo::test {

CBackground::CBackground(const std::string& strProgram, const std::vector<std::string>& aArgs) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strProgram.c_str()));
    for (const std::string& a : aArgs) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, strProgram.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
        m_pid = pid;
    }
}

CBackground::~CBackground() {
    if (m_pid > 0) {
        Stop(SIGKILL);
    }
}

int CBackground::Stop(int nSignal) {
    if (m_pid <= 0) {
        return -1;
    }
    kill(m_pid, nSignal);
    return Wait();
}

int CBackground::Wait() {
    if (m_pid <= 0) {
        return -1;
    }
    int nStatus = 0;
    pid_t pid = m_pid;
    // Cleared before waiting, so a second Wait or Stop returns -1 and the destructor cannot signal
    // a pid that was already reaped.
    m_pid = -1;
    // Death by a signal is not a normal exit, so a child killed by SIGKILL gives -1.
    if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus)) {
        return -1;
    }
    return WEXITSTATUS(nStatus);
}

} // namespace mirelo::test
