// The document type's registration with the desktop: done at every start, undone by
// /Unregister.
#pragma once

namespace mirelo {

class CDesktopRegistry {
public:
    virtual ~CDesktopRegistry() = default;
    // Makes the program and its document type known to the desktop when they are not yet;
    // never makes it the default program of any type. False when it could not be done.
    virtual bool RegisterDocumentType() = 0;
    // Removes what RegisterDocumentType wrote and the settings file; true when every removal
    // succeeded (what was never there needs no removal).
    virtual bool Unregister() = 0;
};

} // namespace mirelo
