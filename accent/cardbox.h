#pragma once

#include <string>
#include <string_view>

namespace mnemora {

// What the logic needs of a card text box: the real box is a widget, the tests
// use a plain object. Texts are Windows-1252 bytes with CR LF line breaks.
class CardBox {
 public:
  // The last character typed into the box, as a signed 8-bit value widened to
  // int; 0 when nothing has been typed since the box was built or last submitted.
  virtual int Tag() const = 0;
  virtual void SetTag(int tag) = 0;
  virtual bool ReadOnly() const = 0;
  virtual void SetReadOnly(bool read_only) = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  // The same for a text the caller lets go of: a box that can keeps its bytes
  // where they are instead of copying them, which for a card of a gigabyte is
  // a gigabyte of memory and a second or more.
  virtual void TakeText(std::string text) { SetText(text); }
  void Clear() { SetText({}); }
  // The caret as a byte offset into Text(); setting it selects nothing.
  virtual int SelStart() const = 0;
  virtual void SetSelStart(int position) = 0;

 protected:
  ~CardBox() = default;
};

}  // namespace mnemora
