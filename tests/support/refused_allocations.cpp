#include "tests/support/refused_allocations.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// The program's windows run on one thread, and so do the tests.
std::size_t refused_from = SIZE_MAX;
int refused = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (size >= refused_from) {
    ++refused;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace mnemora::testing {

RefusedAllocations::RefusedAllocations(std::size_t bytes) {
  refused_from = bytes;
  refused = 0;
}

RefusedAllocations::~RefusedAllocations() { refused_from = SIZE_MAX; }

int RefusedAllocations::Refused() const { return refused; }

}  // namespace mnemora::testing
