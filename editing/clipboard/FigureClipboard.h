#pragma once

#include "editing/clipboard/ClipboardFragmentFetch.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>

#include <optional>

class FigureCommands;
class LayoutDocument;
class QMimeData;

// The clipboard for figures: the selection copied as layout-file JSON
// (with the same text for scripts), cut, and pasted back as one step.
// Anything else on the clipboard is left alone.
class FigureClipboard : public QObject {
    Q_OBJECT
public:
    FigureClipboard(LayoutDocument& document, FigureCommands& commands, QObject* parent = nullptr);

    void copySelection();
    void cutSelection();
    // Adds the figures on the clipboard, if it holds a fragment of figures:
    // centred on the field point at, or otherwise beside where they were
    // copied from (a metre further at each paste of the same figures).
    void paste(std::optional<QPointF> at = std::nullopt);
    void paste(const QMimeData& data, std::optional<QPointF> at = std::nullopt);
    // Figures fetched from the clipboard: of the program's own type, or text
    // that may be a fragment (anything else is left alone without a word).
    void pasteBytes(const QByteArray& bytes, bool ownType, std::optional<QPointF> at);

Q_SIGNALS:
    // Something the user should read in the status line.
    void message(const QString& text);
    // Why the clipboard's figures were not pasted: to be read before later
    // reports replace it.
    void refused(const QString& text);

private:
    LayoutDocument& document_;
    FigureCommands& commands_;
    // The fragment last pasted, and how many times in a row: repeated
    // pastes cascade instead of stacking.
    QByteArray lastPasted_;
    int pasteRun_ = 0;
    std::optional<QPointF> pasteAt_;
    ClipboardFragmentFetch fetch_;
};
