#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace mnemora {

// The editor's rules that need no widget.

// The card line of a card as typed: front, " -=- ", back, untrimmed.
std::string ComposeCardLine(std::string_view front, std::string_view back);

struct CardSides {
  std::string front;
  std::string back;
  friend bool operator==(const CardSides&, const CardSides&) = default;
};

// What selecting a card line puts back into the two boxes. The back starts one
// byte after the first "-=-" and the front ends before the first " -=- ", so a
// line the editor composed from a front without "-=-" gives back exactly the
// sides that were typed; any other line splits by the same two searches.
CardSides SplitCardLineForEditing(std::string_view line);

// The name a set goes by in the caption and the prompt: the path's last part,
// after its last '/'; the whole path when it has none.
QString ShownName(QStringView path);

}  // namespace mnemora
