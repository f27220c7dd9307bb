// What the editor settles before and just after Qt's application object exists: whether a
// display can be reached at all (Qt would abort otherwise), a private runtime folder for Qt when
// the session gives none, and Qt's own texts (standard dialogs and buttons) in Japanese.
#pragma once

namespace mirelo {

// False when the platform Qt will choose needs a display that cannot be reached. Reads the
// "-platform" argument and QT_QPA_PLATFORM as Qt does; platforms without a display pass.
// An X server reached stays connected until ReleaseDisplayCheck, to be called once the
// application object exists: an X server left without clients (no window manager, nothing
// else running) resets itself, and Qt's connection would wait for that reset, or be refused
// when it comes at its start. A refused connection is tried again twice, 20 ms apart.
bool CanReachDisplay(int argc, char** argv);
void ReleaseDisplayCheck();

// Without XDG_RUNTIME_DIR, points it at the user's private fallback folder, so that Qt
// neither warns nor falls back to a folder under /tmp.
void ProvideRuntimeDir();

// False on a platform without a display (offscreen, minimal), where a window shown waits for
// an answer that nobody can give. Needs the application object.
bool HasUserToAnswer();

// Loads Qt's Japanese translation into the running application; false when it is not
// installed (Qt's texts then stay English).
bool InstallQtTranslation();

} // namespace mirelo
