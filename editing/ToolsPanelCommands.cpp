// The main window's tools panel, name-label switch and banner.
#include "app/mainUnit.h"

#include "BuildSettings.h"
#include "app/utilsUnit.h"
#include "editing/TToolsPanel.h"
#include "field/TFieldFigure.h"

#include <QCheckBox>

void TmainForm::toolsBtnClick() {
    showToolsPanel(!popupPnlInside->isVisible());
}

void TmainForm::showToolsPanel(bool visible) {
    if (!visible) {
        popupPnlInside->hide();
        return;
    }
    // setParent hides the widget, so it has to come before show.
    if (popupPnlInside->parentWidget() != this) {
        popupPnlInside->setParent(this);
    }
    popupPnlInside->show();
    popupPnlInside->raise();
    placeToolsPanel();
}

void TmainForm::placeToolsPanel() {
    // x is counted back from the window's right edge: a window 1000 wide, a margin of 10 and a
    // panel 200 wide give 790. It is worked out from the sizes at the time of the call, so a
    // change of any of them needs another call.
    popupPnlInside->move(width() - layoutMargin - popupPnlInside->width(),
                         topPnl->height() + toolsPnl->height());
}

void TmainForm::figuresHintTransperentClick() {
    const bool transparent = popupPnlInside->figuresHintTransperent->isChecked();
    for (TFieldFigure* figure : fieldFigures) {
        // fieldFigures may hold null entries.
        if (figure != nullptr) {
            figure->setNameTransparent(transparent);
        }
    }
}

void TmainForm::closeADlblClick() {
    adPanel->hide();
}

void TmainForm::banner2Click() {
    openUrl(QString::fromUtf8(qv::settings::kMakerUrl));
    closeADlblClick();
}
