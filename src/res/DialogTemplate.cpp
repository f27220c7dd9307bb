/*
 * Looks a template up by walking the whole list and comparing the number each template holds.
 */
#include "res/DialogTemplate.h"

#include "res/DialogTemplates.h"

namespace mirelo {

const CDialogTemplate* FindDialogTemplate(int nID) {
    for (const CDialogTemplate* pTemplate : AllDialogTemplates()) {
        if (pTemplate->nID == nID) {
            return pTemplate;
        }
    }
    return nullptr;
}

} // namespace mirelo
