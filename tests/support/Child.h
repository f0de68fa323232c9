// Real deaths, for tests of what outlives the process.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace Support {

// Ends this process at once: no destructor runs. A child that has failed an expectation exits instead, which
// fails the parent's test.
[[noreturn]] inline void killSelf() {
  if (!testing::Test::HasFailure()) raise(SIGKILL);
  _exit(1);
}

// Runs `life` in a child process, which must end it with killSelf() while its objects are still alive.
inline void runUntilKilled(const std::function<void()>& life) {
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    [&]() noexcept { life(); }();  // an exception must not carry the child on into the test
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with status " << status;
}

}  // namespace Support
