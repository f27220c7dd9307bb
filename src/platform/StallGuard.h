// A bound on a run that nobody may be there to end: a print from the command line. Once made,
// the guard ends the program when the run makes no progress for its limit: the text goes to
// standard error and the program exits with status 1, whatever call it is waiting in (a print
// system that does not answer holds a call for minutes). Progress restarts the time; Hold stops
// it until the next Progress, for a wait that a user ends (a message box on a display).
//
// Rules of use: one guard for the run, made before its first wait; Progress and Hold may be
// called from the thread that runs the job. CHeldMessageBox shows another message box with
// the guard held, and writes each of its texts to standard error too ("mirelo: TEXT"), so that
// a run from a terminal or a script says why it ended even when the box was answered.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/MessageBox.h"

namespace mirelo {

class CStallGuard {
public:
    CStallGuard(std::chrono::seconds limit, std::string strText);
    ~CStallGuard();
    CStallGuard(const CStallGuard&) = delete;
    CStallGuard& operator=(const CStallGuard&) = delete;

    void Progress();
    void Hold();

private:
    void Watch();

    const std::chrono::seconds m_limit;
    const std::string m_strText;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_bHeld = false;
    bool m_bEnding = false;
    std::thread m_thread;
};

class CHeldMessageBox : public CMessageBox {
public:
    CHeldMessageBox(CMessageBox& box, CStallGuard& guard) : m_box(box), m_guard(guard) {}
    void Show(const std::string& strText, EIcon eIcon) override;
    EAnswer AskYesNoCancel(const std::string& strText) override;
    bool AskYesNo(const std::string& strText) override;

private:
    CMessageBox& m_box;
    CStallGuard& m_guard;
};

} // namespace mirelo
