/*
 * Ties the sight calculation, its settings commands, the layer on the field and the chooser panel
 * into one tool that setOn switches as a whole. The eye height is read from the stored setting on
 * creation and written back when the chooser reports a choice.
 */
#include "app/SightTool.h"

#include "app/EyeHeightSetting.h"
#include "editing/panels/TSightChooser.h"
#include "field/FieldEditTool.h"
#include "field/FieldSightLayer.h"
#include "field/TFieldView.h"
#include "layout/LiveSight.h"
#include "layout/SightSettingsCommands.h"

SightTool::SightTool(LayoutDocument& document, TFieldView* view, qreal planZ, QObject* parent)
    : QObject(parent), sight_(std::make_unique<LiveSight>(document)),
      commands_(std::make_unique<SightSettingsCommands>(document)),
      layer_(std::make_unique<FieldSightLayer>(*sight_, *commands_, document, view, planZ)),
      chooser_(new TSightChooser(*sight_, view->viewport(), view)) {
    sight_->setEyeHeight(EyeHeightSetting::height());
    connect(chooser_, &TSightChooser::eyeHeightChosen, this,
            [](double metres) { EyeHeightSetting::setHeight(metres); });
    connect(layer_.get(), &FieldSightLayer::refused, this, &SightTool::refused);
}

SightTool::~SightTool() {
    // Deleted before the members go: the chooser was built on *sight_, and the view would
    // otherwise delete it only later.
    delete chooser_;
}

void SightTool::followDrags(FieldEditTool& tool) {
    // The callback holds a reference to the tool, which must therefore live as long as the sight
    // may call it.
    sight_->setShownPlaces([&tool] { return tool.draggedPlaces(); });
    connect(&tool, &FieldEditTool::dragMoved, sight_.get(), &LiveSight::followShownPlaces);
}

bool SightTool::isOn() const {
    return sight_->isOn();
}

void SightTool::setOn(bool on) {
    sight_->setOn(on);
    layer_->setShown(on);
    chooser_->setVisible(on);
}
