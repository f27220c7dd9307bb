// Running a function or a program in a child process: for failures that root cannot meet in
// its own process (permissions, a second process holding a lock), and for the tools' tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mirelo::test {

// Runs fn in a forked child, as the unprivileged user 65534 when bDropRoot and the tests run as
// root; returns the child's exit status (fn's result), or -1 when it did not exit normally.
int RunInChild(const std::function<int()>& fn, bool bDropRoot);
// Runs fn in a forked child that is killed when it has not ended after uSeconds (-1 then), so
// that a call that hangs fails its test instead of holding it.
int RunInChildWithin(const std::function<int()>& fn, unsigned uSeconds);

struct CRunResult {
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
};

// Runs a program with arguments, without a shell, and collects its output and exit status;
// aExtraEnv adds variables to the inherited ones, replacing those of the same names.
CRunResult RunProgram(const std::string& strProgram, const std::vector<std::string>& aArgs,
                      const std::vector<std::string>& aExtraEnv = {});

// The path of a program built by this build (MIRELO_BUILD_DIR/relative path).
std::string BuiltProgram(const std::string& strRelativePath);

} // namespace mirelo::test
