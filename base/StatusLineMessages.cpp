/*
 * Keeps one text per kind and picks the shown one on demand: refusal_, else fileNote_, else
 * routine_. Posting stores a text under its kind, while the single-shot hold_ timer, a layout
 * change or a newer file note drops what is held. lastRefusal_ outlives refusal_, so the tooltip
 * can still give it.
 */
#include "base/StatusLineMessages.h"

#include "base/utilsUnit.h"

StatusLineMessages::StatusLineMessages(std::chrono::milliseconds hold, QObject* parent)
    : QObject(parent) {
    hold_.setSingleShot(true);
    hold_.setInterval(hold);
    connect(&hold_, &QTimer::timeout, this, &StatusLineMessages::endHold);
}

void StatusLineMessages::post(Kind kind, const QString& text) {
    switch (kind) {
    case Kind::routine:
        routine_ = text;
        break;
    case Kind::fileNote:
        // The user's own latest step: it is what they look for now.
        fileNote_ = text;
        refusal_.reset();
        hold_.stop();
        break;
    case Kind::refusal:
        refusal_ = text;
        lastRefusal_ = text;
        // Starting a running timer restarts it, so a second refusal gets the full hold.
        hold_.start();
        break;
    }
    Q_EMIT changed();
}

void StatusLineMessages::showNow(const QString& text) {
    hold_.stop();
    refusal_.reset();
    fileNote_.reset();
    routine_ = text;
    Q_EMIT changed();
}

void StatusLineMessages::layoutChanged() {
    if (!fileNote_ && !lastRefusal_) {
        return;
    }
    fileNote_.reset();
    // A refusal still showing keeps its tooltip copy past this layout change.
    if (!refusal_) {
        lastRefusal_.reset();
    }
    Q_EMIT changed();
}

void StatusLineMessages::endHold() {
    hold_.stop();
    if (refusal_) {
        refusal_.reset();
        Q_EMIT changed();
    }
}

QString StatusLineMessages::shownWhole() const {
    if (refusal_) {
        return *refusal_;
    }
    return fileNote_ ? *fileNote_ : routine_;
}

QString StatusLineMessages::shown() const {
    return shownWhole().left(shortTextLength);
}

QString StatusLineMessages::toolTip() const {
    const QString whole = shownWhole();
    // While the refusal shows, whole already is its text and appending would double it.
    if (lastRefusal_ && !refusal_) {
        return whole.isEmpty() ? *lastRefusal_ : whole + QLatin1Char('\n') + *lastRefusal_;
    }
    return whole;
}
