#include "cards/fast/pages.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <utility>

namespace mnemora {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer checks every access only to memory it handed out itself.
constexpr bool kMapPages = false;
#else
constexpr bool kMapPages = true;
#endif

std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

bool Mapped(std::size_t size) { return kMapPages && size >= kHugePage; }

// Freed blocks kept mapped for the next allocation: a set opened again, saved
// again or encoded again then finds its memory already backed, and the first
// touch of every page, which costs microseconds here, is paid once.
// Nothing in it needs destroying, so blocks freed while the program ends are
// still taken care of.
class BlockCache {
 public:
  // The smallest kept block of at least `length` bytes, cut to that, or nullptr.
  void* Take(std::size_t length) {
    std::lock_guard lock(mutex_);
    std::size_t best = count_;
    for (std::size_t i = 0; i < count_; ++i) {
      if (blocks_[i].length >= length &&
          (best == count_ || blocks_[i].length < blocks_[best].length)) {
        best = i;
      }
    }
    if (best == count_) return nullptr;
    const Block block = blocks_[best];
    blocks_[best] = blocks_[--count_];
    kept_ -= block.length;
    if (block.length > length) {
      ::munmap(static_cast<char*>(block.start) + length, block.length - length);
    }
    return block.start;
  }

  std::size_t Kept() {
    std::lock_guard lock(mutex_);
    return kept_;
  }

  // Unmaps every kept block; the unmapping happens outside the lock.
  void Release() {
    std::array<Block, kLimit / kHugePage> blocks;
    std::size_t count = 0;
    {
      std::lock_guard lock(mutex_);
      blocks = blocks_;
      count = std::exchange(count_, 0);
      kept_ = 0;
    }
    for (std::size_t i = 0; i < count; ++i) ::munmap(blocks[i].start, blocks[i].length);
  }

  // Keeps the block unless that would keep too much. Its memory stays the
  // program's until the system needs it elsewhere or Release gives it back.
  bool Keep(void* start, std::size_t length) {
    std::lock_guard lock(mutex_);
    if (count_ == blocks_.size() || kept_ + length > kLimit) return false;
    ::madvise(start, length, MADV_FREE);
    blocks_[count_++] = {start, length};
    kept_ += length;
    return true;
  }

 private:
  // Address space, of which only the touched part is memory.
  static constexpr std::size_t kLimit = std::size_t{512} << 20;
  struct Block {
    void* start;
    std::size_t length;
  };
  std::mutex mutex_;
  std::array<Block, kLimit / kHugePage> blocks_{};
  std::size_t count_ = 0;
  std::size_t kept_ = 0;
};

constinit BlockCache cache;

}  // namespace

void* AllocatePages(std::size_t size) {
  if (!Mapped(size)) return ::operator new(size);
  // Map one huge page more than needed and cut it back to an aligned block:
  // only aligned ranges can be backed by huge pages.
  const std::size_t length = RoundUp(size, kHugePage);
  if (void* kept = cache.Take(length)) return kept;
  void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::size_t tail = start + kHugePage - aligned;
  if (tail > 0) ::munmap(reinterpret_cast<char*>(aligned + length), tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Only a hint: without huge pages the block works the same, only slower.
  ::madvise(block, length, MADV_HUGEPAGE);
  return block;
}

// The string's block comes from malloc, which maps a block this large on its
// own; only the part of it that huge pages can back is marked.
std::string CopyOfBytes(std::string_view bytes) {
  std::string copy;
  copy.reserve(bytes.size());
  if (Mapped(bytes.size() / 2)) {
    const auto start = reinterpret_cast<std::uintptr_t>(copy.data());
    const std::uintptr_t first = RoundUp(start, kHugePage);
    const std::uintptr_t end = (start + copy.capacity()) / kHugePage * kHugePage;
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
  copy.append(bytes);
  return copy;
}

std::size_t KeptPageBytes() noexcept { return cache.Kept(); }

void ReleaseKeptPages() noexcept { cache.Release(); }

void FreePages(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (!Mapped(size)) {
    ::operator delete(block);
    return;
  }
  const std::size_t length = RoundUp(size, kHugePage);
  if (!cache.Keep(block, length)) ::munmap(block, length);
}

}  // namespace mnemora
