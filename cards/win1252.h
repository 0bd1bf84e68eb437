#pragma once

#include <string>
#include <string_view>

namespace mnemora {

// Card texts and set file bytes are Windows-1252; messages are UTF-8. The five
// bytes that Windows-1252 leaves undefined map to the C1 code points of the
// same value, so every byte has its character.
char16_t Win1252CodePoint(char byte);

// The bytes as UTF-8 text, character for character.
std::string Win1252ToUtf8(std::string_view bytes);

}  // namespace mnemora
