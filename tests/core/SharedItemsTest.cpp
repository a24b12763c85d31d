// Items shared by two threads: each is done once, and a failure is reported
// as one thread doing them in order would report it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/SharedItems.h"

namespace braidwell {
namespace {

struct SharedRun {
  std::vector<int> done;       // per item, how many times it was done
  std::string thrown;          // the failure's text, empty for none
  bool second_worker = false;  // an item was done as worker 1
};

SharedRun DoItems(std::size_t count, const std::set<std::size_t>& failing, WorkerThread* second) {
  SharedRun run;
  std::vector<std::atomic<int>> done(count);
  std::atomic<bool> second_worker = false;
  try {
    DoSharedItems(count, second, [&](std::size_t item, std::size_t worker) {
      ++done[item];
      if (worker == 1) second_worker = true;
      // Long enough that the other worker comes in between.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      if (failing.contains(item)) throw std::runtime_error("item " + std::to_string(item));
    });
  } catch (const std::runtime_error& failure) {
    run.thrown = failure.what();
  }
  for (auto& times : done) run.done.push_back(times);
  run.second_worker = second_worker;
  return run;
}

TEST(SharedItems, EachItemOnceAndTheFirstFailureInOrder) {
  struct Case {
    std::size_t count;
    std::set<std::size_t> failing;
  };
  const Case cases[] = {
      {0, {}}, {1, {}}, {200, {}}, {200, {0}}, {200, {100}}, {200, {199}}, {200, {60, 150}},
  };
  for (const bool two_threads : {false, true}) {
    std::optional<WorkerThread> second;
    if (two_threads) second.emplace();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.failing.size()) +
                   " failing, " + (two_threads ? "two threads" : "one thread"));
      const SharedRun run = DoItems(c.count, c.failing, second ? &*second : nullptr);
      EXPECT_TRUE(two_threads || !run.second_worker);
      const std::size_t first_failing = c.failing.empty() ? c.count : *c.failing.begin();
      EXPECT_EQ(run.thrown, c.failing.empty() ? "" : "item " + std::to_string(first_failing));
      for (std::size_t item = 0; item < c.count; ++item) {
        if (item <= first_failing) {
          EXPECT_EQ(run.done[item], 1) << "item " << item;
        } else {
          // Past a failure an item may have been under way on the other
          // thread, never begun twice; one thread begins none.
          EXPECT_LE(run.done[item], two_threads ? 1 : 0) << "item " << item;
        }
      }
    }
  }
}

}  // namespace
}  // namespace braidwell
