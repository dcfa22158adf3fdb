#pragma once

#include "base/ErrorDisplay.h"

#include <QObject>
#include <type_traits>
#include <utility>

// Connects a signal to a handler that runs as a UI event: a failure that
// leaves the handler reaches the default error display instead of unwinding
// through Qt's event delivery. The handler takes the signal's arguments or
// none; it runs in context's thread and the connection dies with context.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context,
                                       Handler handler) {
    return QObject::connect(
        sender, signal, context, [handler = std::move(handler)](auto&&... args) {
            guardUiEvent([&] {
                if constexpr (std::is_invocable_v<Handler&, decltype(args)...>) {
                    handler(std::forward<decltype(args)>(args)...);
                } else {
                    handler();
                }
            });
        });
}
