#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

// A one-line editor laid over the field where a text stands (a note, a
// bunker's name): Enter or leaving it applies what was typed, Esc leaves
// everything as it was. It closes itself either way.
class TInPlaceEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit TInPlaceEditor(QWidget* viewport);

    // Shows it with its middle at centre (the viewport's pixels), holding
    // text, at most maxLength long; apply gets the text typed.
    void open(QPoint centre, const QString& text, int maxLength,
              std::function<void(const QString&)> apply);
    bool isOpen() const { return isVisible(); }
    // Closes it as Esc does.
    void cancel();
    // Closes it as Enter does.
    void commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void close(bool apply);

    std::function<void(const QString&)> apply_;
};
