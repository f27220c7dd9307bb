// The stall guard in a child process of its own, since it ends the program it guards.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/StallGuard.h"
#include "support/Subprocess.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;

TEST(StallGuard, EndsARunWithoutProgressWithStatus1) {
    // The child would return 0 if the guard let it wait.
    EXPECT_EQ(test::RunInChildWithin(
                  [] {
                      CStallGuard guard(1s, "stalled\n");
                      std::this_thread::sleep_for(60s);
                      return 0;
                  },
                  30),
              1);
}

TEST(StallGuard, ProgressAndHoldKeepTheRunGoing) {
    EXPECT_EQ(test::RunInChildWithin(
                  [] {
                      CStallGuard guard(3s, "stalled\n");
                      // Each step is a tenth of the limit; the held wait is twice it.
                      for (int i = 0; i < 10; ++i) {
                          std::this_thread::sleep_for(300ms);
                          guard.Progress();
                      }
                      guard.Hold();
                      std::this_thread::sleep_for(6s);
                      guard.Progress();
                      return 0;
                  },
                  30),
              0);
}

} // namespace
} // namespace mirelo
