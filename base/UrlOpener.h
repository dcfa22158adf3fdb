#pragma once

#include <QString>
#include <functional>

// The desktop shell's "open" action. Tests replace the handler to see which
// address would have been opened without starting a browser.
class UrlOpener {
public:
    using Handler = std::function<void(const QString&)>;

    static void open(const QString& address);

    // Installs a replacement handler; an empty one restores the desktop's.
    static void setHandler(Handler handler);
};
