#pragma once

#include <cstddef>
#include <string_view>

namespace mnemora {

// Lets screen readers read and edit card text boxes through the text
// interfaces they use for Qt's own text boxes. Safe to call more than once.
void InstallCardTextBoxAccessibility();

// Screen readers count characters of the readable text, in which a CR LF
// break is one "\n".
int AccessibleOffset(std::string_view bytes, std::size_t position);
std::size_t PositionOfAccessibleOffset(std::string_view bytes, int offset);

}  // namespace mnemora
