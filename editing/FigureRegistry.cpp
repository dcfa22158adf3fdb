// The figure registry of the main window: creating, placing, counting and
// removing the figures on the field.
#include "app/mainUnit.h"

#include "app/AppError.h"
#include "editing/ExportComposer.h"
#include "editing/ExportRenderCache.h"
#include "editing/TToolsPanel.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"

#include <QCheckBox>
#include <QLabel>
#include <memory>

TFieldFigure* TmainForm::createFieldFigure() {
    if (fieldFigures.size() >= maxFigures) {
        return nullptr;
    }
    fieldFigures.append(nullptr);
    // Parented to the window: the window's end takes every figure still on
    // the field with it.
    auto* figure = new TFieldFigure(scrollBox, fieldImage, this);
    figure->setParent(this);
    fieldFigures.last() = figure;
    try {
        figure->originX = layoutMargin;
        figure->originY = static_cast<quint16>(topPnl->height() + toolsPnl->height());
        figure->fieldMargins = playingAreaMargins;
        figure->loadButtonImage(1, deleteButtonImage);
        figure->loadButtonImage(0, rotateButtonImage);
        figure->setNameTransparent(popupPnlInside->figuresHintTransperent->isChecked());
        figure->onDelete = [this](TFieldFigure* sender) { onFieldFigureDelete(sender); };
        packFiguresList();
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try create Field Figure :("));
    }
    return fieldFigures.last();
}

void TmainForm::addFieldFigure(QObject* button) {
    if (fieldFigures.size() >= maxFigures) {
        return;
    }
    const int cx = scrollBox->width() / 2;
    const int cy = scrollBox->height() / 2;
    TFieldFigure* figure = createFieldFigure();
    if (figure == nullptr) {
        return;
    }
    const auto code = FigureCatalogue::codeForKindNumber(button->property("kindNumber").toInt());
    TFigureKindInfo info;
    getFigureKindInfo(code.value_or(QString()), info);
    if (info.Picture == nullptr) {
        return;
    }
    figure->loadFromPicture(*info.Picture);
    figure->figureCaption(info.Code);
    figure->setSize(info.Width, info.Height, true);
    figure->setNameTransparent(popupPnlInside->figuresHintTransperent->isChecked());
    figure->figureLeft(cx - figure->figureWidth() / 2);
    figure->figureTop(cy - figure->figureHeight() / 2);
    ExportComposer::prepareFigure(ExportRenderCache::of(this), figure->sourcePicture,
                                  figure->rotationStep(), figure->figureWidth(),
                                  figure->figureHeight());
}

void TmainForm::packFiguresList() {
    if (!fieldFigures.isEmpty()) {
        fieldFigures.removeAll(nullptr);
    }
    updateFiguresCounter();
}

void TmainForm::updateFiguresCounter() {
    const QString count = QString::number(fieldFigures.size());
    popupPnlInside->FiguresCounterLbl->setText(QStringLiteral(" ") + count);
    setStatusLabel(QStringLiteral("Количество фигур: ") + count);
}

void TmainForm::onFieldFigureDelete(TFieldFigure* figure) {
    const QString name = figure->figureName();
    for (TFieldFigure*& entry : fieldFigures) {
        if (entry != nullptr && entry->figureName() == name) {
            entry = nullptr;
        }
    }
    packFiguresList();
}

void TmainForm::deleteAllFiguresClick() {
    if (fieldFigures.isEmpty()) {
        return;
    }
    for (TFieldFigure*& entry : fieldFigures) {
        const std::unique_ptr<TFieldFigure> doomed(entry);
        entry = nullptr;
    }
    showToolsPanel(false);
    packFiguresList();
}
