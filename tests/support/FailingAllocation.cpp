// The program's operator new and delete, which fail large allocations on request.
#include "support/FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace braidwell::testing {
namespace {

// The allocator is the one thing of a program that has to be global: what
// replaces it cannot be handed anything.
std::atomic<std::size_t> failing_from{std::numeric_limits<std::size_t>::max()};
std::atomic<int> failures{0};

}  // namespace

FailLargeAllocations::FailLargeAllocations(std::size_t bytes) {
  failures = 0;
  failing_from = bytes;
}

FailLargeAllocations::~FailLargeAllocations() {
  failing_from = std::numeric_limits<std::size_t>::max();
}

int FailLargeAllocations::Failures() const noexcept { return failures; }

}  // namespace braidwell::testing

// Every form of new and delete that takes plain memory is replaced, so that
// no block is taken by one allocator and given back to another (which
// AddressSanitizer, whose allocator stands behind the forms left out, reports).
void* operator new(std::size_t bytes) {
  if (bytes >= braidwell::testing::failing_from) {
    ++braidwell::testing::failures;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) return memory;
  throw std::bad_alloc();
}

void* operator new[](std::size_t bytes) { return operator new(bytes); }

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return operator new(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return operator new(bytes, std::nothrow);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*bytes*/) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*bytes*/) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
