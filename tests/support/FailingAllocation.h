// A fake of the allocator, for the tests of what a window does when memory
// runs out: while a FailLargeAllocations lives, every operator new of at
// least its size throws std::bad_alloc. Link FailingAllocation.cpp into the
// test program itself: it replaces the program's operator new and delete.
#pragma once

#include <cstddef>

namespace braidwell::testing {

class FailLargeAllocations {
 public:
  explicit FailLargeAllocations(std::size_t bytes);
  ~FailLargeAllocations();
  FailLargeAllocations(const FailLargeAllocations&) = delete;
  FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;

  // How many allocations failed while it lived.
  [[nodiscard]] int Failures() const noexcept;
};

}  // namespace braidwell::testing
