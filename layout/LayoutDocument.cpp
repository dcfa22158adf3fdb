#include "layout/LayoutDocument.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "layout/DecodedLogo.h"
#include "layout/FigureEditCommand.h"
#include "layout/LayoutResetCommand.h"
#include "layout/SheetChangeCommand.h"

namespace {

// Typing into one of the texts merges into one step per text.
enum MergeId { eventNameTyping = 1, eventLocationTyping = 2 };

} // namespace

LayoutDocument::LayoutDocument(const TPNGObject& defaultLogo, const FieldGeometry& geometry,
                               QObject* parent)
    : QObject(parent), defaultLogo_(defaultLogo), geometry_(geometry), selection_(model_),
      logo_(defaultLogo) {
    connect(&model_, &LayoutModel::sheetChanged, this, &LayoutDocument::followSheet);
    connect(&model_, &LayoutModel::modelReset, this, &LayoutDocument::followSheet);
    connect(&undoStack_, &QUndoStack::indexChanged, this, &LayoutDocument::changed);
    connect(&undoStack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
}

void LayoutDocument::followSheet() {
    const SheetSettings& sheet = model_.sheet();
    if (sheet.logoPng != shownLogoPng_) {
        shownLogoPng_ = sheet.logoPng;
        logo_ = pictureOf(sheet.logoPng);
        Q_EMIT logoChanged();
    }
    if (sheet.symmetric != shownSymmetric_) {
        shownSymmetric_ = sheet.symmetric;
        Q_EMIT symmetryChanged(shownSymmetric_);
    }
}

TPNGObject LayoutDocument::pictureOf(const std::optional<QByteArray>& png) const {
    if (!png) {
        return defaultLogo_;
    }
    if (decoded_ && decoded_->first == *png) {
        return decoded_->second;
    }
    try {
        // Opening the layout decoded it to check it: the same picture again.
        return DecodedLogo::decode(*png);
    } catch (const std::exception& error) {
        ErrorDisplay::show(QString::fromUtf8(error.what()));
        return defaultLogo_;
    }
}

void LayoutDocument::load(const FieldDocument& document) {
    try {
        model_.reset(document);
    } catch (const AppError& error) {
        ErrorDisplay::show(error.text());
    }
    undoStack_.clear();
    Q_EMIT changed();
}

void LayoutDocument::loadUnsaved(const FieldDocument& document) {
    load(document);
    undoStack_.resetClean();
}

void LayoutDocument::newLayout(const std::function<void(bool isNew)>& switched) {
    undoStack_.push(
        new LayoutResetCommand(model_, QStringLiteral("Новая схема"), FieldDocument{}, switched));
}

void LayoutDocument::changeSheet(const QString& text,
                                 const std::function<void(SheetSettings&)>& change, int mergeId) {
    SheetSettings after = model_.sheet();
    change(after);
    if (after == model_.sheet()) {
        return;
    }
    undoStack_.push(new SheetChangeCommand(model_, text, model_.sheet(), after, mergeId));
}

void LayoutDocument::replaceLogo(const QByteArray& png, const TPNGObject& picture) {
    decoded_.emplace(png, picture);
    changeSheet(QStringLiteral("Логотип"), [&](SheetSettings& sheet) { sheet.logoPng = png; });
}

void LayoutDocument::setEventName(const QString& text) {
    changeSheet(
        QStringLiteral("Название события"), [&](SheetSettings& sheet) { sheet.eventName = text; },
        eventNameTyping);
}

void LayoutDocument::setEventLocation(const QString& text) {
    changeSheet(
        QStringLiteral("Дата и место"), [&](SheetSettings& sheet) { sheet.eventLocation = text; },
        eventLocationTyping);
}

void LayoutDocument::setLabelsTransparent(bool transparent) {
    changeSheet(QStringLiteral("Фон имён фигур"),
                [&](SheetSettings& sheet) { sheet.labelsTransparent = transparent; });
}

void LayoutDocument::setAnnotationsOnSheet(bool shown) {
    changeSheet(QStringLiteral("Пометки на схеме"),
                [&](SheetSettings& sheet) { sheet.annotationsOnSheet = shown; });
}

void LayoutDocument::edit(FigureEdit edit, const QString& text, int mergeId,
                          std::function<void()> between) {
    if (edit.isEmpty()) {
        return;
    }
    undoStack_.push(new FigureEditCommand(model_, selection_, text, std::move(edit), mergeId,
                                          std::move(between)));
}

void LayoutDocument::editKeepingSelection(FigureEdit edit, const QString& text, int mergeId) {
    if (edit.isEmpty()) {
        return;
    }
    auto* command = new FigureEditCommand(model_, selection_, text, std::move(edit), mergeId);
    command->keepSelection();
    undoStack_.push(command);
}

QList<FigureId> LayoutDocument::addFigures(const LayoutSnapshot& figures, const QString& text) {
    FigureEdit edit;
    QList<FigureId> ids;
    int index = model_.count();
    for (const LayoutFigure& figure : figures) {
        const FigureId id = model_.newId();
        edit.added.push_back({id, index++, figure});
        ids.append(id);
    }
    this->edit(std::move(edit), text);
    return ids;
}

void LayoutDocument::removeFigures(const QList<FigureId>& ids, const QString& text) {
    FigureEdit edit;
    for (const FigureId id : ids) {
        if (const std::optional<LayoutFigure> figure = model_.figure(id)) {
            edit.removed.push_back({id, model_.indexOf(id), *figure});
        }
    }
    this->edit(std::move(edit), text);
}

void LayoutDocument::changeFigures(const std::vector<std::pair<FigureId, LayoutFigure>>& states,
                                   const QString& text, int mergeId) {
    FigureEdit edit;
    for (const auto& [id, after] : states) {
        const std::optional<LayoutFigure> before = model_.figure(id);
        if (before && *before != after) {
            edit.changed.push_back({id, *before, after});
        }
    }
    this->edit(std::move(edit), text, mergeId);
}

void LayoutDocument::placeWithoutStep(FigureId id, const LayoutFigure& state) {
    const std::optional<LayoutFigure> before = model_.figure(id);
    if (!before || *before == state) {
        return;
    }
    FigureEdit edit;
    edit.changed.push_back({id, *before, state});
    model_.apply(edit);
}

void LayoutDocument::setSymmetric(bool on, const LayoutSnapshot& twinsToAdd) {
    if (on == isSymmetric()) {
        return;
    }
    const QString text =
        on ? QStringLiteral("Симметрия включена") : QStringLiteral("Симметрия выключена");
    undoStack_.beginMacro(text);
    changeSheet(text, [on](SheetSettings& sheet) { sheet.symmetric = on; });
    if (on && !twinsToAdd.empty()) {
        addFigures(twinsToAdd, QStringLiteral("Недостающие пары"));
    }
    undoStack_.endMacro();
}

QHash<FigureId, FigureId> LayoutDocument::currentTwins() const {
    return isSymmetric() ? symmetry().twins(model_.placedFigures()) : QHash<FigureId, FigureId>{};
}
