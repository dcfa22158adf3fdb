/*
 * Passes an address to the installed handler, or to QDesktopServices when none is set; both
 * methods share the handler through one function-local static.
 */
#include "base/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
UrlOpener::Handler& replacement() {
    static UrlOpener::Handler handler;
    return handler;
}
} // namespace

void UrlOpener::open(const QString& address) {
    if (replacement()) {
        replacement()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

void UrlOpener::setHandler(Handler handler) {
    replacement() = std::move(handler);
}
