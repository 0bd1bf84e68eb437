#pragma once

#include <cstddef>

namespace mnemora::testing {

// While one lives, every allocation through operator new of at least `bytes`
// fails with std::bad_alloc, as it does where the system has no room left
// for a block that large; smaller ones go on as before. A test program that
// uses it links refused_allocations.cpp, which puts its operator new in place
// of the library's.
class RefusedAllocations {
 public:
  explicit RefusedAllocations(std::size_t bytes);
  ~RefusedAllocations();
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;

  // How many allocations were refused since it began.
  int Refused() const;
};

}  // namespace mnemora::testing
