#pragma once

#include <cstddef>

namespace mnemora {

// Memory for small records of one size that come in their millions: they are
// carved one after another from huge-page blocks, and a block goes back to the
// system once every record in it is freed. Any thread may allocate and free.
// Records are aligned to kRecordAlign bytes.
inline constexpr std::size_t kRecordAlign = 8;
void* AllocateRecord(std::size_t size);
void FreeRecord(void* record, std::size_t size) noexcept;

}  // namespace mnemora
