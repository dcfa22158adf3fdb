#include "editing/recovery/RecoveryKeeper.h"

#include "layout/LayoutDocument.h"

#include <QFileInfo>
#include <QLocale>

RecoveryKeeper::RecoveryKeeper(const LayoutDocument& document, RecoveryStore store,
                               std::function<QString()> documentPath, QObject* parent)
    : QObject(parent), document_(document), store_(std::move(store)),
      documentPath_(std::move(documentPath)) {
    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    connect(&pause_, &QTimer::timeout, this, &RecoveryKeeper::writeWhenIdle);
    connect(&document_, &LayoutDocument::changed, this, [this] {
        lastChange_ = QDateTime::currentDateTimeUtc();
        // Not restarted by later changes: a user who never pauses would
        // otherwise never get a copy.
        if (!pause_.isActive()) {
            pause_.start();
        }
    });
    connect(&document_, &LayoutDocument::modifiedChanged, this, [this](bool modified) {
        if (!modified) {
            // Saved, or undone back to what was saved: nothing to keep.
            pause_.stop();
            store_.remove();
        } else if (!pause_.isActive()) {
            // Unsaved without a change, as when its file was replaced: the
            // window now holds the only copy.
            pause_.start();
        }
    });
}

void RecoveryKeeper::writeWhenIdle() {
    if (busy_ && busy_()) {
        pause_.start();
        return;
    }
    flush();
}

void RecoveryKeeper::flush() {
    pause_.stop();
    const FieldDocument document = document_.document();
    // An untouched empty field is nothing worth offering back.
    if (!document_.isModified() || document == FieldDocument{}) {
        store_.remove();
        return;
    }
    const std::optional<QString> failure = store_.tryWrite(document, documentPath_(), lastChange_);
    if (!failure) {
        ++writes_;
        troubleSaid_ = false;
        return;
    }
    if (!troubleSaid_) {
        troubleSaid_ = true;
        Q_EMIT trouble(QStringLiteral("Копия несохранённой схемы не записана (") + *failure +
                       QStringLiteral("). Сохраните схему, чтобы не потерять изменения."));
    }
}

bool RecoveryKeeper::keepRestored(const QDateTime& changedAt) {
    lastChange_ = changedAt;
    const int before = writes_;
    flush();
    return writes_ > before;
}

QString RecoveryKeeper::question(const RecoveryStore::Recovered& recovered) {
    const QString name = recovered.documentPath.isEmpty()
                             ? QStringLiteral("Без имени")
                             : QFileInfo(recovered.documentPath).fileName();
    const QString when =
        QLocale(QLocale::Russian, QLocale::Russia)
            .toString(recovered.changedAt.toLocalTime(), QStringLiteral("d MMMM yyyy, HH:mm"));
    return QStringLiteral("Осталась несохранённая схема «") + name +
           QStringLiteral("», последнее изменение — ") + when +
           QStringLiteral(". Восстановить её?");
}
