// The informational command-line forms --help and --version, answered on standard output
// before any window or display is needed, and the editor's other messages on standard error
// at its start.
#pragma once

#include <string>
#include <vector>

namespace mirelo {

enum class EInfoOption { None, Help, Version };

// Only the first argument is looked at: "mirelo a.wav --help" opens two paths.
EInfoOption FindInfoOption(const std::vector<std::string>& aArgs);

// The text printed for the option, ending in a line feed.
std::string GetInfoText(EInfoOption eOption);

// Said on standard error when no graphical display can be reached.
std::string GetNoDisplayText();

// Said on standard error when the running editor could take no files from this start.
std::string GetEditorBusyText();

} // namespace mirelo
