// A worker thread's end, met over and over: the thread is told to stop while
// it waits for a job, the wait every mux's copy helpers end in.
#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/WorkerThread.h"

namespace braidwell {
namespace {

// Enough ends that a stop request racing the thread's own wake-up is met:
// with libstdc++'s own semaphore, one run in four hung under Wine, eight runs
// at once; few enough to take a few seconds there.
constexpr int kRounds = 400;

TEST(WorkerThread, EndsWhileWaitingForAJobTimeAfterTime) {
  struct Case {
    const char* name;
    int jobs;         // jobs started and finished before the thread ends
    bool abandon;     // the last job is abandoned instead of finished
    bool last_fails;  // the last job throws
  };
  const Case cases[] = {
      {"never given a job", 0, false, false},
      {"ended after a finished job", 1, false, false},
      {"ended after three finished jobs", 3, false, false},
      {"ended after an abandoned job", 1, true, false},
      {"ended after a failed job", 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> ran = 0;
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
      WorkerThread worker;
      for (int job = 0; job < c.jobs; ++job) {
        const bool last = job + 1 == c.jobs;
        worker.Start([&ran, fail = last && c.last_fails](const std::function<void()>& look) {
          look();
          ++ran;
          if (fail) throw std::runtime_error("job failed");
        });
        if (last && c.abandon) {
          worker.Abandon();
        } else {
          try {
            worker.Finish([] {});
          } catch (const std::runtime_error& failure) {
            EXPECT_EQ(std::string(failure.what()), "job failed");
            ++failures;
          }
        }
      }
    }
    // An abandoned job may be stopped before it runs; the others all ran.
    const int finished = c.abandon ? c.jobs - 1 : c.jobs;
    EXPECT_GE(ran, kRounds * finished);
    EXPECT_LE(ran, kRounds * c.jobs);
    EXPECT_EQ(failures, c.last_fails ? kRounds : 0);
  }
}

#if defined(_WIN32) && defined(__GLIBCXX__) && defined(_GLIBCXX_HAVE_POSIX_SEMAPHORE)
// A stop callback's end waits on a std::binary_semaphore. Without futexes,
// libstdc++'s own semaphore can lose the wake-up of that wait and hang the
// thread's join; the build has it use the system's semaphore instead.
TEST(WorkerThread, StopsThroughTheSystemsSemaphore) {
  EXPECT_TRUE((std::is_same_v<std::__semaphore_impl, std::__platform_semaphore>))
      << "build with _GLIBCXX_USE_POSIX_SEMAPHORE=1 (CMakeLists.txt, if(MINGW))";
}
#endif

}  // namespace
}  // namespace braidwell
