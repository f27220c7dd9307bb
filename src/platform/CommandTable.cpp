/*
 * Maps command identifiers to handlers; Execute asks Query first, so a command runs only in a
 * state that Query reports as enabled.
 */
#include "platform/CommandTable.h"

namespace mirelo {

void CCommandTable::Add(int nID, CHandler handler, CUpdateHandler update) {
    m_entries[nID] = CEntry{std::move(handler), std::move(update)};
}

bool CCommandTable::Has(int nID) const {
    return m_entries.count(nID) != 0;
}

bool CCommandTable::Execute(int nID) {
    auto it = m_entries.find(nID);
    if (it == m_entries.end() || !Query(nID).IsEnabled()) {
        return false;
    }
    // The handler may replace the table's entries; run a copy.
    CHandler handler = it->second.handler;
    handler();
    return true;
}

CCmdUI CCommandTable::Query(int nID) const {
    CCmdUI ui;
    auto it = m_entries.find(nID);
    // An entry with an empty handler counts as unserved here, although Has still finds it.
    if (it == m_entries.end() || !it->second.handler) {
        ui.Enable(false);
        return ui;
    }
    if (it->second.update) {
        it->second.update(ui);
    }
    // Asked last, so a refusal overrides the update handler's Enable but keeps its check mark.
    if (m_gate && !m_gate(nID)) {
        ui.Enable(false);
    }
    return ui;
}

} // namespace mirelo
