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
    const std::size_t item = worker == 0 ? front++ : --back;
    // Past a failure nothing is begun; the back's items all lie past it.
    if (item > first_failed || (worker == 1 && first_failed != kNone)) return std::nullopt;
    return item;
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
