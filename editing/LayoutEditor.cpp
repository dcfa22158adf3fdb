#include "editing/LayoutEditor.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/FigureRegistry.h"
#include "editing/LayoutChange.h"
#include "editing/TToolsPanel.h"
#include "field/TFieldFigure.h"

namespace {

// Typing into one of the texts merges into one step per text.
enum MergeId { eventNameTyping = 1, eventLocationTyping = 2 };

} // namespace

LayoutEditor::LayoutEditor(FigureRegistry& registry, TToolsPanel& panel,
                           const TPNGObject& defaultLogo, QObject* parent)
    : QObject(parent), registry_(registry), panel_(panel), defaultLogo_(defaultLogo),
      logo_(defaultLogo), eventName_(panel.eventName()), eventLocation_(panel.eventLocation()) {
    connectRegistry();
    connectPanel();
    connect(&undoStack_, &QUndoStack::indexChanged, this, &LayoutEditor::changed);
    connect(&undoStack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
    noteFigures();
}

void LayoutEditor::connectRegistry() {
    connect(&registry_, &FigureRegistry::figureAdded, this, &LayoutEditor::figureAdded);
    connect(&registry_, &FigureRegistry::figureRemoved, this, &LayoutEditor::figureRemoved);
    connect(&registry_, &FigureRegistry::figureMoved, this, &LayoutEditor::figureMoved);
    connect(&registry_, &FigureRegistry::figureTurned, this, &LayoutEditor::figureTurned);
    connect(&registry_, &FigureRegistry::aboutToClear, this, &LayoutEditor::aboutToClear);
}

void LayoutEditor::connectPanel() {
    connect(&panel_, &TToolsPanel::labelModeToggled, this, [this](bool transparent) {
        if (recording()) {
            push(
                QStringLiteral("Фон имён фигур"),
                [this, transparent] { putLabelMode(!transparent); },
                [this, transparent] { putLabelMode(transparent); }, true);
        }
    });
    connect(&panel_, &TToolsPanel::eventNameEdited, this, [this](const QString& text) {
        const QString before = std::exchange(eventName_, text);
        push(
            QStringLiteral("Название события"), [this, before] { putEventName(before); },
            [this, text] { putEventName(text); }, true, eventNameTyping);
    });
    connect(&panel_, &TToolsPanel::eventLocationEdited, this, [this](const QString& text) {
        const QString before = std::exchange(eventLocation_, text);
        push(
            QStringLiteral("Дата и место"), [this, before] { putEventLocation(before); },
            [this, text] { putEventLocation(text); }, true, eventLocationTyping);
    });
}

void LayoutEditor::push(const QString& text, std::function<void()> undo, std::function<void()> redo,
                        bool alreadyDone, int mergeId) {
    undoStack_.push(new LayoutChange(text, std::move(undo), std::move(redo), alreadyDone, mergeId));
}

void LayoutEditor::applying(const std::function<void()>& change) {
    ++applying_;
    try {
        change();
    } catch (const std::exception& error) {
        // A step that cannot be replayed (a full field) is reported; the
        // history goes on from where the layout is.
        --applying_;
        noteFigures();
        ErrorDisplay::show(QString::fromUtf8(error.what()));
        return;
    }
    --applying_;
    noteFigures();
}

void LayoutEditor::noteFigures() {
    known_.clear();
    for (TFieldFigure* figure : registry_.figures()) {
        if (figure != nullptr && figure->isLoaded()) {
            known_.insert(figure, registry_.entryOf(figure));
        }
    }
}

FieldDocument LayoutEditor::document() const {
    FieldDocument document;
    document.figures = registry_.snapshot();
    document.eventName = panel_.eventName();
    document.eventLocation = panel_.eventLocation();
    document.labelsTransparent = panel_.labelsTransparent();
    document.logoPng = logoPng_;
    return document;
}

void LayoutEditor::load(const FieldDocument& document) {
    applying([&] { putDocument(document); });
    undoStack_.clear();
    Q_EMIT changed();
}

void LayoutEditor::loadUnsaved(const FieldDocument& document) {
    load(document);
    undoStack_.resetClean();
}

void LayoutEditor::newLayout(const std::function<void(bool isNew)>& switched) {
    const FieldDocument before = document();
    const auto tell = [switched](bool isNew) {
        if (switched) {
            switched(isNew);
        }
    };
    push(
        QStringLiteral("Новая схема"),
        [this, before, tell] {
            applying([&] { putDocument(before); });
            tell(false);
        },
        [this, tell] {
            applying([&] { putDocument(FieldDocument{}); });
            tell(true);
        },
        false);
}

void LayoutEditor::replaceLogo(const QByteArray& png, const TPNGObject& picture) {
    const std::optional<QByteArray> beforePng = logoPng_;
    const TPNGObject before = logo_;
    push(
        QStringLiteral("Логотип"), [this, beforePng, before] { putLogo(beforePng, before); },
        [this, png, picture] { putLogo(png, picture); }, false);
}

void LayoutEditor::recordAppending(const QString& text, const std::function<void()>& command) {
    const int before = registry_.count();
    const auto record = [&] {
        LayoutSnapshot added;
        for (int i = before; i < registry_.count(); ++i) {
            added.push_back(registry_.entryOf(registry_.figures().at(i)));
        }
        noteFigures();
        if (added.empty()) {
            return;
        }
        push(
            text,
            [this, before] {
                applying([&] {
                    while (registry_.count() > before) {
                        registry_.removeAt(registry_.count() - 1);
                    }
                });
            },
            [this, added] {
                applying([&] {
                    for (const LayoutFigure& figure : added) {
                        registry_.restore(figure);
                    }
                });
            },
            true);
    };
    ++applying_;
    try {
        command();
    } catch (...) {
        --applying_;
        record();
        throw;
    }
    --applying_;
    record();
}

void LayoutEditor::changeFigure(TFieldFigure* figure, const LayoutFigure& state,
                                const QString& text, int mergeId) {
    const int index = static_cast<int>(registry_.figures().indexOf(figure));
    if (index < 0) {
        return;
    }
    const LayoutFigure before = registry_.entryOf(figure);
    applying([&] { registry_.setStateAt(index, state); });
    const LayoutFigure after = registry_.entryOf(figure);
    if (after == before) {
        return;
    }
    push(
        text, [this, index, before] { applying([&] { registry_.setStateAt(index, before); }); },
        [this, index, after] { applying([&] { registry_.setStateAt(index, after); }); }, true,
        mergeId);
}

void LayoutEditor::figureAdded(TFieldFigure* figure) {
    if (!recording()) {
        return;
    }
    const int index = static_cast<int>(registry_.figures().indexOf(figure));
    const LayoutFigure entry = registry_.entryOf(figure);
    known_.insert(figure, entry);
    push(
        QStringLiteral("Добавление фигуры"),
        [this, index] { applying([&] { registry_.removeAt(index); }); },
        [this, index, entry] { applying([&] { registry_.insertAt(index, entry); }); }, true);
}

void LayoutEditor::figureRemoved(TFieldFigure* figure, int index) {
    const LayoutFigure entry = known_.take(figure);
    if (!recording() || entry.code.isEmpty()) {
        return;
    }
    push(
        QStringLiteral("Удаление фигуры"),
        [this, index, entry] { applying([&] { registry_.insertAt(index, entry); }); },
        [this, index] { applying([&] { registry_.removeAt(index); }); }, true);
}

void LayoutEditor::figureMoved(TFieldFigure* figure, QRect from) {
    if (!recording() || !known_.contains(figure)) {
        return;
    }
    const int index = static_cast<int>(registry_.figures().indexOf(figure));
    const LayoutFigure after = registry_.entryOf(figure);
    LayoutFigure before = after;
    before.box = from;
    known_.insert(figure, after);
    push(
        QStringLiteral("Перемещение фигуры"),
        [this, index, before] { applying([&] { registry_.setStateAt(index, before); }); },
        [this, index, after] { applying([&] { registry_.setStateAt(index, after); }); }, true);
}

void LayoutEditor::figureTurned(TFieldFigure* figure) {
    // A figure still being made (a mirrored copy) is recorded whole once it
    // is added.
    if (!recording() || !known_.contains(figure)) {
        return;
    }
    const int index = static_cast<int>(registry_.figures().indexOf(figure));
    const LayoutFigure before = known_.value(figure);
    const LayoutFigure after = registry_.entryOf(figure);
    known_.insert(figure, after);
    push(
        QStringLiteral("Поворот фигуры"),
        [this, index, before] { applying([&] { registry_.setStateAt(index, before); }); },
        [this, index, after] { applying([&] { registry_.setStateAt(index, after); }); }, true);
}

void LayoutEditor::aboutToClear() {
    if (!recording()) {
        return;
    }
    const LayoutSnapshot before = registry_.snapshot();
    known_.clear();
    push(
        QStringLiteral("Удаление всех фигур"),
        [this, before] {
            applying([&] {
                for (const LayoutFigure& figure : before) {
                    registry_.restore(figure);
                }
            });
        },
        [this] { applying([&] { registry_.clear(); }); }, true);
}

void LayoutEditor::putDocument(const FieldDocument& document) {
    registry_.clear();
    putLabelMode(document.labelsTransparent);
    for (const LayoutFigure& figure : document.figures) {
        registry_.restore(figure);
    }
    putEventName(document.eventName);
    putEventLocation(document.eventLocation);
    if (document.logoPng) {
        putLogo(document.logoPng, TPNGObject::loadFromData(*document.logoPng).toTruecolour());
    } else {
        putLogo(std::nullopt, defaultLogo_);
    }
}

void LayoutEditor::putLabelMode(bool transparent) {
    panel_.setLabelsTransparent(transparent);
    registry_.setLabelsTransparent(transparent);
}

void LayoutEditor::putEventName(const QString& text) {
    eventName_ = text;
    panel_.setEventName(text);
}

void LayoutEditor::putEventLocation(const QString& text) {
    eventLocation_ = text;
    panel_.setEventLocation(text);
}

void LayoutEditor::putLogo(const std::optional<QByteArray>& png, const TPNGObject& picture) {
    logoPng_ = png;
    logo_ = picture;
    Q_EMIT logoChanged();
}
