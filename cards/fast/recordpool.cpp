#include "cards/fast/recordpool.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "cards/fast/pages.h"

namespace mnemora {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer finds leaks and stale records only in memory it handed
// out itself.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Records no larger than this share blocks; larger ones are allocated singly.
constexpr std::size_t kLargestRecord = 256;

// The start of every block. A block counts every slot it has as taken from the
// start, plus one for the thread that fills it, so that handing out a slot
// needs no atomic operation: freeing gives one back, and retiring the block
// gives back the slots it never handed out and the filler's own.
struct alignas(64) BlockHead {
  std::atomic<std::size_t> taken;
};

BlockHead* HeadOf(void* record) {
  return reinterpret_cast<BlockHead*>(reinterpret_cast<std::uintptr_t>(record) & ~(kHugePage - 1));
}

void GiveBack(BlockHead* head, std::size_t count) {
  if (head->taken.fetch_sub(count, std::memory_order_acq_rel) == count) {
    head->~BlockHead();
    FreePages(head, kHugePage);
  }
}

// The block a thread is filling; a record of another size starts a new one.
class Filling {
 public:
  Filling() = default;
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;
  ~Filling() { Retire(); }

  void* Take(std::size_t size) {
    if (size_ != size || next_ == end_) Start(size);
    void* record = next_;
    next_ += size_;
    return record;
  }

 private:
  void Start(std::size_t size) {
    Retire();
    void* block = AllocatePages(kHugePage);
    size_ = size;
    next_ = static_cast<char*>(block) + sizeof(BlockHead);
    const std::size_t slots = (kHugePage - sizeof(BlockHead)) / size_;
    end_ = next_ + slots * size_;
    head_ = new (block) BlockHead{slots + 1};
  }

  void Retire() {
    if (head_ == nullptr) return;
    GiveBack(head_, static_cast<std::size_t>(end_ - next_) / size_ + 1);
    head_ = nullptr;
  }

  BlockHead* head_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t size_ = 0;
};

std::size_t SlotSize(std::size_t size) {
  return (size + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
}

}  // namespace

void* AllocateRecord(std::size_t size) {
  if (!kPooled || size > kLargestRecord) return ::operator new(size);
  thread_local Filling filling;
  return filling.Take(SlotSize(size));
}

void FreeRecord(void* record, std::size_t size) noexcept {
  if (record == nullptr) return;
  if (!kPooled || size > kLargestRecord) {
    ::operator delete(record);
    return;
  }
  GiveBack(HeadOf(record), 1);
}

}  // namespace mnemora
