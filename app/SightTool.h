#pragma once

#include <QObject>

#include <memory>

class FieldEditTool;
class FieldSightLayer;
class LayoutDocument;
class LiveSight;
class SightSettingsCommands;
class TFieldView;
class TSightChooser;

// The sight tool "Обзор" of the main window: what the eye sees worked out
// on the layout, shown on the field, with its panel over the field's
// corner. The eye height chosen there is remembered in the program's
// settings.
class SightTool : public QObject {
    Q_OBJECT
public:
    // planZ: where the field's plan stacks, which the shade lies on.
    SightTool(LayoutDocument& document, TFieldView* view, qreal planZ, QObject* parent = nullptr);
    ~SightTool() override;

    // The eye sees the figures where a drag of this tool shows them.
    void followDrags(FieldEditTool& tool);

    bool isOn() const;
    void setOn(bool on);

    LiveSight& sight() { return *sight_; }
    const LiveSight& sight() const { return *sight_; }
    FieldSightLayer& layer() { return *layer_; }
    TSightChooser* chooser() const { return chooser_; }

Q_SIGNALS:
    void refused(const QString& text);

private:
    std::unique_ptr<LiveSight> sight_;
    std::unique_ptr<SightSettingsCommands> commands_;
    std::unique_ptr<FieldSightLayer> layer_;
    // A child of the view, deleted with the tool.
    TSightChooser* chooser_;
};
