#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

// What the status line shows when several writers share it. Routine reports
// (the figure count, the update worker's steps, "Готово") replace one
// another, the last one written stays. A note about a file just written
// ("Сохранено: …") shows over them until the layout changes again, when it
// is out of date. A refusal or an error shows over both for a few seconds,
// so that routine reports arriving meanwhile cannot push it away before it
// has been read; the tooltip keeps it whole until the layout changes.
class StatusLineMessages : public QObject {
    Q_OBJECT
public:
    enum class Kind { routine, fileNote, refusal };

    // How long a refusal shows over the routine reports.
    static constexpr std::chrono::milliseconds defaultHold{8000};
    explicit StatusLineMessages(std::chrono::milliseconds hold = defaultHold,
                                QObject* parent = nullptr);

    void post(Kind kind, const QString& text);
    // Drops whatever is held and shows text at once (the window closing).
    void showNow(const QString& text);
    // The layout changed: a note about a file is out of date.
    void layoutChanged();
    // The refusal shown over the reports gives way now, as when its time
    // runs out.
    void endHold();

    // What the line shows, cut to the line's shortTextLength characters.
    QString shown() const;
    // The shown text whole and, when it no longer shows, the last refusal.
    QString toolTip() const;
    bool holdsRefusal() const { return refusal_.has_value(); }

Q_SIGNALS:
    // shown() or toolTip() changed.
    void changed();

private:
    QString shownWhole() const;

    QString routine_;
    std::optional<QString> fileNote_;
    // The refusal showing now, and the last one for the tooltip.
    std::optional<QString> refusal_;
    std::optional<QString> lastRefusal_;
    QTimer hold_;
};
