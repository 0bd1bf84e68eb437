#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace mnemora {

// Large blocks of memory for many texts or records at once. Blocks from
// kHugePage bytes up are aligned to it and asked to be backed by transparent
// huge pages: on a virtual machine the first touch of every 4 KiB page costs
// microseconds, and a million cards would touch tens of thousands of them.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Throws std::bad_alloc. Blocks of kHugePage bytes and more are aligned to kHugePage.
void* AllocatePages(std::size_t size);
// `size` is the size the block was allocated with. Large blocks are kept for
// the next allocation, until ReleaseKeptPages.
void FreePages(void* block, std::size_t size) noexcept;
// The bytes of freed blocks kept for the next allocation: memory the program
// still holds although no set uses it.
std::size_t KeptPageBytes() noexcept;
// Gives the kept blocks back to the system. Worth it once no set is about to
// be opened again: a window that held one has gone.
void ReleaseKeptPages() noexcept;
// One block, freed with its owner.
class PageBlock {
 public:
  PageBlock() = default;
  explicit PageBlock(std::size_t size)
      : data_(static_cast<char*>(AllocatePages(size))), size_(size) {}
  ~PageBlock() { Reset(); }
  PageBlock(PageBlock&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  PageBlock& operator=(PageBlock&& other) noexcept {
    if (this != &other) {
      Reset();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Reset() {
    if (data_ != nullptr) FreePages(data_, size_);
    data_ = nullptr;
    size_ = 0;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// A copy of the bytes in a string of its own. A large one asks for its memory
// to be backed by huge pages before the copy first touches it: a card of a
// gigabyte copied into 4 KiB pages took three seconds here, nearly all of it
// in the first touch of each page.
std::string CopyOfBytes(std::string_view bytes);

// For containers that grow to millions of entries (the lines of a set).
template <class T>
struct PageAllocator {
  using value_type = T;
  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocatePages(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreePages(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PageAllocator<U>&) const {
    return true;
  }
};

}  // namespace mnemora
