#pragma once

namespace mnemora {

// Lets screen readers read the frame's child windows by their captions as
// written: Qt's own view of a frame window drops every "[*]" from its title,
// so a set saved as "a[*]b.qcd" would be read as "ab.qcd". Safe to call more
// than once.
void InstallChildWindowAccessibility();

}  // namespace mnemora
