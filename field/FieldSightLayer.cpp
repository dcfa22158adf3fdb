/*
 * Shows the results of a LiveSight on the field scene and feeds the user's clicks and drags back
 * to it. The eye and the shade set the eye directly, while moving or resetting a start goes
 * through the settings commands. When the LiveSight reports a change, follow() reads the result,
 * the eye and the starts again and updates the items. While the layer is hidden follow() only
 * hides the eye, so setShown() calls it to catch up.
 */
#include "field/FieldSightLayer.h"

#include "base/AppError.h"
#include "field/SightMarksItem.h"
#include "field/SightPointItem.h"
#include "field/SightShadeItem.h"
#include "field/TFieldView.h"
#include "layout/LayoutDocument.h"
#include "layout/LiveSight.h"
#include "layout/SightSettingsCommands.h"

#include <QGraphicsScene>

namespace {

// Above every figure, below the measuring line.
constexpr qreal kMarksZ = 1e9 - 3;
constexpr qreal kStartZ = 1e9 - 2;
// Higher than the starts, so the eye is drawn over a start it stands on.
constexpr qreal kEyeZ = 1e9 - 1;

const QColor kEyeColour(40, 90, 200);
const QColor kStartColour(230, 120, 20);

} // namespace

FieldSightLayer::FieldSightLayer(LiveSight& sight, SightSettingsCommands& commands,
                                 const LayoutDocument& document, TFieldView* view, qreal planZ,
                                 QObject* parent)
    : QObject(parent), sight_(sight), commands_(commands), document_(document), view_(view) {
    const auto eyeAt = [this](QPointF at) { sight_.setEye(at); };
    shade_ = new SightShadeItem(eyeAt);
    // Half a step above the plan: with the plan at 0 the shade lies at 0.5, under whatever is at
    // 1.
    shade_->setZValue(planZ + 0.5);
    marks_ = new SightMarksItem;
    marks_->setZValue(kMarksZ);
    // The handlers serve a drag on its way, the release, and the reset, which the eye does not
    // have. A release without movement leaves the eye where it is.
    eye_ = new SightPointItem(kEyeColour, QString(),
                              {eyeAt,
                               [eyeAt](QPointF at, bool moved) {
                                   if (moved) {
                                       eyeAt(at);
                                   }
                               },
                               {}});
    eye_->setZValue(kEyeZ);
    eye_->setToolTip(QStringLiteral("Глаз игрока: перетащите, чтобы посмотреть с другого места"));
    // The side is captured by value because the handlers outlive this constructor.
    const auto startItem = [this](StartSide side, const QString& letter, const QString& tip) {
        auto* item = new SightPointItem(
            kStartColour, letter,
            {[this, side](QPointF at) { previewStart(side, at); },
             [this, side](QPointF at, bool moved) { releaseStart(side, at, moved); },
             [this, side] { commands_.resetStart(side); }});
        item->setZValue(kStartZ);
        item->setToolTip(tip);
        return item;
    };
    leftStart_ = startItem(StartSide::left, QStringLiteral("Л"),
                           QStringLiteral("Старт слева: щелчок — смотреть отсюда; перетащите, "
                                          "чтобы передвинуть; правая кнопка — на середину края"));
    rightStart_ = startItem(StartSide::right, QStringLiteral("П"),
                            QStringLiteral("Старт справа: щелчок — смотреть отсюда; перетащите, "
                                           "чтобы передвинуть; правая кнопка — на середину края"));
    for (QGraphicsItem* item :
         {static_cast<QGraphicsItem*>(shade_), static_cast<QGraphicsItem*>(marks_),
          static_cast<QGraphicsItem*>(eye_), static_cast<QGraphicsItem*>(leftStart_),
          static_cast<QGraphicsItem*>(rightStart_)}) {
        item->setVisible(false);
        view_->fieldScene()->addItem(item);
    }
    shade_->setArea(sight_.area());
    connect(&sight_, &LiveSight::changed, this, &FieldSightLayer::follow);
}

// The layer must go before the scene: a QGraphicsScene deletes its items at its end, and these
// would then be deleted twice.
FieldSightLayer::~FieldSightLayer() {
    // Their handlers point here; the scene would keep them until it goes.
    delete rightStart_;
    delete leftStart_;
    delete eye_;
    delete marks_;
    delete shade_;
}

SightPointItem* FieldSightLayer::startItem(StartSide side) const {
    return side == StartSide::left ? leftStart_ : rightStart_;
}

void FieldSightLayer::setShown(bool shown) {
    shown_ = shown;
    shade_->setVisible(shown);
    marks_->setVisible(shown);
    leftStart_->setVisible(shown);
    rightStart_->setVisible(shown);
    // The eye is left out above because it shows only when the sight has one, which follow()
    // decides.
    follow();
}

void FieldSightLayer::follow() {
    if (!shown_) {
        eye_->setVisible(false);
        return;
    }
    const std::optional<qv::sight::SightResult>& result = sight_.result();
    shade_->setVisibleRegion(result ? &result->visible : nullptr);
    std::vector<SightMarksItem::Mark> marks;
    if (result) {
        const std::vector<qv::sight::SightFigure>& figures = sight_.figures();
        marks.reserve(figures.size());
        // Figures and results are paired by index, so both lists must share one order. The shorter
        // one sets the count: 5 figures with 4 results give 4 marks.
        for (std::size_t i = 0; i < figures.size() && i < result->figures.size(); ++i) {
            marks.push_back({figures[i].outline, result->figures[i].seen});
        }
    }
    marks_->setMarks(std::move(marks));
    eye_->setVisible(sight_.eye().has_value());
    if (const std::optional<QPointF> eye = sight_.eye()) {
        eye_->setPos(*eye);
    }
    placeStarts();
}

void FieldSightLayer::placeStarts() {
    // A change reported in mid-drag would otherwise throw the previewed points back to the stored
    // starts. Either drag holds both, since symmetry moves the twin along.
    if (leftStart_->isDragging() || rightStart_->isDragging()) {
        return;
    }
    leftStart_->setPos(sight_.start(StartSide::left));
    rightStart_->setPos(sight_.start(StartSide::right));
}

// Moves only the items; nothing is stored until releaseStart().
void FieldSightLayer::previewStart(StartSide side, QPointF wanted) {
    const QPointF kept = sight_.keptToArea(wanted);
    startItem(side)->setPos(kept);
    if (document_.isSymmetric()) {
        const QRectF area = sight_.area();
        const StartSide other = side == StartSide::left ? StartSide::right : StartSide::left;
        // Mirrors x about the area's middle and keeps y: in an area from 50 to 1050, a start at
        // 200 puts its twin at 900.
        startItem(other)->setPos(area.left() + area.right() - kept.x(), kept.y());
    }
}

void FieldSightLayer::releaseStart(StartSide side, QPointF at, bool moved) {
    // A plain click changes no setting; it only looks from that start.
    if (!moved) {
        sight_.lookFrom(side);
        return;
    }
    try {
        // Limited to the area just as the preview is, so the start is stored where it was shown.
        commands_.moveStart(side, sight_.keptToArea(at));
    } catch (const AppError& error) {
        Q_EMIT refused(error.text());
    }
    // Also needed after a refusal, when the points still stand where the preview put them and have
    // to return to the sight's starts.
    placeStarts();
}
