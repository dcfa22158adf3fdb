#pragma once

#include <QComboBox>
#include <QPointer>

class TFieldView;

// The zoom of the field view at the right end of the status line: shows the
// percentage, offers the usual steps and the whole field, and takes a typed
// percentage. Hands the keyboard back to the field once a zoom is chosen,
// so that the figure keys keep working.
class TZoomBox : public QComboBox {
    Q_OBJECT
public:
    // What the list offers besides percentages.
    static constexpr int fitEntry = -1;

    explicit TZoomBox(TFieldView* view, QWidget* parent = nullptr);

    // The text shown for a zoom, e.g. "44 %".
    static QString zoomText(qreal factor);

private:
    void showZoom(qreal factor);
    void pick(int index);
    void takeTypedText();
    void returnToField();

    QPointer<TFieldView> view_;
};
