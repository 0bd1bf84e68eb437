#pragma once

namespace mnemora {

// Lets screen readers see the card list as a list whose items are the rows,
// as they see Qt's own list views. Safe to call more than once.
void InstallCardListAccessibility();

}  // namespace mnemora
