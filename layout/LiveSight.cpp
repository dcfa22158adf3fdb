/*
 * Keeps what an eye on the field sees in step with the layout and with a drag under way. Notices
 * about figures and shown places go through placeAll or placeFigures, which renew the engine's
 * figures and drop the scene; look then builds a scene if there is none, asks it and emits
 * changed. Moving the eye or changing its height skips the placing and reuses the scene. figures_,
 * ids_ and places_ describe one list by index, so they have to change together.
 */
#include "layout/LiveSight.h"

#include "layout/LayoutDocument.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/EyeHeight.h"

#include <algorithm>
#include <cmath>

LiveSight::LiveSight(LayoutDocument& document, QObject* parent)
    : QObject(parent), document_(document), eyeHeight_(qv::sight::kneelingEyeHeight) {
    const LayoutModel& model = document_.model();
    // Adding, removing or resetting can shift the indexes in places_, so the whole list is placed
    // again and not single figures.
    const auto whole = [this] {
        if (on_) {
            placeAll();
            look();
        }
    };
    connect(&model, &LayoutModel::figuresAdded, this, whole);
    connect(&model, &LayoutModel::figuresRemoved, this, whole);
    connect(&model, &LayoutModel::modelReset, this, whole);
    connect(&model, &LayoutModel::figuresChanged, this, [this](const QList<FigureId>& ids) {
        if (on_) {
            placeFigures(ids);
            look();
        }
    });
    connect(&model, &LayoutModel::sheetChanged, this, &LiveSight::followSheet);
}

LiveSight::~LiveSight() = default;

void LiveSight::setOn(bool on) {
    if (on == on_) {
        return;
    }
    on_ = on;
    if (!on_) {
        // Nothing is kept that the layout could change meanwhile.
        scene_.reset();
        // The eye and its height stay, so turning on again looks from the same point.
        result_.reset();
        figures_.clear();
        ids_.clear();
        places_.clear();
        Q_EMIT changed();
        return;
    }
    if (!footprints_) {
        footprints_ = std::make_unique<ShownFigureFootprints>();
    }
    // Read before placeAll, which takes the bunker heights from sight_.
    sight_ = document_.model().sheet().sight;
    placeAll();
    look();
}

void LiveSight::setShownPlaces(std::function<QHash<FigureId, QPoint>()> places) {
    shownPlaces_ = std::move(places);
}

QHash<FigureId, QPoint> LiveSight::shownPlaces() const {
    return shownPlaces_ ? shownPlaces_() : QHash<FigureId, QPoint>{};
}

std::optional<LayoutFigure> LiveSight::shownFigure(FigureId id,
                                                   const QHash<FigureId, QPoint>& places) const {
    std::optional<LayoutFigure> figure = document_.model().figure(id);
    if (const auto at = places.constFind(id); figure && at != places.cend()) {
        figure->box.moveTopLeft(*at);
    }
    return figure;
}

void LiveSight::followShownPlaces() {
    if (!on_) {
        return;
    }
    // With 3 and 5 shown moved before and only 5 now, both are placed again: 5 where the drag
    // shows it, 3 at its record's box, since places no longer holds it. Once a drag has ended and
    // its figures are back, both lists are empty and the next call costs no look.
    const QHash<FigureId, QPoint> places = shownPlaces();
    // Those the drag showed before and no longer does go back to their
    // records.
    QList<FigureId> ids = shownMoved_;
    for (auto at = places.cbegin(); at != places.cend(); ++at) {
        if (!ids.contains(at.key())) {
            ids.append(at.key());
        }
    }
    if (ids.isEmpty()) {
        return;
    }
    placeFigures(ids);
    look();
}

QRectF LiveSight::area() const {
    return document_.geometry().sightArea().rect();
}

QPointF LiveSight::start(StartSide side) const {
    return document_.model().sheet().sight.start(side, document_.geometry().sightArea());
}

QPointF LiveSight::keptToArea(QPointF point) const {
    const QRectF shown = area();
    return {std::clamp(point.x(), shown.left(), shown.right()),
            std::clamp(point.y(), shown.top(), shown.bottom())};
}

void LiveSight::setEye(QPointF fieldPoint) {
    // A NaN compares false with both bounds, so the clamp in keptToArea would let it through.
    if (!std::isfinite(fieldPoint.x()) || !std::isfinite(fieldPoint.y())) {
        return;
    }
    const QPointF kept = keptToArea(fieldPoint);
    // Compared after clamping, so a pointer moving outside the area costs no look while its
    // nearest point stays the same.
    if (eye_ == kept) {
        return;
    }
    eye_ = kept;
    look();
}

