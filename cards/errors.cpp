#include "cards/errors.h"

namespace mnemora {

IndexError::IndexError(long long index)
    : Error("List index out of bounds (" + std::to_string(index) + ")") {}

}  // namespace mnemora
