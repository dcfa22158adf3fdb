/*
 * Rebuilds the recent-layout entries at the end of a menu each time it is about to show, and
 * passes the chosen path to the open callback.
 */
#include "app/RecentLayoutsMenu.h"

#include "settings/RecentLayouts.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

// The menu is the parent, so this object is destroyed with it.
RecentLayoutsMenu::RecentLayoutsMenu(QMenu& menu, Open open)
    : QObject(&menu), menu_(menu), open_(std::move(open)) {
    menu_.setToolTipsVisible(true);
    connect(&menu_, &QMenu::aboutToShow, this, &RecentLayoutsMenu::refresh);
    refresh();
}

void RecentLayoutsMenu::refresh() {
    // Deleting an action also takes it out of the menu, so old entries do not pile up.
    qDeleteAll(entries_);
    entries_.clear();
    delete separator_;
    separator_ = nullptr;
    const QStringList paths = RecentLayouts::list();
    if (paths.isEmpty()) {
        return;
    }
    separator_ = menu_.addSeparator();
    for (int place = 0; place < paths.size(); ++place) {
        const QString& path = paths.at(place);
        // "&1 Кубок.qvfield": the digit picks it from the keyboard.
        auto* entry = menu_.addAction(QStringLiteral("&%1 %2").arg(place + 1).arg(
            QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"))));
        entry->setObjectName(QStringLiteral("recentLayout%1").arg(place + 1));
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setData(path);
        // The path is captured by copy because the list it comes from ends with this call.
        connect(entry, &QAction::triggered, this, [this, path] { open_(path); });
        entries_.append(entry);
    }
}
