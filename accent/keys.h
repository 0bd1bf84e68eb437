#pragma once

#include <cstdint>

namespace mnemora {

// Keys as the windows' key handlers see them: virtual-key codes, whatever the
// toolkit underneath calls them.
using VirtualKey = std::uint16_t;
inline constexpr VirtualKey kKeyReturn = 0x0D;
inline constexpr VirtualKey kKeyUp = 0x26;
inline constexpr VirtualKey kKeyDown = 0x28;

// The modifier keys held during a key event.
struct ShiftState {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;

  bool OnlyCtrl() const { return ctrl && !shift && !alt; }
  friend bool operator==(const ShiftState&, const ShiftState&) = default;
};

}  // namespace mnemora
