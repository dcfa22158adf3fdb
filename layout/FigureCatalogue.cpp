/*
 * Looks figure kinds up by number or code, walking the rows of the fixed kind table. A lookup that
 * finds nothing raises no error: it returns an empty result or leaves its output as it was.
 */
#include "layout/FigureCatalogue.h"

#include "layout/MasterPictures.h"

const std::array<FigureKind, FigureCatalogue::kindCount>& FigureCatalogue::kinds() {
    return qv::kinds::kKinds;
}

const std::array<int, FigureCatalogue::kindCount>& FigureCatalogue::toolbarOrder() {
    return qv::kinds::kToolbarOrder;
}

std::optional<QString> FigureCatalogue::codeForKindNumber(int kindNumber) {
    for (const FigureKind& kind : kinds()) {
        if (kind.kindNumber == kindNumber) {
            return QString::fromLatin1(kind.code);
        }
    }
    return std::nullopt;
}

// The pointer leads into the shared table, so the caller does not own it; null means that no row
// has this code.
const FigureKind* FigureCatalogue::kindForCode(const QString& code) {
    for (const FigureKind& kind : kinds()) {
        if (code == QLatin1String(kind.code)) {
            return &kind;
        }
    }
    return nullptr;
}

QString FigureCatalogue::displayName(const FigureKind& kind) {
    return QString::fromUtf8(kind.russianName) + QStringLiteral(" (") +
           QString::fromLatin1(kind.code) + QStringLiteral(")");
}

void FigureCatalogue::fillKindInfo(const QString& code, const MasterPictures& pictures,
                                   TFigureKindInfo& info) {
    // Every matching row writes; with distinct codes exactly one ever does.
    for (const FigureKind& kind : kinds()) {
        if (code == QLatin1String(kind.code)) {
            // Only the address is stored, so info.Picture is good no longer than the picture it
            // points to. Width and Height take the same size, as the placement box is square.
            info.Picture = &pictures.picture(QString::fromLatin1(kind.pictureName));
            info.Width = kind.size;
            info.Height = kind.size;
            info.Code = QString::fromLatin1(kind.code);
        }
    }
}
