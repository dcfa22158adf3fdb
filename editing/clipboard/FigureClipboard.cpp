/*
 * Moves the selected figures and annotations to the clipboard as fragment JSON and back into the
 * layout. Both forms of paste end in pasteBytes: one at once from the data given, the other when
 * fetch_ delivers, which may be later. lastPasted_ and pasteRun_ remember the last paste that
 * added something, so that repeats can be told from a first paste.
 */
#include "editing/clipboard/FigureClipboard.h"

#include "base/AppError.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

// The callbacks use this object's members. fetch_ is declared last and so destroyed first, while
// those members still exist.
FigureClipboard::FigureClipboard(LayoutDocument& document, FigureCommands& commands,
                                 QObject* parent)
    : QObject(parent), document_(document), commands_(commands),
      fetch_(
          [this](const QByteArray& bytes, bool ownType) { pasteBytes(bytes, ownType, pasteAt_); },
          [this](const QString& refusal) { Q_EMIT message(refusal); }) {}

void FigureClipboard::copySelection() {
    LayoutSnapshot figures;
    // Relies on the selection holding only ids the model knows; the same goes for the annotations
    // below.
    for (const FigureId id : document_.selection().ids()) {
        figures.push_back(*document_.model().figure(id));
    }
    std::vector<Annotation> annotations;
    for (const AnnotationId id : document_.selection().annotationIds()) {
        annotations.push_back(*document_.model().annotation(id));
    }
    // An empty selection leaves the clipboard as it was.
    if (figures.empty() && annotations.empty()) {
        return;
    }
    const QByteArray json = FigureFragmentFormat::toJson(figures, annotations);
    auto data = std::make_unique<QMimeData>();
    data->setData(FigureFragmentFormat::mimeType, json);
    data->setText(QString::fromUtf8(json));
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());
    QString copied = QStringLiteral("Скопировано фигур: ") + QString::number(figures.size());
    if (!annotations.empty()) {
        copied += QStringLiteral(", пометок: ") + QString::number(annotations.size());
    }
    Q_EMIT message(copied);
}

void FigureClipboard::cutSelection() {
    if (document_.selection().isEmpty()) {
        return;
    }
    // Copied first, since copySelection reads the figures from the model.
    copySelection();
    commands_.removeSelection(document_.selection().ids().isEmpty()
                                  ? QStringLiteral("Вырезание пометок")
                                  : QStringLiteral("Вырезание фигур"));
}

void FigureClipboard::paste(std::optional<QPointF> at) {
    // The answer may come later: the window goes on meanwhile, and the
    // figures land where the pointer was when the paste was asked for.
    pasteAt_ = at;
    // pasteAt_ has to be set by now: for in-process data fetch calls back before it returns.
    fetch_.fetch();
}

void FigureClipboard::paste(const QMimeData& data, std::optional<QPointF> at) {
    const ClipboardFragmentFetch::Found found = ClipboardFragmentFetch::fromMimeData(data);
    if (found.refusal) {
        Q_EMIT message(*found.refusal);
    } else if (found.bytes) {
        pasteBytes(*found.bytes, found.ownType, at);
    }
}

void FigureClipboard::pasteBytes(const QByteArray& bytes, bool ownType, std::optional<QPointF> at) {
    // Anything else on the clipboard as text is not for us.
    if (!ownType && !FigureFragmentFormat::looksLikeFragment(bytes)) {
        return;
    }
    FigureFragmentFormat::Fragment fragment;
    try {
        fragment = FigureFragmentFormat::fromJson(bytes);
    } catch (const AppError& error) {
        Q_EMIT refused(error.text());
        return;
    }
    // Pasting the same bytes three times gives runs 1, 2 and 3; other bytes start at 1 again.
    const int run = bytes == lastPasted_ ? pasteRun_ + 1 : 1;
    switch (
        commands_.paste(std::move(fragment.figures), std::move(fragment.annotations), at, run)) {
    // The earlier run stays, so the next paste of its bytes still counts on from it.
    case FigureCommands::Pasted::nothing:
        break;
    case FigureCommands::Pasted::added:
        pasteRun_ = run;
        lastPasted_ = bytes;
        break;
    case FigureCommands::Pasted::noRoom:
        // Forgetting the fragment makes its next paste run 1 again.
        pasteRun_ = 0;
        lastPasted_.clear();
        break;
    }
}
