/*
 * Runs a watching thread that ends the process once a deadline passes without being moved. The
 * calling thread changes the deadline and two flags under one mutex and then wakes the watcher,
 * which rereads them before it waits again. The message box wrapper puts Hold and Progress around
 * each box, so the time a user takes to answer is not counted.
 */
#include "platform/StallGuard.h"

#include <cstdio>
#include <unistd.h>

namespace mirelo {

// The thread starts last because m_thread is declared last: Watch finds the mutex, the deadline
// and the flags already built.
CStallGuard::CStallGuard(std::chrono::seconds limit, std::string strText)
    : m_limit(limit), m_strText(std::move(strText)),
      m_deadline(std::chrono::steady_clock::now() + limit), m_thread([this] { Watch(); }) {}

CStallGuard::~CStallGuard() {
    {
        std::lock_guard lock(m_mutex);
        m_bEnding = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CStallGuard::Progress() {
    {
        std::lock_guard lock(m_mutex);
        m_bHeld = false;
        m_deadline = std::chrono::steady_clock::now() + m_limit;
    }
    m_changed.notify_all();
}

void CStallGuard::Hold() {
    {
        std::lock_guard lock(m_mutex);
        m_bHeld = true;
    }
    m_changed.notify_all();
}

void CStallGuard::Watch() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_bEnding) {
            return;
        }
        if (m_bHeld) {
            m_changed.wait(lock);
            continue;
        }
        // A timeout alone is not enough, since Progress may move the deadline as the wait returns.
        // With a limit of 60 s, a Progress at 59 s sets 119 s, and a timeout seen at 60 s fails
        // the last test.
        if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && !m_bHeld &&
            !m_bEnding && std::chrono::steady_clock::now() >= m_deadline) {
            // The waiting thread cannot be reached: the program ends here, as it would on a
            // signal, without running its destructors in the middle of that wait.
            ssize_t n = write(STDERR_FILENO, m_strText.data(), m_strText.size());
            (void)n;
            _exit(1);
        }
    }
}

void CHeldMessageBox::Show(const std::string& strText, EIcon eIcon) {
    std::fprintf(stderr, "mirelo: %s\n", strText.c_str());
    m_guard.Hold();
    m_box.Show(strText, eIcon);
    m_guard.Progress();
}

CMessageBox::EAnswer CHeldMessageBox::AskYesNoCancel(const std::string& strText) {
    std::fprintf(stderr, "mirelo: %s\n", strText.c_str());
    m_guard.Hold();
    EAnswer eAnswer = m_box.AskYesNoCancel(strText);
    m_guard.Progress();
    return eAnswer;
}

bool CHeldMessageBox::AskYesNo(const std::string& strText) {
    std::fprintf(stderr, "mirelo: %s\n", strText.c_str());
    m_guard.Hold();
    const bool bYes = m_box.AskYesNo(strText);
    m_guard.Progress();
    return bYes;
}

} // namespace mirelo
