#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mnemora {

class FlashCard;

// An ordered list of byte texts, each of which may carry one FlashCard. The
// records are owned here, so nothing leaks whichever way the list goes away;
// FreeCards still destroys them on request and reports how many it freed.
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
  void SetObject(int i, std::unique_ptr<FlashCard> card);
  std::unique_ptr<FlashCard> TakeObject(int i);

  void Add(std::string_view text);
  void Insert(int i, std::string_view text);  // 0 <= i <= Count()
  void Delete(int i);
  void Move(int from, int to);
  void Clear();
  void Reserve(int n);

  // Replaces every line by the lines of the file, or leaves the list as it was
  // and throws FileError. Reading stops at the first zero byte.
  void LoadFromFile(const std::string& path);
  // Replaces the file atomically with every line followed by CR LF; on any
  // failure the old file is left untouched and FileError is thrown.
  void SaveToFile(const std::string& path) const;

 private:
  void Check(int i) const;

  std::vector<std::string> lines_;
  // Empty until the first record is attached, then parallel to lines_.
  std::vector<std::unique_ptr<FlashCard>> objects_;
};

}  // namespace mnemora
