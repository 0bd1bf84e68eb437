#include "cards/errors.h"

namespace mnemora {

IndexError::IndexError(long long index)
    : Error("List index out of bounds (" + std::to_string(index) + ")") {}

void ThrowNotEnoughMemory(FileUse use, const std::string& path) {
  throw FileError(
      (use == FileUse::Open ? "Not enough memory to open " : "Not enough memory to save ") + path);
}

}  // namespace mnemora
