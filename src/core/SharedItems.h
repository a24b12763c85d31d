// Work cut into numbered items that two threads share: this thread takes them
// from the front and the second from the back, each the next that neither
// has taken, so both stay busy to the end however long each item takes, and
// the two work far apart (items next to each other tend to share a file,
// which one thread at a time may write).
#pragma once

#include <cstddef>
#include <functional>

#include "core/WorkerThread.h"

namespace braidwell {

// Does items 0 to `count` - 1, each once, on this thread and on `second` when
// one is given. When one fails, no item after it is begun, the items before
// it are still done, and then the failure of the first failed item is thrown:
// the one a single thread would have met. `worker` is 0 on this thread and 1
// on `second`, for what each keeps of its own, such as a buffer.
void DoSharedItems(std::size_t count, WorkerThread* second,
                   const std::function<void(std::size_t item, std::size_t worker)>& do_item);

}  // namespace braidwell
