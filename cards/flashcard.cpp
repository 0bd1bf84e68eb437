#include "cards/flashcard.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

#include "cards/fast/recordpool.h"
#include "cards/fast/textarena.h"

namespace mnemora {

static_assert(alignof(FlashCard) <= kRecordAlign);

void* FlashCard::operator new(std::size_t size) { return AllocateRecord(size); }

void FlashCard::operator delete(void* record, std::size_t size) noexcept {
  FreeRecord(record, size);
}

namespace {

FlashCard SplitAt(std::string_view line, std::size_t mark) {
  if (mark == std::string_view::npos) {
    // Without a mark the whole line is the front, and the back is what follows
    // the first three bytes, as if a mark stood at the very start.
    return FlashCard(line, line.size() > 3 ? line.substr(3) : std::string_view());
  }
  const std::size_t back_start = mark + kCardMark.size() + 1;
  return FlashCard(line.substr(0, mark),
                   back_start < line.size() ? line.substr(back_start) : std::string_view());
}

// The first mark in a line that a LineList stores, which may be read a
// vector's width past its end.
std::size_t FindStoredMark(std::string_view line) {
#if defined(__SSE2__)
  static_assert(TextArena::kSlack >= 18);
  const char* p = line.data();
  for (std::size_t at = 0; at < line.size(); at += 16) {
    const auto load = [&](std::size_t offset) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + offset));
    };
    const __m128i marks = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load(0), _mm_set1_epi8('-')),
                                                      _mm_cmpeq_epi8(load(1), _mm_set1_epi8('='))),
                                        _mm_cmpeq_epi8(load(2), _mm_set1_epi8('-')));
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(marks));
    if (found != 0) {
      const std::size_t mark = at + static_cast<std::size_t>(__builtin_ctz(found));
      return mark + kCardMark.size() <= line.size() ? mark : std::string_view::npos;
    }
  }
  return std::string_view::npos;
#else
  return line.find(kCardMark);
#endif
}

}  // namespace

FlashCard ParseCardLine(std::string_view line) { return SplitAt(line, line.find(kCardMark)); }

std::unique_ptr<FlashCard> RecordOfStoredLine(std::string_view line) {
  return std::make_unique<FlashCard>(SplitAt(line, FindStoredMark(line)));
}

int AttachCards(LineList& list) {
  if (list.records_promised_) return 0;
  const auto count = static_cast<int>(
      list.objects_.empty() ? list.lines_.size()
                            : std::count(list.objects_.begin(), list.objects_.end(), nullptr));
  list.records_promised_ = count > 0;
  return count;
}

FlashCard* CardAt(const LineList& list, int i) { return list.Object(i); }

int FreeCards(LineList& list) {
  int count = 0;
  if (list.records_promised_) {
    count = static_cast<int>(list.objects_.empty()
                                 ? list.lines_.size()
                                 : std::count(list.objects_.begin(), list.objects_.end(), nullptr));
    list.records_promised_ = false;
  }
  for (std::unique_ptr<FlashCard>& record : list.objects_) {
    if (!record) continue;
    record.reset();
    --list.records_;
    ++count;
  }
  return count;
}

}  // namespace mnemora
