#pragma once

#include <QGraphicsView>
#include <QHash>
#include <QString>
#include <functional>

class QGraphicsScene;

// The scrolling field area. Its scene is in field coordinates (origin at the
// field picture's top-left corner); positions handed out to the rest of the
// program are viewport coordinates, i.e. field coordinates minus the scroll
// positions.
class TFieldView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr int scrollArrowStep = 4;

    explicit TFieldView(QWidget* parent = nullptr);
    ~TFieldView() override;

    QGraphicsScene* fieldScene() const { return scene_; }

    // The scrollable extent: the field picture's rectangle.
    void setFieldSize(QSize size);

    int scrollX() const;
    int scrollY() const;
    void setScrollX(int value);
    void setScrollY(int value);
    int maxScrollX() const;
    int maxScrollY() const;

    // Every item placed on the field stacks above those placed before it.
    qreal nextZ() { return ++topZ_; }

    // Names of the controls on the field: valid identifiers, unique in the
    // area. Throws the toolkit's naming errors; the old name stays then.
    void renameComponent(const QObject* owner, const QString& oldName, const QString& newName);
    void releaseComponentName(const QString& name);

Q_SIGNALS:
    // The main window turns wheel notches into scrolling itself; the event
    // counts as handled.
    void wheelTurned(QWheelEvent* event);

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the wheel event went to the listener.
    bool handOverWheel(QWheelEvent* event);

    QGraphicsScene* scene_;
    qreal topZ_ = 0;
    QHash<QString, const QObject*> names_;
};
