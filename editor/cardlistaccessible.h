#pragma once

namespace mnemora {

class CardListView;

// Lets screen readers see the card list as a list whose items are the rows,
// as they see Qt's own list views. Safe to call more than once.
void InstallCardListAccessibility();

// The rows from `first` on hold other cards than before (after a delete, a
// move, a new set). A screen reader keeps the name it read of an item, so it is
// given new items for them, which it reads afresh.
void CardRowsChanged(CardListView& view, int first);

}  // namespace mnemora
