// Hands a command over to one of mirelo-cli's own programs, so that only that program loads the
// libraries it needs (the sound devices, the toolkit's printer) and the file commands start
// without them. The programs are in the helpers' folder found from mirelo-cli's own folder
// (../libexec/mirelo under a prefix); they are not on the PATH.
#pragma once

#include <string>
#include <vector>

namespace mirelo::cli {

// Replaces this process with strProgram from the helpers' folder, given args as its
// arguments. Returns only when it cannot be started, after saying so on stderr as
// "mirelo-cli <strCommand>: the <strWhat> <path> cannot be started"; the result is the
// failure exit status.
int RunProgramBeside(const std::string& strProgram, const std::vector<std::string>& aArgs,
                     const std::string& strCommand, const std::string& strWhat);

} // namespace mirelo::cli
