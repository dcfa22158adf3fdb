#pragma once

#include "app/mainUnit.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

// The main window as a benchmark uses it: no update check, its unsaved-layout
// copy kept in folder, shown at size and exposed.
inline std::unique_ptr<TmainForm> shownBenchWindow(const QTemporaryDir& folder,
                                                   QSize size = TmainForm::initialSize) {
    TmainForm::Options options;
    options.checkForUpdates = false;
    options.recoveryFolder = folder.path();
    auto window = std::make_unique<TmainForm>(std::move(options));
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        std::printf("window not exposed\n");
    }
    return window;
}
