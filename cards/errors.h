#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace mnemora {

// Every failure the user can meet travels as one of these; the application's
// error box shows what() (UTF-8) and the program goes on with the next event.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index outside a line list.
class IndexError : public Error {
 public:
  explicit IndexError(long long index);
};

// A malformed escape in an encoded set line.
class DecodeError : public Error {
 public:
  using Error::Error;
  // The error of line `line` of a list, counted from 0.
  DecodeError(const std::string& message, std::size_t line) : Error(message), line_(line) {}

  std::optional<std::size_t> Line() const { return line_; }

 private:
  std::optional<std::size_t> line_;
};

// A set file that cannot be read or written.
class FileError : public Error {
 public:
  using Error::Error;
};

}  // namespace mnemora
