#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;

// The recent layouts at the end of the layout menu, newest first, made
// afresh from the settings each time the menu opens, so that a file gone
// since is no longer offered and another window's layouts show too.
class RecentLayoutsMenu : public QObject {
    Q_OBJECT
public:
    using Open = std::function<void(const QString& path)>;

    RecentLayoutsMenu(QMenu& menu, Open open);

    // The entries as the menu shows them now.
    const QList<QAction*>& entries() const { return entries_; }
    // Makes the entries afresh (the menu does this as it opens).
    void refresh();

private:
    QMenu& menu_;
    Open open_;
    QAction* separator_ = nullptr;
    QList<QAction*> entries_;
};
