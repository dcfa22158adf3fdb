/*
 * Puts a LiveSight under a few buttons and shows its state back. A click calls a setter on the
 * shared sight; its changed signal runs follow(), which reads the readout and the eye height
 * again, so the panel keeps no copy of either. An event filter on the field widget calls place()
 * whenever that widget moves, resizes or appears. The constructor leaves the frame hidden, and
 * both the sight and the field must outlive their use here.
 */
#include "editing/panels/TSightChooser.h"

#include "layout/LiveSight.h"
#include "layout/sight/EyeHeight.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int kMargin = 8;

QString metresText(double metres) {
    return QString::number(metres, 'f', 1).replace(u'.', u',') + QStringLiteral(" м");
}

QToolButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* made = new QToolButton(parent);
    made->setText(text);
    made->setObjectName(QString::fromLatin1(name));
    // Without focus a click leaves the keyboard with the widget that had it.
    made->setFocusPolicy(Qt::NoFocus);
    made->setAutoRaise(true);
    return made;
}

} // namespace

TSightChooser::TSightChooser(LiveSight& sight, QWidget* field, QWidget* parent)
    : QFrame(parent), sight_(sight), field_(field) {
    setObjectName(QStringLiteral("sightChooser"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The "#sightChooser" selector relies on the object name set above and keeps the frame's
    // border off its child widgets.
    setStyleSheet(QStringLiteral(
        "#sightChooser { background: rgba(255, 255, 255, 235); border: 1px solid #9aa7bf; "
        "border-radius: 4px; }"
        "QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 1px 4px; }"
        "QToolButton:hover { border-color: #b0b0b0; background: #f0f0f0; }"
        "QToolButton:checked { border-color: #7a9cd6; background: #dde8fa; }"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);

    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("sightReadout"));
    QFont bold = readout_->font();
    bold.setBold(true);
    readout_->setFont(bold);
    grid->addWidget(readout_, 0, 0, 1, 3);

    // Matched by index with kEyePostures and postures_, so a fourth posture needs both arrays here
    // to grow.
    static constexpr std::array<const char*, 3> names{"eyeStanding", "eyeKneeling", "eyeLying"};
    // A button group is exclusive by default: checking one posture unchecks the other.
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < qv::sight::kEyePostures.size(); ++i) {
        const qv::sight::EyePosture& posture = qv::sight::kEyePostures[i];
        QToolButton* choice = button(
            QString::fromUtf8(posture.name) + u' ' + metresText(posture.metres), names[i], this);
        choice->setCheckable(true);
        group->addButton(choice);
        const double metres = posture.metres;
        connect(choice, &QToolButton::clicked, this, [this, metres] {
            sight_.setEyeHeight(metres);
            Q_EMIT eyeHeightChosen(metres);
        });
        postures_[i] = choice;
        grid->addWidget(choice, 1, int(i));
    }

    fromLeft_ = button(QStringLiteral("Со старта слева"), "fromLeftStart", this);
    fromRight_ = button(QStringLiteral("Со старта справа"), "fromRightStart", this);
    connect(fromLeft_, &QToolButton::clicked, this, [this] { sight_.lookFrom(StartSide::left); });
    connect(fromRight_, &QToolButton::clicked, this, [this] { sight_.lookFrom(StartSide::right); });
    auto* starts = new QHBoxLayout;
    starts->addWidget(fromLeft_);
    starts->addWidget(fromRight_);
    grid->addLayout(starts, 2, 0, 1, 3);

    connect(&sight_, &LiveSight::changed, this, &TSightChooser::follow);
    field_->installEventFilter(this);
    follow();
    hide();
}

QToolButton* TSightChooser::startButton(StartSide side) const {
    return side == StartSide::left ? fromLeft_ : fromRight_;
}

void TSightChooser::follow() {
    readout_->setText(sight_.readoutText());
    for (std::size_t i = 0; i < postures_.size(); ++i) {
        // The heights are doubles, hence the tolerance. setChecked() raises no clicked(), so
        // following the sight does not set its height again.
        postures_[i]->setChecked(std::abs(qv::sight::kEyePostures[i].metres - sight_.eyeHeight()) <
                                 1e-9);
    }
    // A new readout can change the frame's width, so a visible frame is placed again to keep its
    // right edge still.
    if (isVisible()) {
        place();
    }
}

// The size is settled first because the left edge is worked out from width(). QRect::right() is
// one less than left plus width, hence the + 1: with a field 800 wide at x 0 and a panel 200 wide,
// x is 799 - 200 - 8 + 1 = 592, which leaves 8 pixels free on the right.
void TSightChooser::place() {
    adjustSize();
    const QRect area = field_->geometry();
    move(area.right() - width() - kMargin + 1, area.top() + kMargin);
    raise();
}

bool TSightChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                              event->type() == QEvent::Show)) {
        place();
    }
    // The event is only observed, so the field still handles it.
    return QFrame::eventFilter(watched, event);
}
