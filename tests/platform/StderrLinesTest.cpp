// The prefix on the lines others write to the standard error.

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/StderrLines.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

// Runs the body in a child whose standard error is a file; what the file holds in the end.
std::string StderrOf(void (*pfnBody)()) {
    test::CTempDir dir;
    const std::string strPath = dir.File("stderr");
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) {
            _exit(3);
        }
        close(fd);
        pfnBody();
        _exit(0);
    }
    int nStatus = -1;
    EXPECT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    test::Bytes bytes = test::ReadFile(strPath);
    return std::string(bytes.begin(), bytes.end());
}

TEST(StderrLines, LinesOfOthersGetThePrefixInTheirOrder) {
    const std::string strErr = StderrOf([] {
        {
            CStderrLines lines("tool: ", {"tool", "usage: tool"});
            std::fprintf(stderr, "tool play: its own line\n");
            std::fprintf(stderr, "Expression 'x' failed in 'a.c', line: 1\n");
            // A line written in parts, from another thread, as a library's thread would.
            std::thread([] {
                std::fputs("second ", stderr);
                std::fputs("part\n", stderr);
            }).join();
            std::fprintf(stderr, "usage: tool play IN\n");
            std::fprintf(stderr, "toolbox\n\nlast without its end");
        }
        std::fprintf(stderr, "after: as it is\n");
    });
    EXPECT_EQ(strErr, "tool play: its own line\n"
                      "tool: Expression 'x' failed in 'a.c', line: 1\n"
                      "tool: second part\n"
                      "usage: tool play IN\n"
                      "toolbox\n"
                      "tool: \n"
                      "tool: last without its end\n"
                      "after: as it is\n");
}

} // namespace
} // namespace mirelo
