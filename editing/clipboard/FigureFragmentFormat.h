#pragma once

#include "layout/LayoutSnapshot.h"

#include <QByteArray>
#include <QString>

// Figures on the clipboard: a fragment of a layout, in the layout file's own
// words, so that a script or another window of the program can exchange
// figures with it. docs/figure-fragment.md describes it.
class FigureFragmentFormat {
public:
    static inline const QString mimeType = QStringLiteral("application/x-quorvane-figures");
    static inline const QString formatName = QStringLiteral("quorvane-figures");
    static constexpr int formatVersion = 1;
    // A fragment of the most figures a field holds is some tens of
    // kilobytes; anything far larger is not one and is refused unread.
    static constexpr qsizetype maxBytes = qsizetype(1) << 20;
    static constexpr int maxFigures = 512;

    static QByteArray toJson(const LayoutSnapshot& figures);
    // Whether the bytes claim to be a fragment at all (a JSON object with
    // this format's name); anything else on the clipboard is not for us.
    static bool looksLikeFragment(const QByteArray& bytes);
    // The figures, checked as a layout's are. Throws AppError with a Russian
    // message saying what is wrong.
    static LayoutSnapshot fromJson(const QByteArray& bytes);
};
