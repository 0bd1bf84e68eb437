#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/fast/pages.h"
#include "cards/fast/textarena.h"

namespace mnemora {

class FlashCard;

// An ordered list of byte texts, each of which may carry one FlashCard. The
// records are owned here, so nothing leaks whichever way the list goes away;
// FreeCards still destroys them on request and reports how many it freed.
//
// A set of a million cards must open in a blink, so the texts are not strings
// of their own: a file's lines stay where the file was read, and texts added
// later are copied into blocks that never move. A line is a view into that
// storage, which lives as long as the list and never changes under a record.
//
// For the same reason AttachCards only promises the records: each is made when
// its line's object is first asked for, from the text the line had when it was
// promised, and anything that would change that text, or which lines carry one,
// makes all promised records first. Like a list box, a list is not for use from
// two threads at once, not even through its const members.
class LineList {
 public:
  LineList();
  ~LineList();
  LineList(LineList&&) noexcept;
  LineList& operator=(LineList&&) noexcept;
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;

  int Count() const { return static_cast<int>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }

  // Indexed access accepts 0 <= i < Count() only and throws IndexError otherwise.
  std::string_view Text(int i) const;
  void SetText(int i, std::string_view text);  // keeps the line's record
  FlashCard* Object(int i) const;
  // The list takes the record and copies its sides into its own storage, so
  // that, like every record here, it views nothing that could go before it.
  // Records never leave the list: one that could would view texts that go
  // with it.
  void SetObject(int i, std::unique_ptr<FlashCard> card);

  // Every line's text in order, for work on all lines at once; valid until the
  // list changes.
  std::span<const std::string_view> Texts() const { return lines_; }

  void Add(std::string_view text);
  void Insert(int i, std::string_view text);  // 0 <= i <= Count()
  void Delete(int i);
  void Move(int from, int to);
  void Clear();
  void Reserve(int n);

  // Replaces every line by the lines of the file, or leaves the list as it was
  // and throws FileError; a file that holds a zero byte is no set file.
  void LoadFromFile(const std::string& path);
  // Replaces the file atomically with every line followed by CR LF; on any
  // failure the old file is left untouched and FileError is thrown.
  void SaveToFile(const std::string& path) const;

 private:
  // The codec rewrites all texts in one pass, in place where no record can see it.
  friend void EncodeSetLines(LineList& list);
  friend void DecodeSetLines(LineList& list);
  // Records for a million lines are made in one pass over the storage.
  friend int AttachCards(LineList& list);
  friend int FreeCards(LineList& list);

  using Records =
      std::vector<std::unique_ptr<FlashCard>, PageAllocator<std::unique_ptr<FlashCard>>>;

  void Check(int i) const;
  FlashCard* PromisedRecord(std::size_t i) const;
  void SettleRecords();

  TextArena texts_;
  TextViews lines_;
  // Empty until the first record is attached, then parallel to lines_.
  mutable Records objects_;
  // How many lines carry a record: while none does, the texts may be rewritten in place.
  mutable int records_ = 0;
  // Every line whose entry in objects_ is empty has a record promised.
  bool records_promised_ = false;
  // Every line follows the one before in memory, one or two line-end bytes
  // apart, as a file's lines do: the codec then need not check that it does.
  bool adjacent_ = true;
};

}  // namespace mnemora
