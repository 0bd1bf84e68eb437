#pragma once

#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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

// What was being done with a set file when memory ran out.
enum class FileUse { Open, Save };

// "Not enough memory to open <path>" or "... to save <path>".
[[noreturn]] void ThrowNotEnoughMemory(FileUse use, const std::string& path);

// Runs `work`, which opens or saves the set file at `path`. A set of millions
// of cards may need more memory than the system grants; the failure then
// names the file and what was being done with it, where the C++ library would
// say only "std::bad_alloc". By then `work` has let go of what it held.
template <class Work>
void NamingTheFileIfMemoryRunsOut(FileUse use, const std::string& path, Work&& work) {
  try {
    std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    ThrowNotEnoughMemory(use, path);
  }
}

}  // namespace mnemora
