#include "tests/support/refused_allocations.h"

#include <cstdint>
#include <cstdlib>
#include <new>

// Every form of operator new and delete that allocates plain blocks is
// replaced, so that no block goes out through one and back through another.
// (Under AddressSanitizer the blocks are still its own, by way of malloc.)
namespace {

// The program's windows run on one thread, and so do the tests.
std::size_t refused_from = SIZE_MAX;
int refused = 0;

void* Allocate(std::size_t size) {
  if (size >= refused_from) {
    ++refused;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace mnemora::testing {

RefusedAllocations::RefusedAllocations(std::size_t bytes) {
  refused_from = bytes;
  refused = 0;
}

RefusedAllocations::~RefusedAllocations() { refused_from = SIZE_MAX; }

int RefusedAllocations::Refused() const { return refused; }

}  // namespace mnemora::testing
