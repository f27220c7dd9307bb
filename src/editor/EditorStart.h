// The editor's first steps, before Qt's application object is built: --help and --version are
// answered on standard output, and without a reachable display the editor says so and ends
// with status 2 instead of letting Qt abort.
#pragma once

namespace mirelo {

// True when the editor is to go on; otherwise the program ends with nExitCode.
bool PrepareEditorStart(int argc, char** argv, int& nExitCode);

} // namespace mirelo
