// Command routing: command identifiers (menu entries, toolbar buttons, accelerators) to their
// handlers and update handlers. Any part of the program registers its commands here; the window
// runs a command through Execute and asks for each entry's state through Query whenever the
// event loop is about to wait and before a menu opens. A command that nothing serves is
// disabled; one with a handler and no update handler is enabled.
#pragma once

#include <functional>
#include <map>

namespace mirelo {

class CCmdUI {
public:
    void Enable(bool bOn = true) { m_bEnabled = bOn; }
    void SetCheck(bool bCheck = true) { m_bChecked = bCheck; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsChecked() const { return m_bChecked; }

private:
    bool m_bEnabled = true;
    bool m_bChecked = false;
};

class CCommandTable {
public:
    using CHandler = std::function<void()>;
    using CUpdateHandler = std::function<void(CCmdUI&)>;

    // A later registration of the same identifier replaces the earlier one.
    void Add(int nID, CHandler handler, CUpdateHandler update = {});
    bool Has(int nID) const;
    // Runs the handler when the command is served and enabled; false otherwise.
    bool Execute(int nID);
    CCmdUI Query(int nID) const;
    // A command the gate refuses is disabled, whatever its update handler says.
    void SetGate(std::function<bool(int nID)> gate) { m_gate = std::move(gate); }

private:
    struct CEntry {
        CHandler handler;
        CUpdateHandler update;
    };
    std::map<int, CEntry> m_entries;
    std::function<bool(int)> m_gate;
};

} // namespace mirelo
