/*
 * Keeps one undo stack for two kinds of step. Commands such as edit and replaceLogo push steps
 * whose first redo does the work, while the registry's and panel's signals report work already
 * done, so their steps skip that redo. The counter applying_ tells the two apart: while it is
 * above zero, figure signals are not recorded, so replaying a step does not create another. The
 * hash known_ holds the figures' last recorded states and supplies the state before a turn or a
 * deletion. Code that changes figures therefore has to refresh it, which applying does when it
 * ends.
 */
#include "editing/LayoutEditor.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/DecodedLogo.h"
#include "editing/FigureEditCommand.h"
#include "editing/FigureRegistry.h"
#include "editing/LayoutChange.h"
#include "editing/TToolsPanel.h"
#include "field/TFieldFigure.h"

#include <QScopeGuard>

namespace {

// Typing into one of the texts merges into one step per text.
enum MergeId { eventNameTyping = 1, eventLocationTyping = 2 };

} // namespace

LayoutEditor::LayoutEditor(FigureRegistry& registry, TToolsPanel& panel,
                           const TPNGObject& defaultLogo, QObject* parent)
    : QObject(parent), registry_(registry), panel_(panel), defaultLogo_(defaultLogo),
      logo_(defaultLogo), eventName_(panel.eventName()), eventLocation_(panel.eventLocation()) {
    // The stack's signals are forwarded, so any step pushed, undone or redone reaches listeners as
    // changed, and a clean state is passed on inverted as modified.
    connectRegistry();
    connectPanel();
    connect(&undoStack_, &QUndoStack::indexChanged, this, &LayoutEditor::changed);
    connect(&undoStack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
    // Figures already in the registry need a known state, or their first turn or deletion would go
    // unrecorded.
    noteFigures();
}

void LayoutEditor::connectRegistry() {
    connect(&registry_, &FigureRegistry::figureAdded, this, &LayoutEditor::figureAdded);
    connect(&registry_, &FigureRegistry::figureRemoved, this, &LayoutEditor::figureRemoved);
    connect(&registry_, &FigureRegistry::figuresMoved, this, &LayoutEditor::figuresMoved);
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
        // The exchange stores the new text and yields the old one in one go. With "Cu" stored and
        // "Cup" arriving, before is "Cu" and eventName_ becomes "Cup", so the next keystroke
        // starts from the right text.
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
    // The stack takes ownership of the command and calls its redo at once. With alreadyDone false,
    // this push is what carries out the change.
    undoStack_.push(new LayoutChange(text, std::move(undo), std::move(redo), alreadyDone, mergeId));
}

// The command keeps a callback to applyEdit on this editor, so replaying goes through applying and
// is not recorded again.
void LayoutEditor::pushEdit(FigureEdit edit, const QString& text, bool alreadyDone, int mergeId) {
    undoStack_.push(new FigureEditCommand(
        text, std::move(edit), [this](const FigureEdit& made) { applyEdit(made); }, alreadyDone,
        mergeId));
}

void LayoutEditor::applyEdit(const FigureEdit& edit) {
    // The figures must exist before they can be selected, so the selection is set only after the
    // edit is applied.
    applying([&] { registry_.apply(edit); });
    if (!edit.added.empty()) {
        QList<FigureId> added;
        for (const PlacedFigure& figure : edit.added) {
            added.append(figure.id);
        }
        registry_.setSelection(added);
    }
}

void LayoutEditor::edit(FigureEdit edit, const QString& text, int mergeId) {
    if (edit.isEmpty()) {
        return;
    }
    pushEdit(std::move(edit), text, false, mergeId);
}

QList<FigureId> LayoutEditor::addFigures(const LayoutSnapshot& figures, const QString& text) {
    FigureEdit edit;
    QList<FigureId> ids;
    // New figures go on the end in the order given: with four on the field, three new ones get
    // places 4, 5 and 6. Identities are drawn now, before the figures exist, so that the step can
    // name them each time it is replayed.
    int index = registry_.count();
    for (const LayoutFigure& figure : figures) {
        const FigureId id = registry_.newId();
        edit.added.push_back({id, index++, figure});
        ids.append(id);
    }
    // The local variable edit hides the method of that name, hence the explicit this.
    this->edit(std::move(edit), text);
    return ids;
}

void LayoutEditor::removeFigures(const QList<FigureId>& ids, const QString& text) {
    FigureEdit edit;
    for (const FigureId id : ids) {
        TFieldFigure* figure = registry_.figureWithId(id);
        if (figure != nullptr) {
            // The places are all read before anything is removed, so they refer to the same full
            // list: removing the figures at 2 and 5 records 2 and 5, not 2 and 4. Identities no
            // longer in the registry are skipped.
            edit.removed.push_back({id, registry_.indexOfId(id), registry_.entryOf(figure)});
        }
    }
    this->edit(std::move(edit), text);
}

void LayoutEditor::changeFigures(const std::vector<std::pair<FigureId, LayoutFigure>>& states,
                                 const QString& text, int mergeId) {
    FigureEdit edit;
    for (const auto& [id, after] : states) {
        TFieldFigure* figure = registry_.figureWithId(id);
        if (figure == nullptr) {
            continue;
        }
        const LayoutFigure before = registry_.entryOf(figure);
        // Figures already in the wanted state are left out; if none is left, the edit is empty and
        // no step is made.
        if (before != after) {
            edit.changed.push_back({id, before, after});
        }
    }
    this->edit(std::move(edit), text, mergeId);
}

void LayoutEditor::applying(const std::function<void()>& change) {
    // A counter and not a flag, so that a nested change leaves recording off until the outermost
    // one has ended.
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
    // Rebuilt from nothing, so figures that are gone drop out. A figure not yet loaded gets no
    // entry, and its turns are then ignored until it is added.
    known_.clear();
    for (TFieldFigure* figure : registry_.figures()) {
        if (figure != nullptr && figure->isLoaded()) {
            known_.insert(registry_.idOf(figure), registry_.entryOf(figure));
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
    document.symmetric = symmetric_;
    return document;
}

void LayoutEditor::load(const FieldDocument& document) {
    applying([&] { putDocument(document); });
    // Cleared only after the document is in place. Clearing an empty stack reports no index
    // change, so changed is emitted explicitly.
    undoStack_.clear();
    Q_EMIT changed();
}

void LayoutEditor::loadUnsaved(const FieldDocument& document) {
    load(document);
    // Must follow load, whose clearing makes the stack clean. Afterwards no position in the
    // history counts as saved, so even the empty history reads as modified.
    undoStack_.resetClean();
}

void LayoutEditor::newLayout(const std::function<void(bool isNew)>& switched) {
    // The figures come back with their identities, so that the steps before
    // this one still find them.
    const FieldDocument before = document();
    const std::vector<PlacedFigure> figures = registry_.placedFigures();
    // This copy of switched lives in the step for as long as the history keeps it, so whatever it
    // captures must stay valid that long. The first call, with true, comes before newLayout
    // returns, because pushing runs the redo.
    const auto tell = [switched](bool isNew) {
        if (switched) {
            switched(isNew);
        }
    };
    push(
        QStringLiteral("Новая схема"),
        [this, before, figures, tell] {
            applying([&] {
                // The document's own figures are skipped, since restoring them from there would
                // not pass their old identities; the loop below puts them back with them.
                putDocument(before, false);
                for (const PlacedFigure& figure : figures) {
                    registry_.restore(figure.figure, figure.id);
                }
            });
            tell(false);
        },
        [this, tell] {
            applying([&] { putDocument(FieldDocument{}); });
            tell(true);
        },
        false);
}

void LayoutEditor::replaceLogo(const QByteArray& png, const TPNGObject& picture) {
    // Both the file's bytes and the decoded picture are kept, so undo needs no decoding. No bytes
    // means the built-in logo was showing.
    const std::optional<QByteArray> beforePng = logoPng_;
    const TPNGObject before = logo_;
    push(
        QStringLiteral("Логотип"), [this, beforePng, before] { putLogo(beforePng, before); },
        [this, png, picture] { putLogo(png, picture); }, false);
}

void LayoutEditor::recordAppending(const QString& text, const std::function<void()>& command) {
    const int before = registry_.count();
    const auto record = [&] {
        FigureEdit edit;
        // Whatever lies past the old count is new: with 5 figures before and 8 after, places 5, 6
        // and 7 are recorded.
        for (int i = before; i < registry_.count(); ++i) {
            TFieldFigure* figure = registry_.figures().at(i);
            if (figure != nullptr && figure->isLoaded()) {
                edit.added.push_back({registry_.idOf(figure), i, registry_.entryOf(figure)});
            }
        }
        noteFigures();
        if (!edit.added.empty()) {
            pushEdit(std::move(edit), text, true);
        }
    };
    // Keeps each figure the command adds from becoming a step of its own.
    ++applying_;
    try {
        command();
    } catch (...) {
        --applying_;
        // Figures added before the failure are recorded before the error goes on, so the user can
        // undo them.
        record();
        throw;
    }
    --applying_;
    record();
}

void LayoutEditor::changeFigure(TFieldFigure* figure, const LayoutFigure& state,
                                const QString& text, int mergeId) {
    changeFigures({{registry_.idOf(figure), state}}, text, mergeId);
}

void LayoutEditor::figureAdded(TFieldFigure* figure) {
    if (!recording()) {
        return;
    }
    const FigureId id = registry_.idOf(figure);
    const LayoutFigure entry = registry_.entryOf(figure);
    known_.insert(id, entry);
    FigureEdit edit;
    edit.added.push_back({id, registry_.indexOfId(id), entry});
    pushEdit(std::move(edit), QStringLiteral("Добавление фигуры"), true);
}

void LayoutEditor::figureRemoved(TFieldFigure* figure, int index) {
    const FigureId id = registry_.idOf(figure);
    if (!recording() || !known_.contains(id)) {
        known_.remove(id);
        return;
    }
    // The figure deleted itself (its button, the middle button): with
    // symmetry its twin goes in the same step.
    const FigureId twin = knownTwinOf(id);
    FigureEdit edit;
    edit.removed.push_back({id, index, known_.take(id)});
    if (const int twinIndex = registry_.indexOfId(twin); twin != 0 && twinIndex >= 0) {
        edit.removed.push_back({twin, twinIndex, known_.take(twin)});
        // The twin's removal sends its own signal, which applying keeps from being recorded as a
        // second step.
        applying([&] { registry_.removeAt(twinIndex); });
        // applying has just rebuilt known_ from the registry, so this figure is dropped again in
        // case it is still listed there.
        known_.remove(id);
    }
    pushEdit(std::move(edit), QStringLiteral("Удаление фигуры"), true);
}

void LayoutEditor::figuresMoved(const QList<QPair<FigureId, QRect>>& from) {
    if (!recording()) {
        return;
    }
    FigureEdit edit;
    for (const auto& [id, box] : from) {
        TFieldFigure* figure = registry_.figureWithId(id);
        if (figure == nullptr || !known_.contains(id)) {
            continue;
        }
        const LayoutFigure after = registry_.entryOf(figure);
        // A move changes only the box, so the earlier state is the present one with the old box
        // put back. Twins are not looked up here; only the figures named in the signal are
        // recorded.
        LayoutFigure before = after;
        before.box = box;
        known_.insert(id, after);
        edit.changed.push_back({id, before, after});
    }
    if (!edit.isEmpty()) {
        const QString text = edit.changed.size() == 1 ? QStringLiteral("Перемещение фигуры")
                                                      : QStringLiteral("Перемещение фигур");
        pushEdit(std::move(edit), text, true);
    }
}

void LayoutEditor::figureTurned(TFieldFigure* figure) {
    // A figure still being made (a mirrored copy) is recorded whole once it
    // is added.
    const FigureId id = registry_.idOf(figure);
    if (!recording() || !known_.contains(id)) {
        return;
    }
    // Has to come before the new state goes into known_: the twin is matched by the states before
    // the turn.
    const FigureId twin = knownTwinOf(id);
    const LayoutFigure before = known_.value(id);
    const LayoutFigure after = registry_.entryOf(figure);
    known_.insert(id, after);
    FigureEdit edit;
    edit.changed.push_back({id, before, after});
    // With symmetry its twin turns the mirrored way, in the same step.
    if (const int twinIndex = registry_.indexOfId(twin); twin != 0 && twinIndex >= 0) {
        const LayoutFigure twinAfter = symmetry().mirrored(after);
        // The twin's old state is read before applying, which overwrites known_ with the turned
        // one.
        edit.changed.push_back({twin, known_.value(twin), twinAfter});
        applying([&] { registry_.setStateAt(twinIndex, twinAfter); });
    }
    pushEdit(std::move(edit), QStringLiteral("Поворот фигуры"), true);
}

void LayoutEditor::aboutToClear() {
    if (!recording()) {
        return;
    }
    FigureEdit edit;
    for (const PlacedFigure& figure : registry_.placedFigures()) {
        edit.removed.push_back(figure);
    }
    // With nothing known, any removal reported during the clearing records no further step.
    known_.clear();
    if (!edit.isEmpty()) {
        pushEdit(std::move(edit), QStringLiteral("Удаление всех фигур"), true);
    }
}

void LayoutEditor::putDocument(const FieldDocument& document, bool withFigures) {
    {
        // The guard releases the reports when this block ends, also when restoring a figure
        // throws.
        registry_.holdCountReports();
        const auto reportCount = qScopeGuard([this] { registry_.releaseCountReports(); });
        registry_.clear();
        putLabelMode(document.labelsTransparent);
        if (withFigures) {
            for (const LayoutFigure& figure : document.figures) {
                registry_.restore(figure);
            }
        }
    }
    putEventName(document.eventName);
    putEventLocation(document.eventLocation);
    putSymmetric(document.symmetric);
    if (document.logoPng) {
        putLogo(document.logoPng, DecodedLogo::decode(*document.logoPng));
    } else {
        putLogo(std::nullopt, defaultLogo_);
    }
}

void LayoutEditor::putSymmetric(bool on) {
    if (symmetric_ != on) {
        symmetric_ = on;
        Q_EMIT symmetryChanged(on);
    }
}

void LayoutEditor::setSymmetric(bool on, const LayoutSnapshot& twinsToAdd) {
    if (on == symmetric_) {
        return;
    }
    const QString text =
        on ? QStringLiteral("Симметрия включена") : QStringLiteral("Симметрия выключена");
    // The switch and the added twins undo together, in reverse order: first the twins go, then
    // symmetry is switched back. Each push still acts at once, but the stack reports the index
    // change only at endMacro.
    undoStack_.beginMacro(text);
    push(
        text, [this, on] { putSymmetric(!on); }, [this, on] { putSymmetric(on); }, false);
    if (on && !twinsToAdd.empty()) {
        addFigures(twinsToAdd, QStringLiteral("Недостающие пары"));
    }
    undoStack_.endMacro();
}

SymmetryTwins LayoutEditor::symmetry() const {
    // Built anew on each call, so it follows the placement the registry has now.
    const FigurePlacement& placement = registry_.placement();
    return SymmetryTwins(placement.fieldSize, placement.playingArea);
}

QHash<FigureId, FigureId> LayoutEditor::currentTwins() const {
    return symmetric_ ? symmetry().twins(registry_.placedFigures()) : QHash<FigureId, FigureId>{};
}

FigureId LayoutEditor::knownTwinOf(FigureId id) const {
    if (!symmetric_) {
        return 0;
    }
    // Matching uses the recorded states and not the live ones, because the figure has already
    // changed when its signal arrives. The place is given as 0, since it is not what is wanted
    // here.
    std::vector<PlacedFigure> known;
    for (TFieldFigure* figure : registry_.figures()) {
        const FigureId figureId = registry_.idOf(figure);
        if (figure != nullptr && known_.contains(figureId)) {
            known.push_back({figureId, 0, known_.value(figureId)});
        }
    }
    const FigureId twin = symmetry().twins(known).value(id, 0);
    return twin == id ? 0 : twin;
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
    // Bytes and picture are both set before the signal, so a listener calling document or logo
    // gets a matching pair.
    logoPng_ = png;
    logo_ = picture;
    Q_EMIT logoChanged();
}
