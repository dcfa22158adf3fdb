#include "layout/LayoutModel.h"

#include "base/AppError.h"
#include "layout/FigureCatalogue.h"

#include <QSet>

#include <algorithm>

LayoutModel::LayoutModel(QObject* parent) : QObject(parent) {}

int LayoutModel::indexOf(FigureId id) const {
    return places_.value(id, -1);
}

std::optional<LayoutFigure> LayoutModel::figure(FigureId id) const {
    const int index = indexOf(id);
    if (index < 0) {
        return std::nullopt;
    }
    return records_[std::size_t(index)].figure;
}

QList<FigureId> LayoutModel::ids() const {
    QList<FigureId> result;
    result.reserve(count());
    for (const FigureRecord& record : records_) {
        result.append(record.id);
    }
    return result;
}

LayoutSnapshot LayoutModel::snapshot() const {
    LayoutSnapshot result;
    result.reserve(records_.size());
    for (const FigureRecord& record : records_) {
        result.push_back(record.figure);
    }
    return result;
}

std::vector<PlacedFigure> LayoutModel::placedFigures() const {
    std::vector<PlacedFigure> result;
    result.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
        result.push_back({records_[i].id, int(i), records_[i].figure});
    }
    return result;
}

FieldDocument LayoutModel::document() const {
    return sheet_.withFigures(snapshot());
}

void LayoutModel::check(const FigureEdit& edit) const {
    int leaving = 0;
    QSet<FigureId> gone;
    for (const PlacedFigure& figure : edit.removed) {
        if (contains(figure.id) && !gone.contains(figure.id)) {
            gone.insert(figure.id);
            ++leaving;
        }
    }
    QSet<FigureId> joining;
    for (const PlacedFigure& figure : edit.added) {
        if (FigureCatalogue::kindForCode(figure.figure.code) == nullptr) {
            throw AppError(QStringLiteral("Unknown figure kind ") + figure.figure.code);
        }
        if (figure.id == 0 || joining.contains(figure.id) ||
            (contains(figure.id) && !gone.contains(figure.id))) {
            throw AppError(QStringLiteral("A figure is listed twice"));
        }
        joining.insert(figure.id);
    }
    if (count() - leaving + int(edit.added.size()) > maxFigures) {
        throw AppError(QStringLiteral("The field is full"));
    }
}

void LayoutModel::apply(const FigureEdit& edit) {
    FigureEdit ordered = edit;
    ordered.normalise();
    check(ordered);
    refusal_.reset();
    applyChecked(ordered);
    if (const std::optional<QString> reason = std::exchange(refusal_, std::nullopt)) {
        // Taken back as it was made; what the followers took of it goes too.
        FigureEdit back = ordered.reversed();
        applyChecked(back);
        refusal_.reset();
        throw AppError(*reason);
    }
}

void LayoutModel::applyChecked(const FigureEdit& edit) {
    QList<FigureId> leaving;
    for (const PlacedFigure& gone : edit.removed) {
        if (contains(gone.id) && !leaving.contains(gone.id)) {
            leaving.append(gone.id);
        }
    }
    if (!leaving.isEmpty()) {
        Q_EMIT figuresAboutToBeRemoved(leaving);
        const QSet<FigureId> doomed(leaving.cbegin(), leaving.cend());
        std::erase_if(records_,
                      [&doomed](const FigureRecord& record) { return doomed.contains(record.id); });
        for (const FigureId id : std::as_const(leaving)) {
            places_.remove(id);
        }
        index(0);
        Q_EMIT figuresRemoved(leaving);
    }
    QList<FigureId> changed;
    for (const FigureStateChange& change : edit.changed) {
        const int at = indexOf(change.id);
        if (at >= 0 && records_[std::size_t(at)].figure != change.after) {
            records_[std::size_t(at)].figure = change.after;
            changed.append(change.id);
        }
    }
    if (!changed.isEmpty()) {
        Q_EMIT figuresChanged(changed);
    }
    if (!edit.added.empty()) {
        QList<FigureId> joined;
        std::size_t first = records_.size();
        for (const PlacedFigure& joining : edit.added) {
            const std::size_t at = std::size_t(std::clamp(joining.index, 0, count()));
            records_.insert(records_.begin() + std::ptrdiff_t(at), {joining.id, joining.figure});
            first = std::min(first, at);
            joined.append(joining.id);
            nextId_ = std::max(nextId_, joining.id + 1);
        }
        index(first);
        // In list order, as they lie on the field.
        std::sort(joined.begin(), joined.end(),
                  [this](FigureId a, FigureId b) { return indexOf(a) < indexOf(b); });
        Q_EMIT figuresAdded(joined);
    }
    if (!leaving.isEmpty() || !edit.added.empty()) {
        Q_EMIT countChanged(count());
    }
}

void LayoutModel::index(std::size_t from) {
    for (std::size_t i = from; i < records_.size(); ++i) {
        places_.insert(records_[i].id, int(i));
    }
}

void LayoutModel::setSheet(const SheetSettings& sheet) {
    if (sheet == sheet_) {
        return;
    }
    sheet_ = sheet;
    Q_EMIT sheetChanged();
}

void LayoutModel::checkFigures(const std::vector<FigureRecord>& records) {
    if (int(records.size()) > maxFigures) {
        throw AppError(QStringLiteral("The field is full"));
    }
    QSet<FigureId> seen;
    for (const FigureRecord& record : records) {
        if (FigureCatalogue::kindForCode(record.figure.code) == nullptr) {
            throw AppError(QStringLiteral("Unknown figure kind ") + record.figure.code);
        }
        if (record.id == 0 || seen.contains(record.id)) {
            throw AppError(QStringLiteral("A figure is listed twice"));
        }
        seen.insert(record.id);
    }
}

void LayoutModel::reset(const FieldDocument& document) {
    std::vector<FigureRecord> records;
    records.reserve(document.figures.size());
    FigureId id = nextId_;
    for (const LayoutFigure& figure : document.figures) {
        records.push_back({id++, figure});
    }
    reset(SheetSettings::of(document), std::move(records));
}

void LayoutModel::reset(const SheetSettings& sheet, std::vector<FigureRecord> records) {
    checkFigures(records);
    SheetSettings sheetBefore = std::exchange(sheet_, sheet);
    std::vector<FigureRecord> before = std::exchange(records_, std::move(records));
    refusal_.reset();
    replaced();
    if (const std::optional<QString> reason = std::exchange(refusal_, std::nullopt)) {
        sheet_ = std::move(sheetBefore);
        records_ = std::move(before);
        replaced();
        refusal_.reset();
        throw AppError(*reason);
    }
}

void LayoutModel::replaced() {
    places_.clear();
    index(0);
    for (const FigureRecord& record : records_) {
        nextId_ = std::max(nextId_, record.id + 1);
    }
    Q_EMIT modelReset();
    // Reported whatever it is: opening a layout shows its count once.
    Q_EMIT countChanged(count());
}

void LayoutModel::refuseChange(const QString& reason) {
    if (!refusal_) {
        refusal_ = reason;
    }
}
