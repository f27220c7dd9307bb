// The desktop registration on freedesktop.org desktops: a desktop entry named by the
// application id ("io.github.mirelo.Mirelo.desktop", see DesktopEntryTemplate.h) in
// the user's applications folder ($XDG_DATA_HOME/applications, by default
// ~/.local/share/applications), written only when no entry of that name is installed for the
// user or the system ($XDG_DATA_HOME and $XDG_DATA_DIRS). The entry is the installed one with
// the running program's absolute path in Exec and a mark saying that Mirelo wrote it; it names
// the WAV types the program opens but never touches the defaults (mimeapps.list), so no
// program becomes the default for WAV files. Its icon goes into the user's icon theme
// ($XDG_DATA_HOME/icons/hicolor/scalable/apps/mirelo.svg) unless one of that name is there.
// After a change the desktop's database is refreshed when update-desktop-database is installed.
//
// Unregister removes that entry only when it carries the mark (one installed by a package or
// written by the user stays), the icon when it is the one written, and the settings file.
// An entry earlier versions wrote as "mirelo.desktop" is removed the same way, by Unregister
// and by the next registration.
#pragma once

#include <string>

#include "platform/DesktopRegistry.h"

namespace mirelo {

class CXdgDesktopRegistry : public CDesktopRegistry {
public:
    // strProgram: the editor's absolute path; strSettingsFile: the settings file to remove.
    CXdgDesktopRegistry(std::string strProgram, std::string strSettingsFile);

    bool RegisterDocumentType() override;
    bool Unregister() override;

    // The user's entry: <data home>/applications/<application id>.desktop.
    static std::string UserEntryPath();
    // An installed entry of Mirelo for the user or the system; empty when there is none.
    static std::string FindInstalledEntry();
    // The entry's text for the program at strProgram; false when the path cannot be written
    // in an entry (not absolute, or holding a control character).
    static bool MakeEntry(const std::string& strProgram, std::string& strEntry);
    // The running program's absolute path.
    static std::string RunningProgram();

    static constexpr const char* kMarkLine = "X-Mirelo-Registered-At-Start=true";

private:
    std::string m_strProgram;
    std::string m_strSettingsFile;
};

} // namespace mirelo
