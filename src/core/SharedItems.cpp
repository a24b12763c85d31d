#include "core/SharedItems.h"

#include <exception>
#include <limits>
#include <mutex>
#include <optional>

namespace braidwell {

void DoSharedItems(std::size_t count, WorkerThread* second,
                   const std::function<void(std::size_t item, std::size_t worker)>& do_item) {
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::mutex mutex;
  std::size_t front = 0;     // the first item not taken
  std::size_t back = count;  // one past the last item not taken
  std::size_t first_failed = kNone;
  std::exception_ptr failure;
  const auto next_item = [&](std::size_t worker) -> std::optional<std::size_t> {
    std::lock_guard lock(mutex);
    if (front == back) return std::nullopt;
    // Past a failure nothing is begun. Every item the back has left lies past
    // a failure of the front; after one of its own, the front does the rest.
    if (worker == 0) return front > first_failed ? std::nullopt : std::optional(front++);
    return first_failed != kNone ? std::nullopt : std::optional(--back);
  };
  const auto take_items = [&](std::size_t worker, const std::function<void()>& look) {
    while (const std::optional<std::size_t> item = next_item(worker)) {
      look();
      try {
        do_item(*item, worker);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (*item < first_failed) {
          first_failed = *item;
          failure = std::current_exception();
        }
      }
    }
  };
  const std::function<void()> no_look = [] {};
  if (second != nullptr) {
    second->Start([&](const std::function<void()>& look) { take_items(1, look); });
  }
  take_items(0, no_look);
  if (second != nullptr) second->Finish(no_look);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace braidwell
