// A program running beside a test (a recorder, a player), started without a shell and ended
// with a signal of the test's choosing.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace mirelo::test {

class CBackground {
public:
    // Starts the program found on PATH; IsRunning is false when it could not be started.
    CBackground(const std::string& strProgram, const std::vector<std::string>& aArgs);
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    bool IsRunning() const { return m_pid > 0; }
    // Sends the signal and waits for the end; the exit status, or -1.
    int Stop(int nSignal);
    // Waits for the end by itself; the exit status, or -1.
    int Wait();

private:
    pid_t m_pid = -1;
};

} // namespace mirelo::test
