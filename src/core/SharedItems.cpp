#include "core/SharedItems.h"

#include <atomic>
#include <exception>
#include <limits>
#include <mutex>

namespace braidwell {

void DoSharedItems(std::size_t count, WorkerThread* second,
                   const std::function<void(std::size_t item, std::size_t worker)>& do_item) {
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::atomic<std::size_t> next_item = 0;
  std::atomic<std::size_t> first_failed = kNone;
  std::mutex failure_mutex;
  std::exception_ptr failure;
  const auto take_items = [&](std::size_t worker, const std::function<void()>& look) {
    for (std::size_t item = next_item++; item < count && item < first_failed; item = next_item++) {
      look();
      try {
        do_item(item, worker);
      } catch (...) {
        std::lock_guard lock(failure_mutex);
        if (item < first_failed) {
          first_failed = item;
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
