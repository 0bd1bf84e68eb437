#pragma once

#include <QObject>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/application.h"

namespace mnemora {

// Runs one event handler and shows what it throws in the error box. Handlers
// stay straight-line; the exception ends here, before it could unwind through
// Qt's own frames, which are built without exception cleanups and would leave
// their bookkeeping (signal senders, event copies) half undone. Returns whether
// the handler ran to its end.
//
// `action` is what the handler does, in the words that complete "Not enough
// memory to": when memory runs out the error box names it ("Not enough memory
// to show this card"), where the C++ library would say only "std::bad_alloc".
// Every other failure carries its own message.
template <class Handler>
bool Guard(const char* action, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(action);
    return false;
  } catch (...) {
    ReportCurrentException();
    return false;
  }
}

// QObject::connect for the windows' handlers: the slot runs under Guard, which
// names `action` when memory runs out. It takes either all of the signal's
// arguments or none of them.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, Receiver* receiver, Slot slot,
                                const char* action) {
  return QObject::connect(sender, signal, receiver, [receiver, slot, action](auto&&... args) {
    Guard(action, [&] {
      if constexpr (std::is_invocable_v<Slot, Receiver*, decltype(args)...>) {
        std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
      } else {
        std::invoke(slot, receiver);
      }
    });
  });
}

}  // namespace mnemora
