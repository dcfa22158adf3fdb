#pragma once

#include "layout/Annotation.h"
#include "layout/LayoutSnapshot.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Figures on the clipboard: a fragment of a layout, in the layout file's own
// words, so that a script or another window of the program can exchange
// figures with it, and the annotations copied with them.
// docs/figure-fragment.md describes it.
class FigureFragmentFormat {
public:
    static inline const QString mimeType = QStringLiteral("application/x-quorvane-figures");
    static inline const QString formatName = QStringLiteral("quorvane-figures");
    static constexpr int formatVersion = 1;
    // A fragment of the most figures a field holds is some tens of
    // kilobytes; anything far larger is not one and is refused unread.
    static constexpr qsizetype maxBytes = qsizetype(1) << 20;
    static constexpr int maxFigures = 512;

    struct Fragment {
        LayoutSnapshot figures;
        std::vector<Annotation> annotations;

        friend bool operator==(const Fragment&, const Fragment&) = default;
    };

    static QByteArray toJson(const LayoutSnapshot& figures,
                             const std::vector<Annotation>& annotations = {});
    // Whether the bytes claim to be a fragment at all (a JSON object with
    // this format's name); anything else on the clipboard is not for us.
    static bool looksLikeFragment(const QByteArray& bytes);
    // The figures and annotations, checked as a layout's are. Throws
    // AppError with a Russian message saying what is wrong.
    static Fragment fromJson(const QByteArray& bytes);
};