void LiveSight::setEyeHeight(double metres) {
    if (!std::isfinite(metres) || metres <= 0 || metres == eyeHeight_) {
        return;
    }
    eyeHeight_ = metres;
    look();
}

void LiveSight::lookFrom(StartSide side) {
    setEye(start(side));
}

std::optional<bool> LiveSight::isSeen(FigureId id) const {
    const auto place = places_.constFind(id);
    if (!result_ || place == places_.cend()) {
        return std::nullopt;
    }
    // The result lists its figures in the order of figures_, so the index from places_ serves for
    // both.
    return result_->figures.at(std::size_t(*place)).seen;
}

QString LiveSight::postureName(double metres) {
    for (const qv::sight::EyePosture& posture : qv::sight::kEyePostures) {
        // The small tolerance lets a height that went through arithmetic still find its posture's
        // name.
        if (std::abs(posture.metres - metres) < 1e-9) {
            return QString::fromUtf8(posture.name);
        }
    }
    return QStringLiteral("глаза на ") + QString::number(metres, 'f', 1).replace(u'.', u',') +
           QStringLiteral(" м");
}

QString LiveSight::readoutText() const {
    if (!result_) {
        return QStringLiteral("Обзор: щёлкните по полю, где стоит игрок · ") +
               postureName(eyeHeight_);
    }
    // A share of 0.634 reads as 63; the clamp keeps a rounding excess in the share from showing
    // more than 100.
    const long percent = std::lround(std::clamp(result_->visibleShare, 0.0, 1.0) * 100.0);
    return QStringLiteral("Обзор: видно ") + QString::number(percent) +
           QStringLiteral(" % поля · ") + postureName(eyeHeight_);
}

void LiveSight::placeAll() {
    const std::vector<FigureRecord>& records = document_.model().records();
    const QHash<FigureId, QPoint> places = shownPlaces();
    ids_.clear();
    places_.clear();
    ids_.reserve(records.size());
    LayoutSnapshot shown;
    shown.reserve(records.size());
    for (const FigureRecord& record : records) {
        // The size before the push is the index this record is about to get: 0 for the first.
        places_.insert(record.id, int(ids_.size()));
        ids_.push_back(record.id);
        shown.push_back(record.figure);
        if (const auto at = places.constFind(record.id); at != places.cend()) {
            shown.back().box.moveTopLeft(*at);
        }
    }
    shownMoved_ = places.keys();
    figures_ = footprints_->sightFigures(shown, sight_.heights());
    // The scene was built from the former figures; look makes a new one from these.
    scene_.reset();
}

void LiveSight::placeFigures(const QList<FigureId>& ids) {
    const qv::sight::BunkerHeights heights = sight_.heights();
    const QHash<FigureId, QPoint> shownPlaces = this->shownPlaces();
    for (const FigureId id : ids) {
        const auto place = places_.constFind(id);
        const std::optional<LayoutFigure> figure = shownFigure(id, shownPlaces);
        if (place == places_.cend() || !figure) {
            // Not a figure this answer knows: start afresh rather than guess.
            placeAll();
            return;
        }
        // The entry is overwritten where it stands, so the order, and with it ids_ and places_,
        // stays valid.
        qv::sight::SightFigure& sight = figures_.at(std::size_t(*place));
        sight = {figure->code,
                 footprints_->outline(figure->code, figure->step, figure->box.topLeft()),
                 heights.height(figure->code).value_or(0.0)};
    }
    shownMoved_ = shownPlaces.keys();
    scene_.reset();
}

void LiveSight::followSheet() {
    const SightSettings& now = document_.model().sheet().sight;
    if (now == sight_) {
        return;
    }
    // Worked out before sight_ takes the new settings, as afterwards there would be nothing to
    // compare with.
    const bool heightsChanged = now.kindHeights != sight_.kindHeights;
    sight_ = now;
    if (!on_) {
        return;
    }
    if (heightsChanged) {
        placeAll();
        look();
        return;
    }
    // The start points moved: nothing the eye sees changed.
    Q_EMIT changed();
}

void LiveSight::look() {
    if (!on_) {
        return;
    }
    // Without an eye result_ stays empty, yet changed is still emitted so that listeners learn of
    // the rest.
    if (eye_) {
        if (!scene_) {
            scene_ =
                std::make_unique<qv::sight::SightScene>(document_.geometry().sightArea(), figures_);
        }
        result_ = scene_->look(*eye_, eyeHeight_);
    }
    Q_EMIT changed();
}
