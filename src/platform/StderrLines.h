// Puts a program's name before every line its libraries write to the standard error, so that a
// user reading it can tell whose line it is: the sound libraries print complaints of their own
// (PortAudio's "Expression ... failed" lines) with no way to ask them not to.
//
// While a CStderrLines lives, file descriptor 2 is a pipe that a thread of its own reads: each
// line that does not start with one of the kept starts gets the prefix, and goes on to the
// standard error the program was given. Sanitizer reports bypass the pipe, so that a report
// written just before an abort is never lost with it. The destructor puts the standard error
// back and writes what is left (a last line without its newline included); a line written as
// a signal ends the program may be lost. Make one at the start of main, before any thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace mirelo {

class CStderrLines {
public:
    CStderrLines(std::string strPrefix, std::vector<std::string> aKeptStarts);
    ~CStderrLines();
    CStderrLines(const CStderrLines&) = delete;
    CStderrLines& operator=(const CStderrLines&) = delete;

private:
    void Read();
    void WriteLine(const std::string& strLine);

    std::string m_strPrefix;
    std::vector<std::string> m_aKeptStarts;
    int m_fdOriginal = -1;
    int m_fdRead = -1;
    std::atomic<bool> m_bEnding{false};
    std::thread m_reader;
};

} // namespace mirelo
