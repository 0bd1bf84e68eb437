#pragma once

namespace mnemora {

// Gives the memory a window's set used back to the system once the event loop
// runs again: the freed blocks kept so that a set opened again finds its
// memory ready, and the heap's free pages. A window that held a set calls it
// as it goes; otherwise a program that once held a million cards would keep
// their memory after the last window holding them closed.
void ReturnFreedMemoryLater();

}  // namespace mnemora
